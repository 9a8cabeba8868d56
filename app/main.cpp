// fixbench: the game in a window, or headless for tests, benchmarks and automation.
//
// Exit codes: 0 a finished run, 1 the run could not start or finish (no display, no font, a file
// that cannot be written, progress that could not be saved, a data folder in use by another copy,
// a bounded run stopped by SIGINT or SIGTERM), 2 a bad command line. An endless run stopped by a
// signal or by the window's close button has finished: 0.

#include <atomic>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <thread>

#include "app/game_session.h"
#include "app/monkey_session.h"
#include "app/options.h"
#include "app/run_stats.h"
#include "app/scenes.h"
#include "app/session_file.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/services/services.h"
#include "platform/store/settings_store.h"
#include "workshop/settings_schema.h"

#if FB_HAVE_WINDOW
#include "app/window_run.h"
#endif

#if defined(__SANITIZE_ADDRESS__)
// In a sanitizer build the window's GL driver and sound libraries keep allocations for the life of
// the process, which the leak checker cannot tell from ours; an ASAN_OPTIONS setting still wins.
extern "C" const char* __asan_default_options() {
    return "detect_leaks=0";
}
#endif

namespace {

std::atomic<bool> gStop{false};
// Set by the game when a bounded run could not do what it was asked.
std::atomic<int> gGameStatus{0};
// The signal that stopped the run (SIGINT or SIGTERM), 0 when none did.
std::atomic<int> gStopSignal{0};

void onSignal(int number) {
    gStopSignal = number;
    gStop = true;
}

// A run that ends by itself: a frame or time bound, the built-in player's level count, the
// monkey's events, a replay's frames. Stopped from outside before that end, it has not done what it was
// asked.
bool boundedRun(const app::AppOptions& o) {
    return o.frames || o.seconds || (o.autoplay && o.levels) || o.monkey || !o.replay.empty();
}

int runHeadless(fb::Engine& engine, const app::AppOptions& o, app::RunStats& stats) {
    constexpr float kStep = 1.0f / 60.0f;
    const bool bounded = o.frames || o.seconds;
    // A run that ends by itself (a frame bound, the built-in player's level count, the monkey's
    // events) goes as fast as it can; an endless one keeps real time.
    const bool fast = bounded || (o.autoplay && o.levels) || o.monkey.has_value();
    const int64_t frames = o.frames ? *o.frames : o.seconds ? int64_t(*o.seconds / kStep + 0.5) : 0;
    const auto period = std::chrono::microseconds(16667);
    auto next = std::chrono::steady_clock::now();
    for (int64_t i = 0; !gStop && (!bounded || i < frames); ++i) {
        engine.frame(kStep);
        ++stats.frames;
        if (stats.frames == 1) stats.firstFrameNs = app::monotonicNs();
        if (!fast) {
            // An endless headless run keeps real time instead of spinning a core.
            next += period;
            std::this_thread::sleep_until(next);
        }
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    app::RunStats stats;
    stats.startNs = app::monotonicNs();
    const char* program = "fixbench";

    app::OptionTable table;
    app::addStandardOptions(table);
    app::addGameOptions(table);
    app::AppOptions options;
    app::ParseResult parsed = app::parseOptions(table, argc, argv, options);
    if (parsed.ok) parsed = app::finishOptions(options);
    if (!parsed.ok) {
        fb::logError("%s", parsed.error.c_str());
        std::fprintf(stderr, "\n%s", table.usage(program).c_str());
        return 2;
    }
    if (options.help) {
        std::fputs(table.usage(program).c_str(), stdout);
        return 0;
    }

    if (options.dataDir.empty()) {
        fb::logWarning("no data folder (HOME is not set): progress is kept in memory only");
    } else {
        std::error_code ec;
        std::filesystem::create_directories(options.dataDir, ec);
        if (ec || !std::filesystem::is_directory(options.dataDir)) {
            fb::logError("cannot use the data folder %s: %s", options.dataDir.c_str(),
                         ec ? ec.message().c_str() : "not a folder");
            return 1;
        }
    }

    app::SessionFiles session;
    if (std::string error; !session.open(options, error)) {
        fb::logError("%s", error.c_str());
        return 1;
    }

    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);

    fb::EngineConfig config;
    config.seed = options.seed;
    config.dataDir = options.dataDir;
    config.settingsSchema = fixbench::settingsSchema();
    int status = 0;
    {
        fb::Engine engine(config);
        // Two copies on one folder would undo each other's progress: the second one stops here,
        // before it has written anything.
        if (const fb::FolderLock& lock = engine.settings().folderLock();
            lock.state() == fb::FolderLock::State::HeldElsewhere) {
            fb::logError(
                "the data folder %s is in use by another copy of the game; quit that one, or "
                "give this one its own --data-dir",
                options.dataDir.c_str());
            return 1;
        }
        const int first = app::registerScenes(engine, options.demo);
        if (!options.demo) app::startGameSession(engine, options, gStop, gGameStatus);
        session.attach(engine);
        if (options.headless) {
            engine.loadSceneNow(first);
            status = session.replay ? app::runReplayHeadless(engine, *session.replay, stats.frames, gStop)
                                    : runHeadless(engine, options, stats);
        } else {
#if FB_HAVE_WINDOW
            // A player at the window may follow the game's links (rate us, like us).
            if (auto* urls = engine.services().localUrls(); urls && !session.replay) urls->setLaunching(true);
            status = app::runWindow(engine, first, options, stats, gStop, &session);
#else
            fb::logError("this build has no window; run with --headless");
            return 1;
#endif
        }
        app::stopMonkey();
        // What was changed and not yet written (the switches, unlocks) is kept for the next run.
        // Progress that could not be saved ends the run with 1; the store has already said why.
        if (!engine.settings().saveIfChanged() && status == 0) status = 1;
        if (std::string error; !session.finish(stats.frames, error)) {
            fb::logError("%s", error.c_str());
            status = 1;
        }
    }
    if (status == 0) status = gGameStatus;
    if (const int signal = gStopSignal; signal && boundedRun(options)) {
        fb::logError("stopped by %s after %lld frames, before the end of the run",
                     signal == SIGINT ? "SIGINT" : "SIGTERM", (long long)stats.frames);
        if (status == 0) status = 1;
    }
    if (status == 0 && !options.statsFile.empty()) {
        std::string error;
        if (!app::writeRunStats(options.statsFile, stats, error)) {
            fb::logError("%s", error.c_str());
            status = 1;
        }
    }
    return status;
}
