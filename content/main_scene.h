#pragma once
// The main scene (index 0, "MainScene"): the workshop with its bench, tools and phone poses, and
// the screen UI over it. The workshop controller lives on the main camera's object, which is the
// first root, so that everything waking after it finds the controller there.

#include "platform/core/engine.h"

namespace content {

// Builds the main scene's objects into the scene being built.
void buildMainScene(fb::Engine& e);

}  // namespace content
