/*
 * Hands the engine each scene's index, name and builder; building happens inside the callbacks,
 * which ignore their Scene argument because the builders work through the engine alone.
 */
#include "content/game_scenes.h"

#include "content/disassembly_scene.h"
#include "content/main_scene.h"
#include "game/contract.h"

namespace content {

void registerGameScenes(fb::Engine& engine) {
    engine.registerScene(fixbench::scenes::kMain, fixbench::scenes::kMainName,
                         [](fb::Engine& e, fb::Scene&) { buildMainScene(e); });
    engine.registerScene(fixbench::scenes::kDisassembly, fixbench::scenes::kDisassemblyName,
                         [](fb::Engine& e, fb::Scene&) { buildDisassemblyScene(e); });
}

}  // namespace content
