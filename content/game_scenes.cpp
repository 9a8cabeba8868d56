#include "content/game_scenes.h"

#include "content/disassembly_placeholder.h"
#include "content/main_scene.h"

namespace content {

void registerGameScenes(fb::Engine& engine) {
    engine.registerScene(kMainSceneIndex, kMainSceneName,
                         [](fb::Engine& e, fb::Scene&) { buildMainScene(e); });
    engine.registerScene(kDisassemblySceneIndex, kDisassemblySceneName,
                         [](fb::Engine& e, fb::Scene&) { buildDisassemblyPlaceholder(e); });
}

}  // namespace content
