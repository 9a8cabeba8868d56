// The game's scenes: the main scene at index 0 and the disassembly scene at index 1.

#include "content/game_scenes.h"
#include "app/scenes.h"

namespace app {

bool registerGameScenes(fb::Engine& engine) {
    content::registerGameScenes(engine);
    return true;
}

}  // namespace app
