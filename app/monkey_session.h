#pragma once
// The command line's --monkey: the monkey on an object kept across loads, a watch on the log that
// turns the first error or failed expectation into the run's failure, and a last line for a crash
// or an uncaught exception that names the event and the seed.

#include <atomic>

#include "app/options.h"
#include "platform/core/engine.h"

namespace app {

// Call after the scenes are registered and before the first one loads. When the events are
// played, `stop` is set and one summary line goes to stdout; at the first fault `stop` is set,
// `status` becomes 1 and one line names the event and the seed. The log watch stays until
// `stopMonkey`.
void startMonkey(fb::Engine& engine, const AppOptions& options, std::atomic<bool>& stop,
                 std::atomic<int>& status);
// Takes the log watch and the crash lines away again (before the engine goes).
void stopMonkey();

}  // namespace app
