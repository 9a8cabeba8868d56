/*
 * Writes a play session's input to a file of JSON lines and drives the engine from such a file
 * again. The recorder takes the starting state when opened, then writes from the input's poll
 * callback; the replay parses the whole file up front into tables keyed by frame. Both take the
 * same digests of the data folder, which is how a replay tells that it ended as recorded. The
 * order of calls matters: open before the engine exists, attach before the first scene,
 * beforeFrame ahead of each replayed frame, finish last.
 */
#include "app/session_file.h"

#include <nlohmann/json.hpp>

#include <charconv>
#include <cstdio>
#include <sstream>

#include "platform/input/input.h"
#include "platform/services/ad_service.h"
#include "platform/services/services.h"

namespace app {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

constexpr const char* kSettingsFile = "settings.json";

const char* typeName(fb::InputEvent::Type t) {
    switch (t) {
        case fb::InputEvent::Type::Press:
            return "press";
        case fb::InputEvent::Type::Move:
            return "move";
        case fb::InputEvent::Type::Release:
            return "release";
        case fb::InputEvent::Type::Cancel:
            return "cancel";
    }
    return "move";
}

// Searches typeName's own output, so the names written and the names read cannot drift apart. A
// new event type must join this list as well as the switch.
std::optional<fb::InputEvent::Type> typeNamed(const std::string& name) {
    for (auto t : {fb::InputEvent::Type::Press, fb::InputEvent::Type::Move, fb::InputEvent::Type::Release,
                   fb::InputEvent::Type::Cancel})
        if (name == typeName(t)) return t;
    return std::nullopt;
}

// Nothing means the file could not be opened; an empty file gives an empty string. endDigests
// relies on the difference.
std::optional<std::string> readWhole(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The shortest decimal text that reads back as exactly `v`.
std::string shortest(float v) {
    char buf[32];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

// These names are also keys in the end line. compareEnd walks the recorded keys, so a name added
// here leaves older recordings playable, while one removed makes every recording that holds it end
// differently.
constexpr const char* kJournals[] = {"analytics.jsonl", "ads.jsonl"};

// FNV-1a over the text, with the line count: "<16 hex digits>:<lines>".
std::string digest(const std::string& text, size_t lines) {
    uint64_t h = 1469598103934665603ull;
    for (unsigned char c : text) {
        h ^= c;
        h *= 1099511628211ull;
    }
    char buf[48];
    std::snprintf(buf, sizeof buf, "%016llx:%zu", (unsigned long long)h, lines);
    return buf;
}

// The journal's lines from byte `from` on, each without its wall-clock "time" field.
std::string journalDigest(const fs::path& path, uintmax_t from) {
    std::ifstream in(path, std::ios::binary);
    std::string text, line;
    size_t lines = 0;
    // Skips the lines of earlier sessions. A journal that does not exist never enters the loop and
    // gives the digest of no text with 0 lines.
    if (in) in.seekg(std::streamoff(from));
    while (in && std::getline(in, line)) {
        // A line that is not JSON comes back as a discarded value, not an exception, and is hashed
        // as it stands. Other lines are dumped again with sorted keys and no spacing, so only
        // their content counts.
        json j = json::parse(line, nullptr, false);
        if (j.is_object()) j.erase("time");
        text += (j.is_discarded() ? line : j.dump()) + "\n";
        ++lines;
    }
    return digest(text, lines);
}

std::map<std::string, std::string> endDigests(const fs::path& dataDir,
                                              const std::map<std::string, uintmax_t>& journalStart) {
    std::map<std::string, std::string> out;
    const std::optional<std::string> settings = readWhole(dataDir / kSettingsFile);
    // Settings are hashed as one text, so their line count is a fixed 0. No digest can equal
    // "none", so a settings file that appears or goes missing shows as a difference.
    out[kSettingsFile] = settings ? digest(*settings, 0) : "none";
    for (const char* journal : kJournals) {
        auto it = journalStart.find(journal);
        // compareEnd passes no start sizes, so its journals are read from byte 0. That is right
        // because prepareDataFolder refuses a folder that already holds any.
        out[journal] = journalDigest(dataDir / journal, it == journalStart.end() ? 0 : it->second);
    }
    return out;
}

json clockJson(const fb::LocalDateTime& t) {
    return json::array({t.year, t.month, t.day, t.hour, t.minute, t.second});
}

// A whole number in a range, or nothing.
std::optional<int64_t> wholeNumber(const json& j, const char* key, int64_t min, int64_t max) {
    auto it = j.find(key);
    if (it == j.end() || !it->is_number_integer()) return std::nullopt;
    // An unsigned number above INT64_MAX turns negative here: 18446744073709551615 becomes -1. The
    // callers' minimums are 0 or more, so the range check refuses it; a negative minimum could let
    // it through.
    const int64_t v = it->get<int64_t>();
    if (v < min || v > max) return std::nullopt;
    return v;
}

}  // namespace

// --- recording

std::unique_ptr<SessionRecorder> SessionRecorder::open(const AppOptions& o, std::string& error) {
    std::unique_ptr<SessionRecorder> r(new SessionRecorder());
    r->path_ = o.record;
    r->out_.open(o.record, std::ios::binary | std::ios::trunc);
    if (!r->out_) {
        error = "cannot write the session file " + o.record.string();
        return nullptr;
    }
    std::optional<std::string> settings;
    r->dataDir_ = o.dataDir;
    if (!o.dataDir.empty()) {
        settings = readWhole(o.dataDir / kSettingsFile);
        for (const char* journal : kJournals) {
            std::error_code ec;
            const uintmax_t size = fs::file_size(o.dataDir / journal, ec);
            // A journal that cannot be measured, such as one not made yet, starts at 0, so all it
            // holds at the end counts as gained.
            r->journalStart_[journal] = ec ? 0 : size;
        }
    }
    r->clock_ = fb::LocalClock().now();
    json header = {
        {"fixbenchSession", kSessionFileVersion},
        {"seed", o.seed},
        {"job", o.job.empty() ? json(nullptr) : json(o.job)},
        {"phone", o.phone ? json(*o.phone) : json(nullptr)},
        {"mistypePasscode", o.mistypePasscode},
        {"clock", clockJson(r->clock_)},
        {"settings", settings ? json(*settings) : json(nullptr)},
    };
    r->header_ = header.dump();
    return r;
}

SessionRecorder::~SessionRecorder() {
    // The callback holds a bare pointer to this recorder, so it must go first. Without a call to
    // finish the engine must still be alive here; after finish, engine_ is null and the engine is
    // not touched.
    if (engine_) engine_->input().onPolled = nullptr;
}

void SessionRecorder::attach(fb::Engine& engine) {
    engine_ = &engine;
    if (fb::LocalClock* clock = engine.services().localClock()) clock->fix(clock_);
    engine.input().onPolled = [this](const fb::Time& time, std::span<const fb::InputEvent> events) {
        polled(*engine_, time, events);
    };
}

void SessionRecorder::writeLine(const std::string& line) {
    out_ << line << '\n';
}

void SessionRecorder::polled(const fb::Engine& engine, const fb::Time& time,
                             std::span<const fb::InputEvent> events) {
    const uint64_t f = time.frameCount;
    if (!headerWritten_) {
        // The screen the first scene was built at: the window's, or the headless default.
        json header = json::parse(header_);
        header["screen"] = json::array({engine.screenWidth(), engine.screenHeight()});
        writeLine(header.dump());
        headerWritten_ = true;
        screenWidth_ = engine.screenWidth();
        screenHeight_ = engine.screenHeight();
    }
    // On the first poll the block above has just stored this size, so only a later change writes a
    // line.
    if (engine.screenWidth() != screenWidth_ || engine.screenHeight() != screenHeight_) {
        screenWidth_ = engine.screenWidth();
        screenHeight_ = engine.screenHeight();
        writeLine(json({{"f", f}, {"screen", json::array({screenWidth_, screenHeight_})}}).dump());
    }
    // Written by hand with the shortest text that reads back as the same float: most lines are
    // events, and the file stays small enough to keep in the repository.
    char line[160];
    // lastDelta_ starts at -1, so a first frame time of zero or more gets a line. Equal times
    // after it write nothing: 600 frames at 1/60 leave one line, which delta carries forward.
    if (time.unscaledDeltaTime != lastDelta_) {
        lastDelta_ = time.unscaledDeltaTime;
        std::snprintf(line, sizeof line, "{\"f\":%llu,\"dt\":%s}", (unsigned long long)f,
                      shortest(lastDelta_).c_str());
        writeLine(line);
    }
    for (const fb::InputEvent& e : events) {
        std::snprintf(line, sizeof line, "{\"f\":%llu,\"e\":\"%s\",\"x\":%s,\"y\":%s,\"finger\":%d}",
                      (unsigned long long)f, typeName(e.type), shortest(e.position.x).c_str(),
                      shortest(e.position.y).c_str(), e.finger);
        writeLine(line);
    }
}

void SessionRecorder::focusChanged(bool foreground, uint64_t frame) {
    writeLine(json({{"f", frame}, {"focus", foreground}}).dump());
}

bool SessionRecorder::finish(int64_t frames, std::string& error) {
    if (engine_) engine_->input().onPolled = nullptr;
    engine_ = nullptr;
    if (!headerWritten_) {
        json header = json::parse(header_);
        // No frame ran, so there is no screen to name. load accepts 0 by 0, and the replay's
        // attach then leaves the engine's size as it is.
        header["screen"] = json::array({0, 0});
        writeLine(header.dump());
        headerWritten_ = true;
    }
    json end = {{"end", frames}};
    // The files are read as they are now, so whatever should count must be written before this
    // call. Without a data folder the end line has no digests and compareEnd finds nothing to
    // differ.
    if (!dataDir_.empty())
        for (const auto& [file, d] : endDigests(dataDir_, journalStart_)) end[file] = d;
    writeLine(end.dump());
    out_.flush();
    out_.close();
    // Stream errors stick, so this one check after closing also covers the earlier lines, which
    // writeLine does not test.
    if (!out_) {
        error = "cannot write the session file " + path_.string();
        return false;
    }
    return true;
}

// --- replaying

std::unique_ptr<SessionReplay> SessionReplay::load(const fs::path& path, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot read the session file " + path.string();
        return nullptr;
    }
    std::unique_ptr<SessionReplay> r(new SessionReplay());
    const std::string name = path.string();
    std::string line;
    int lineNo = 0;
    uint64_t lastFrame = 0;
    bool ended = false;
    auto damaged = [&](const std::string& why) {
        error = name + " is not a usable session file (line " + std::to_string(lineNo) + ": " + why + ")";
        return nullptr;
    };
    while (std::getline(in, line)) {
        ++lineNo;
        if (ended) return damaged("text after the end line");
        json j = json::parse(line, nullptr, false);
        if (j.is_discarded() || !j.is_object()) return damaged("not a JSON object");
        if (lineNo == 1) {
            if (wholeNumber(j, "fixbenchSession", kSessionFileVersion, kSessionFileVersion) == std::nullopt)
                return damaged("not a recorded session of this game, or of another version");
            auto seed = j.find("seed");
            auto clock = j.find("clock");
            auto screen = j.find("screen");
            // The parser marks a number as unsigned only when it is whole and has no minus sign,
            // so seeds of -1 or 4.5 are refused. One above INT64_MAX passes, which wholeNumber
            // would not allow.
            if (seed == j.end() || !seed->is_number_unsigned() || clock == j.end() || !clock->is_array() ||
                clock->size() != 6 || screen == j.end() || !screen->is_array() || screen->size() != 2)
                return damaged("the start line lacks the seed, the clock or the screen");
            r->seed_ = seed->get<uint64_t>();
            for (const json& v : *clock)
                if (!v.is_number_integer()) return damaged("the clock is not six whole numbers");
            r->clock_ = {(*clock)[0].get<int>(), (*clock)[1].get<int>(), (*clock)[2].get<int>(),
                         (*clock)[3].get<int>(), (*clock)[4].get<int>(), (*clock)[5].get<int>()};
            if (!(*screen)[0].is_number_integer() || !(*screen)[1].is_number_integer())
                return damaged("the screen size is not two whole numbers");
            r->width_ = (*screen)[0].get<int>();
            r->height_ = (*screen)[1].get<int>();
            if (auto job = j.find("job"); job != j.end() && job->is_string())
                r->job_ = job->get<std::string>();
            if (auto phone = wholeNumber(j, "phone", 0, 14)) r->phone_ = int(*phone);
            if (auto m = j.find("mistypePasscode"); m != j.end() && m->is_boolean())
                r->mistype_ = m->get<bool>();
            if (auto s = j.find("settings"); s != j.end() && s->is_string())
                r->settings_ = s->get<std::string>();
            continue;
        }
        // Tried before the frame number, since the end line has no "f". A negative or fractional
        // end falls through and is reported as a missing frame number.
        if (auto end = wholeNumber(j, "end", 0, INT64_MAX)) {
            if (uint64_t(*end) < lastFrame) return damaged("the end comes before the last event");
            r->end_ = *end;
            for (auto& [key, value] : j.items())
                if (key != "end") {
                    if (!value.is_string()) return damaged("an end digest that is not text");
                    r->endDigests_[key] = value.get<std::string>();
                }
            ended = true;
            continue;
        }
        const auto frame = wholeNumber(j, "f", 1, INT64_MAX);
        if (!frame) return damaged("no frame number");
        const uint64_t f = uint64_t(*frame);
        // Equal frames are fine, as one frame may have a time, a size and several events; only
        // going back is refused.
        if (f < lastFrame) return damaged("frames out of order");
        lastFrame = f;
        // The first of these keys that the line has decides its kind, so a line with both "dt" and
        // "focus" counts as a frame time and its focus is dropped.
        if (auto dt = j.find("dt"); dt != j.end()) {
            if (!dt->is_number() || dt->get<double>() < 0 || dt->get<double>() > 10)
                return damaged("a frame time out of range");
            r->deltas_[f] = dt->get<float>();
        } else if (auto focus = j.find("focus"); focus != j.end()) {
            if (!focus->is_boolean()) return damaged("a focus that is not true or false");
            // The multimap keeps several changes before one frame in file order, so a quick loss
            // and return of focus is replayed as both.
            r->focus_.emplace(f, focus->get<bool>());
        } else if (auto screen = j.find("screen"); screen != j.end()) {
            if (!screen->is_array() || screen->size() != 2 || !(*screen)[0].is_number_integer() ||
                !(*screen)[1].is_number_integer())
                return damaged("a screen size that is not two whole numbers");
            r->screens_[f] = {(*screen)[0].get<int>(), (*screen)[1].get<int>()};
        } else if (auto type = j.find("e"); type != j.end() && type->is_string()) {
            auto t = typeNamed(type->get<std::string>());
            auto x = j.find("x"), y = j.find("y");
            auto finger = wholeNumber(j, "finger", 0, 1000);
            if (!t || x == j.end() || y == j.end() || !x->is_number() || !y->is_number() || !finger)
                return damaged("an event without its type, position or finger");
            r->events_.push_back({f, {*t, int(*finger), {x->get<float>(), y->get<float>()}}});
        } else {
            return damaged("a line of an unknown kind");
        }
    }
    if (lineNo == 0) return damaged("empty");
    if (!ended) return damaged("no end line: the recording was cut short");
    r->eventCount_ = r->events_.size();
    return r;
}

// Overwrites what the command line gave, even with empty values: a recording without a job or
// phone clears them.
void SessionReplay::applyTo(AppOptions& o) const {
    o.seed = seed_;
    o.job = job_;
    o.phone = phone_;
    o.mistypePasscode = mistype_;
}

bool SessionReplay::prepareDataFolder(const fs::path& dataDir, std::string& error) const {
    std::error_code ec;
    for (const fs::directory_entry& entry : fs::directory_iterator(dataDir, ec)) {
        const std::string file = entry.path().filename().string();
        // Refuses any .jsonl file, not just those in kJournals. Older journal lines would enter
        // the digests, and older settings would change the start.
        if (file == kSettingsFile || entry.path().extension() == ".jsonl") {
            error = "a replay starts from the recorded settings: " + dataDir.string() + " already holds " +
                    file + " (use an empty --data-dir)";
            return false;
        }
    }
    if (!settings_) return true;
    std::ofstream out(dataDir / kSettingsFile, std::ios::binary | std::ios::trunc);
    out << *settings_;
    out.flush();
    if (!out) {
        error = "cannot write the recorded settings into " + dataDir.string();
        return false;
    }
    return true;
}

void SessionReplay::attach(fb::Engine& engine) const {
    if (fb::LocalClock* clock = engine.services().localClock()) clock->fix(clock_);
    if (width_ > 0 && height_ > 0) engine.setScreenSize(width_, height_);
    // On the frame clock a time is a frame number, so an event recorded at frame 95 is scheduled
    // at 95.0 however long the frames are.
    fb::ScriptedInput& script = engine.input().useScript(fb::ScriptedInput::Clock::Frame);
    for (const Timed& t : events_) {
        switch (t.event.type) {
            case fb::InputEvent::Type::Press:
                script.press(double(t.frame), t.event.position, t.event.finger);
                break;
            case fb::InputEvent::Type::Move:
                script.move(double(t.frame), t.event.position, t.event.finger);
                break;
            case fb::InputEvent::Type::Release:
                script.release(double(t.frame), t.event.position, t.event.finger);
                break;
            case fb::InputEvent::Type::Cancel:
                script.cancel(double(t.frame), t.event.finger);
                break;
        }
    }
}

float SessionReplay::delta(uint64_t frame) const {
    // Finds the last change at or before the frame. With times stored for frames 1 and 40, frame
    // 39 takes the first and frame 40 the second; a frame before any stored time gets 1/60.
    auto it = deltas_.upper_bound(frame);
    if (it == deltas_.begin()) return 1.0f / 60.0f;
    return std::prev(it)->second;
}

// Call it once for each frame number in turn: the lookups match this frame only, so a skipped
// number loses its changes and a repeated one notifies the focus again.
void SessionReplay::beforeFrame(fb::Engine& engine, uint64_t frame) const {
    auto [from, to] = focus_.equal_range(frame);
    for (auto it = from; it != to; ++it)
        engine.services().ads().notifyAppState(it->second ? fb::AppState::Foreground
                                                          : fb::AppState::Background);
    if (auto it = screens_.find(frame); it != screens_.end())
        engine.setScreenSize(it->second.first, it->second.second);
}

std::string SessionReplay::compareEnd(const fs::path& dataDir) const {
    const std::map<std::string, std::string> now = endDigests(dataDir, {});
    std::string differs;
    // Walks the recorded digests, so a file the recording did not mention cannot fail the replay.
    // A recorded name that endDigests does not produce counts as different.
    for (const auto& [file, recorded] : endDigests_) {
        auto it = now.find(file);
        if (it == now.end() || it->second != recorded) differs += (differs.empty() ? "" : ", ") + file;
    }
    return differs;
}

bool SessionFiles::open(AppOptions& options, std::string& error) {
    // The replay goes first, so a recording made in the same run takes its seed and job from the
    // replayed session, and its settings from the file prepareDataFolder has just written.
    if (!options.replay.empty()) {
        replay = SessionReplay::load(options.replay, error);
        if (!replay) return false;
        replay->applyTo(options);
        if (options.dataDir.empty()) {
            error = "a replay needs a data folder: add --data-dir";
            return false;
        }
        if (!replay->prepareDataFolder(options.dataDir, error)) return false;
        dataDir = options.dataDir;
    }
    if (!options.record.empty()) {
        recorder = SessionRecorder::open(options, error);
        if (!recorder) return false;
    }
    return true;
}

void SessionFiles::attach(fb::Engine& engine) {
    if (recorder) recorder->attach(engine);
    if (replay) replay->attach(engine);
}

bool SessionFiles::finish(int64_t frames, std::string& error) {
    // Only a replay that ran its recorded length is compared. One stopped at frame 900 of 1800
    // gives neither this error nor the summary line.
    if (replay && frames == replay->frames()) {
        if (std::string differs = replay->compareEnd(dataDir); !differs.empty()) {
            error = "replay: the session ended otherwise than it was recorded (" + differs + ")";
            return false;
        }
        std::printf("replay: %lld frames, %zu events, the recorded end\n", (long long)frames,
                    replay->events());
        std::fflush(stdout);
    }
    return !recorder || recorder->finish(frames, error);
}

int runReplayHeadless(fb::Engine& engine, const SessionReplay& replay, int64_t& frames,
                      const std::atomic<bool>& stop) {
    // Frames count from 1, as in the file, and stop is read between frames, so a frame under way
    // completes. The caller's count is added to, not reset; it must start at 0 for finish to match
    // it with the recorded length.
    for (int64_t f = 1; f <= replay.frames() && !stop; ++f) {
        replay.beforeFrame(engine, uint64_t(f));
        engine.frame(replay.delta(uint64_t(f)));
        ++frames;
    }
    return 0;
}

}  // namespace app
