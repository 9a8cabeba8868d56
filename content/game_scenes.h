#pragma once
// The game's scenes: the main scene (index 0, "MainScene") and the disassembly scene (index 1).

#include "platform/core/engine.h"

namespace content {

void registerGameScenes(fb::Engine& engine);

}  // namespace content
