#pragma once
// The windowed run: the desktop backend around the engine's frame loop.

#include <atomic>

#include "app/options.h"
#include "app/run_stats.h"
#include "app/session_file.h"
#include "platform/core/engine.h"

namespace app {

// Opens the window, loads scene `firstScene` and plays until the window closes, `stop` is set or
// the --frames/--seconds bound is reached. Returns the exit code.
// With a `session`, its recorder hears the focus changes, and its replay sets the frame times and
// the end instead of the clock and the bounds.
int runWindow(fb::Engine& engine, int firstScene, const AppOptions& options, RunStats& stats,
              const std::atomic<bool>& stop, SessionFiles* session = nullptr);

}  // namespace app
