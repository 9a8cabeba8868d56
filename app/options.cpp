/*
 * Turns the command line into an AppOptions in three steps: the add functions fill a table,
 * parseOptions looks each argument up there and lets the entry's function check and store its
 * value, and finishOptions judges the combinations. That last step must follow the parsing, since
 * it needs the final values and not their order. Errors travel back as text, and an entry's
 * function returns an empty one for success. An empty optional or path stands for an option that
 * was not given, and the checks rely on that.
 */
#include "app/options.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace app {

void OptionTable::add(Option option) {
    for (auto& o : options_)
        if (o.name == option.name) {
            // A second entry of the same name takes the first one's place, so names stay unique
            // and the usage order holds.
            o = std::move(option);
            return;
        }
    options_.push_back(std::move(option));
}

// The pointer leads into the vector, so a later add can leave it dangling.
const OptionTable::Option* OptionTable::find(std::string_view name) const {
    for (auto& o : options_)
        if (o.name == name) return &o;
    return nullptr;
}

std::string OptionTable::usage(std::string_view program) const {
    std::string out = "Usage: " + std::string(program) + " [options]\n\nOptions:\n";
    auto list = [&](bool developer) {
        for (auto& o : options_) {
            if (o.developer != developer) continue;
            std::string left = "  --" + o.name + (o.valueName.empty() ? "" : " " + o.valueName);
            // Help starts after 24 characters: "  --frames N" has 12 and gets 12 spaces. At 23
            // characters one space is left; from 24 on the help moves to the next line.
            if (left.size() < 24)
                left.resize(24, ' ');
            else
                left += "\n" + std::string(24, ' ');
            out += left + o.help + "\n";
        }
    };
    list(false);
    out += "\nDeveloper options:\n";
    list(true);
    return out;
}

bool parseInt64(std::string_view t, int64_t& out) {
    if (t.empty()) return false;
    // from_chars skips no blanks and takes no leading plus. It stops at the first foreign
    // character, so "12x" fails on the end check, though out already holds 12; callers therefore
    // parse into a local.
    auto r = std::from_chars(t.data(), t.data() + t.size(), out);
    return r.ec == std::errc() && r.ptr == t.data() + t.size();
}

bool parseUint64(std::string_view t, uint64_t& out) {
    if (t.empty() || t[0] == '-' || t[0] == '+') return false;
    auto r = std::from_chars(t.data(), t.data() + t.size(), out);
    return r.ec == std::errc() && r.ptr == t.data() + t.size();
}

bool parseDouble(std::string_view t, double& out) {
    if (t.empty()) return false;
    auto r = std::from_chars(t.data(), t.data() + t.size(), out);
    // from_chars also reads "inf" and "nan", and a nan would slip through range checks such as s
    // <= 0.
    return r.ec == std::errc() && r.ptr == t.data() + t.size() && std::isfinite(out);
}

void addStandardOptions(OptionTable& t) {
    t.add({"help", "", "show this help and exit", [](AppOptions& o, std::string_view) {
               o.help = true;
               return std::string();
           }});
    t.add({"headless", "", "run without a window at a fixed step of 1/60 s",
           [](AppOptions& o, std::string_view) {
               o.headless = true;
               return std::string();
           }});
    t.add({"frames", "N", "stop after N frames", [](AppOptions& o, std::string_view v) {
               int64_t n = 0;
               if (!parseInt64(v, n) || n <= 0)
                   return "--frames needs a whole number above 0, not '" + std::string(v) + "'";
               o.frames = n;
               return std::string();
           }});
    t.add({"seconds", "S", "stop after S seconds of game time", [](AppOptions& o, std::string_view v) {
               double s = 0;
               // The upper bound keeps the frame count of a headless run moderate: 1e7 seconds at
               // 1/60 s are about 600 million frames.
               if (!parseDouble(v, s) || s <= 0 || s > 1e7)
                   return "--seconds needs a number of seconds above 0, not '" + std::string(v) + "'";
               o.seconds = s;
               return std::string();
           }});
    t.add({"data-dir", "DIR",
           "folder of the settings, journals and pictures (default: $XDG_DATA_HOME/fixbench)",
           [](AppOptions& o, std::string_view v) {
               // An empty path means "not given" to finishOptions, which would put the default
               // folder in its place.
               if (v.empty()) return std::string("--data-dir needs a folder");
               o.dataDir = std::filesystem::path(std::string(v));
               return std::string();
           }});
    t.add({"seed", "N", "seed of the game's random generator (default 1)",
           [](AppOptions& o, std::string_view v) {
               uint64_t n = 0;
               if (!parseUint64(v, n))
                   return "--seed needs a whole number from 0 up, not '" + std::string(v) + "'";
               o.seed = n;
               return std::string();
           }});
    t.add({"screenshot", "FILE", "at the end of a --frames or --seconds run, save the last frame as a PNG",
           [](AppOptions& o, std::string_view v) {
               if (v.empty()) return std::string("--screenshot needs a file name");
               o.screenshot = std::filesystem::path(std::string(v));
               return std::string();
           }});
    t.add({"stats", "FILE", "write start-up, frame-time and memory figures as JSON at exit",
           [](AppOptions& o, std::string_view v) {
               if (v.empty()) return std::string("--stats needs a file name");
               o.statsFile = std::filesystem::path(std::string(v));
               return std::string();
           },
           true});
    t.add({"demo", "", "play the demo scene of the desktop backend instead of the game",
           [](AppOptions& o, std::string_view) {
               o.demo = true;
               return std::string();
           },
           true});
    t.add({"no-vsync", "", "draw as fast as possible (no vsync, no frame cap)",
           [](AppOptions& o, std::string_view) {
               o.noVsync = true;
               return std::string();
           },
           true});
}

ParseResult parseOptions(const OptionTable& table, int argc, const char* const* argv, AppOptions& out) {
    for (int i = 1; i < argc; ++i) {
        // A null entry becomes an empty text and is refused as an unknown argument just below.
        std::string_view arg = argv[i] ? argv[i] : "";
        if (arg.size() < 3 || arg.substr(0, 2) != "--")
            return {false, "unknown argument '" + std::string(arg) + "'"};
        std::string_view name = arg.substr(2);
        std::optional<std::string_view> inlineValue;
        // The first = splits, so --record=a=b gives the value "a=b".
        if (auto eq = name.find('='); eq != std::string_view::npos) {
            inlineValue = name.substr(eq + 1);
            name = name.substr(0, eq);
        }
        const OptionTable::Option* opt = table.find(name);
        if (!opt) return {false, "unknown option '--" + std::string(name) + "'"};
        std::string_view value;
        if (opt->valueName.empty()) {
            // Even --headless= is refused: the inline value is empty but present.
            if (inlineValue) return {false, "--" + opt->name + " takes no value"};
        } else if (inlineValue) {
            value = *inlineValue;
        } else {
            if (i + 1 >= argc || !argv[i + 1]) return {false, "--" + opt->name + " needs " + opt->valueName};
            // The next argument is taken whatever it looks like, so in "--phone -1" the -1 reaches
            // the phone check; ++i keeps it from being read as an option.
            value = argv[++i];
        }
        // Values are stored as they are met: a repeated option keeps the last one, and after an
        // error out holds what came before it.
        if (std::string err = opt->apply(out, value); !err.empty()) return {false, err};
    }
    return {};
}

std::filesystem::path defaultDataDir() {
    // Relative values are ignored, as the base-directory convention asks.
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // The test for a slash also turns away a variable that is set but empty, and HOME gets its
    // turn.
    if (xdg && xdg[0] == '/') return std::filesystem::path(xdg) / "fixbench";
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/') return std::filesystem::path(home) / ".local" / "share" / "fixbench";
    return {};
}

ParseResult finishOptions(AppOptions& o) {
    // Help comes first so that a wrong combination cannot hide the help text.
    if (o.help) return {};
    if (o.frames && o.seconds) return {false, "use --frames or --seconds, not both"};
    if (!o.replay.empty()) {
        if (o.autoplay || o.monkey || o.frames || o.seconds || o.levels || !o.record.empty() ||
            !o.job.empty() || o.phone)
            return {
                false,
                "--replay plays the recorded session as it was: it takes no --autoplay, --monkey, --frames, "
                "--seconds, --levels, --record, --job or --phone"};
        // Drawn only for a screenshot of its last frame.
        if (o.screenshot.empty()) o.headless = true;
    }
    if (!o.screenshot.empty() && !o.frames && !o.seconds && o.replay.empty())
        return {false, "--screenshot needs --frames, --seconds or --replay (the run must have an end)"};
    // Only a --headless typed by the user is caught here: the replay branch sets it just when
    // there is no screenshot, and --monkey sets it further down.
    if (!o.screenshot.empty() && o.headless)
        return {false,
                "--screenshot needs drawing: run without --headless (SDL_VIDEODRIVER=offscreen draws without "
                "a display)"};
    if (o.levels && !o.autoplay)
        return {false, "--levels counts the built-in player's levels: add --autoplay"};
    if (o.mistypePasscode && !o.autoplay)
        return {false, "--mistype-passcode is for the built-in player: add --autoplay"};
    if (o.monkey) {
        if (o.autoplay) return {false, "--monkey and --autoplay both play: use one"};
        if (!o.screenshot.empty()) return {false, "--monkey runs headless: it takes no --screenshot"};
        // It loads scenes and changes the focus itself, which no input file holds: its seed is its record.
        if (!o.record.empty()) return {false, "--monkey is replayed by its seed: it takes no --record"};
        o.headless = true;
    }
    // Filled last and only when --data-dir was not given; it can stay empty, and main then keeps
    // progress in memory.
    if (o.dataDir.empty()) o.dataDir = defaultDataDir();
    return {};
}

}  // namespace app
