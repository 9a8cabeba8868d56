#pragma once
// The command line of `fixbench`.
//
// Options are entries of one table (`OptionTable`): a name, an optional value, a line of help and
// a function that stores the value in `AppOptions`. The standard set is added by
// `addStandardOptions`; a later feature adds its own entries with `table.add(...)` next to it (and
// its fields to `AppOptions`), and the usage text, `--name=value` spelling and error handling come
// with the table. `finishOptions` checks the combinations once everything is parsed.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace app {

struct AppOptions {
    bool help = false;
    bool headless = false;
    std::optional<int64_t> frames;
    std::optional<double> seconds;
    std::filesystem::path dataDir;  // empty until `finishOptions` fills the default
    uint64_t seed = 1;
    std::filesystem::path screenshot;
    // The built-in player and the tester's shortcuts.
    bool autoplay = false;
    std::optional<int> levels;       // stop after this many completed levels (with --autoplay)
    std::string job;                 // spray, cleaning, repair, passcode or protector
    std::optional<int> phone;        // phone number 0 to 14
    bool mistypePasscode = false;    // the built-in player types one wrong passcode first
    std::optional<uint64_t> monkey;  // random pointer events to play, headless (seeded by --seed)
    std::filesystem::path record;    // keep the session's input and frame times in this file
    std::filesystem::path replay;    // play a recorded session again
    // Developer options.
    std::filesystem::path statsFile;  // run figures as JSON at exit (used by the frame benchmark)
    bool noVsync = false;
    bool demo = false;  // the demo scene even when the game has scenes
};

class OptionTable {
  public:
    struct Option {
        std::string name;       // without the leading "--"
        std::string valueName;  // empty for a flag
        std::string help;
        // Stores the value (empty for a flag); returns an error message, or empty when fine.
        std::function<std::string(AppOptions&, std::string_view value)> apply;
        bool developer = false;  // listed apart in the usage
    };

    void add(Option option);
    const Option* find(std::string_view name) const;
    std::string usage(std::string_view program) const;

  private:
    std::vector<Option> options_;
};

struct ParseResult {
    bool ok = true;
    std::string error;  // what was wrong, for the player
};

void addStandardOptions(OptionTable& table);
// --autoplay, --levels, --job, --phone, --monkey, --record and --replay.
void addGameOptions(OptionTable& table);
// Parses argv[1..] into `out`. Stops at the first error.
ParseResult parseOptions(const OptionTable& table, int argc, const char* const* argv, AppOptions& out);
// Checks combinations and fills defaults that depend on the environment (the data folder).
ParseResult finishOptions(AppOptions& options);

// The default data folder: $XDG_DATA_HOME/fixbench, or ~/.local/share/fixbench. Empty when
// neither variable is set to an absolute path.
std::filesystem::path defaultDataDir();

// Strict number parsing: the whole text must be the number.
bool parseInt64(std::string_view text, int64_t& out);
bool parseUint64(std::string_view text, uint64_t& out);
bool parseDouble(std::string_view text, double& out);

}  // namespace app
