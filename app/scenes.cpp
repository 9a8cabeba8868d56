/*
 * Chooses between the game's scenes and the demo; asking for the demo leaves the game's
 * unregistered.
 */
#include "app/scenes.h"

#include "content/demo/demo_scene.h"

namespace app {

int registerScenes(fb::Engine& engine, bool demo) {
    if (!demo && registerGameScenes(engine)) return 0;
    content::demo::registerDemoScene(engine);
    return content::demo::kDemoSceneIndex;
}

}  // namespace app
