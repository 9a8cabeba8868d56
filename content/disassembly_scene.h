#pragma once
// Scene 1: the three guided disassembly levels. A camera looks down on a work mat; the device to
// open rests at one side until it is tapped onto the turntable in the middle; trays on the mat take
// the parts that come off, a bin the damaged part, a bowl the screws; the screwdriver lies beside
// the turntable. Each level is a different device with its own order of taking apart.

#include "platform/core/engine.h"

namespace content {

void buildDisassemblyScene(fb::Engine& e);

// Where the scene's objects lie, for the content tests and the built-in player.
namespace guided {
inline constexpr int kLevelCount = 3;
}

}  // namespace content
