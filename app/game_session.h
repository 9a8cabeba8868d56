#pragma once
// What the command line asks of the game before its first scene loads: the tester's job and phone,
// and the built-in player with its level count.

#include <atomic>

#include "app/options.h"
#include "platform/core/engine.h"

namespace app {

// Call after the scenes are registered and before the first one loads. When the built-in player has
// played the levels asked for, `stop` is set and the run ends; when it gives up on a level (no step
// it could take for a while), `stop` is set and `status` becomes 1.
void startGameSession(fb::Engine& engine, const AppOptions& options, std::atomic<bool>& stop,
                      std::atomic<int>& status);

}  // namespace app
