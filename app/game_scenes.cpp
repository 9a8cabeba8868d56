// The game's scenes, once they exist: register them here (main scene at index 0, the disassembly
// scene at index 1) and return true. Until then the demo scene plays.

#include "app/scenes.h"

namespace app {

bool registerGameScenes(fb::Engine& engine) {
    (void)engine;
    return false;
}

}  // namespace app
