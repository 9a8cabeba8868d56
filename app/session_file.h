#pragma once
// A play session's input kept in a file (--record) and played back (--replay).
//
// The file is JSON lines. The first line says what started the session: the seed, the tester's
// job and phone, the clock, the screen size, and the settings file as it was (null when there was
// none). Then, in frame order, one line per pointer event with the frame whose input step handed it
// over, a line whenever the frame time changes ("dt", real seconds), the focus changes and screen
// sizes with the frame they came before, and last the number of frames run with a digest of how
// the session ended (the settings file, and the lines each journal gained, without their
// wall-clock "time" fields; a digest is FNV-1a of that text and the number of lines):
//
//   {"fixbenchSession":1,"seed":4,"job":"repair","phone":null,"mistypePasscode":false,
//    "clock":[2026,12,25,13,40,2],"screen":[1080,1920],"settings":null}
//   {"f":1,"dt":0.016666668}
//   {"f":95,"e":"press","x":540.0,"y":300.0,"finger":0}
//   {"f":120,"focus":false}
//   {"end":1800,"settings":"9f3a...","analytics.jsonl":"51c0...:8","ads.jsonl":"77e2...:4"}
//
// A recorded session sees the clock of its start throughout (the date on the job ticket, the names
// of shared files), so that its replay, at any later date, is the same run. A replay starts from
// the recorded settings in a data folder that holds no settings file and no journals, gives the
// recorded events to a script on the frame clock and runs the recorded frame times: the same
// frames, the same journals (but for their wall-clock "time" fields), the same settings file and,
// when drawn the same way, the same last frame. The replay checks the end digests itself: a
// different end is a failed replay.

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "app/options.h"
#include "platform/core/engine.h"
#include "platform/input/input_source.h"
#include "platform/services/date_time.h"

namespace app {

inline constexpr int kSessionFileVersion = 1;

class SessionRecorder {
  public:
    // Opens `options.record` and takes what the session starts from (the settings file, the
    // clock). Call before the engine is made; null with `error` when the file cannot be written.
    static std::unique_ptr<SessionRecorder> open(const AppOptions& options, std::string& error);
    ~SessionRecorder();

    // Fixes the engine's clock and starts listening to its input. Before the first scene loads.
    void attach(fb::Engine& engine);
    // The window's focus changed; it reaches the game before frame `frame`.
    void focusChanged(bool foreground, uint64_t frame);
    // Writes the end line and closes the file; false with `error` when it could not be written.
    bool finish(int64_t frames, std::string& error);

  private:
    SessionRecorder() = default;
    void polled(const fb::Engine& engine, const fb::Time& time, std::span<const fb::InputEvent> events);
    void writeLine(const std::string& line);

    std::filesystem::path path_;
    std::ofstream out_;
    std::filesystem::path dataDir_;
    std::map<std::string, uintmax_t> journalStart_;  // bytes each journal held at the start
    std::string header_;  // written at the first frame, with the screen size the scene was built at
    bool headerWritten_ = false;
    float lastDelta_ = -1;
    int screenWidth_ = 0, screenHeight_ = 0;
    fb::LocalDateTime clock_;
    fb::Engine* engine_ = nullptr;
};

class SessionReplay {
  public:
    // Reads and checks the whole file; null with one line in `error` when it is missing, damaged
    // or not a session of this game.
    static std::unique_ptr<SessionReplay> load(const std::filesystem::path& path, std::string& error);

    // The session's own start: seed, job, phone and the passcode mistake go into `options`.
    void applyTo(AppOptions& options) const;
    // Writes the recorded settings into `dataDir`, which must hold no settings file and no journals.
    bool prepareDataFolder(const std::filesystem::path& dataDir, std::string& error) const;
    // Fixes the clock, sets the screen size and schedules every event. Before the first scene loads.
    void attach(fb::Engine& engine) const;
    // The frame time of frame `frame` (1 is the first).
    float delta(uint64_t frame) const;
    // What comes before frame `frame`: focus changes and the recorded screen sizes. The events are
    // at the recorded screen's points, so a replay in a window keeps that screen and the window
    // shows it scaled.
    void beforeFrame(fb::Engine& engine, uint64_t frame) const;
    int64_t frames() const { return end_; }
    size_t events() const { return eventCount_; }
    // After the run: empty when `dataDir` ended as the recording did, else what differs.
    std::string compareEnd(const std::filesystem::path& dataDir) const;

  private:
    struct Timed {
        uint64_t frame;
        fb::InputEvent event;
    };
    uint64_t seed_ = 1;
    std::string job_;
    std::optional<int> phone_;
    bool mistype_ = false;
    fb::LocalDateTime clock_;
    int width_ = 0, height_ = 0;
    std::optional<std::string> settings_;
    std::vector<Timed> events_;
    size_t eventCount_ = 0;
    std::map<uint64_t, float> deltas_;  // from a frame on
    std::multimap<uint64_t, bool> focus_;
    std::map<uint64_t, std::pair<int, int>> screens_;
    int64_t end_ = 0;
    std::map<std::string, std::string> endDigests_;  // file name -> digest
};

// The command line's --record and --replay together, for the executable's main.
struct SessionFiles {
    std::unique_ptr<SessionRecorder> recorder;
    std::unique_ptr<SessionReplay> replay;
    std::filesystem::path dataDir;  // the replay's

    // Reads the replay (its start goes into `options`) and prepares the data folder, or opens
    // the recording. Before the engine is made.
    bool open(AppOptions& options, std::string& error);
    // Before the first scene loads.
    void attach(fb::Engine& engine);
    // After the last frame: the recording's end line, the replay's summary line on stdout.
    bool finish(int64_t frames, std::string& error);
};

// Runs a replay without a window; returns the exit code.
int runReplayHeadless(fb::Engine& engine, const SessionReplay& replay, int64_t& frames,
                      const std::atomic<bool>& stop);

}  // namespace app
