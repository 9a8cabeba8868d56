#pragma once
// The windowed run: the desktop backend around the engine's frame loop.

#include <atomic>

#include "app/options.h"
#include "app/run_stats.h"
#include "platform/core/engine.h"

namespace app {

// Opens the window, loads scene `firstScene` and plays until the window closes, `stop` is set or
// the --frames/--seconds bound is reached. Returns the exit code.
int runWindow(fb::Engine& engine, int firstScene, const AppOptions& options, RunStats& stats,
              const std::atomic<bool>& stop);

}  // namespace app
