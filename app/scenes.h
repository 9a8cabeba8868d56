#pragma once
// Which scenes the executable plays.

#include "platform/core/engine.h"

namespace app {

// Registers the game's scenes and returns true, or returns false while the game has none yet.
// This is the one function the game replaces (in game_scenes.cpp) to take over from the demo.
bool registerGameScenes(fb::Engine& engine);

// The game's scenes, or the demo scene when there are none (or when `demo` asks for it). Returns
// the index of the scene to start with.
int registerScenes(fb::Engine& engine, bool demo = false);

}  // namespace app
