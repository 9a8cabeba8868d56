#pragma once
// The demo scene shown until the game registers its own scenes: a phone on a workbench with a few
// UI elements and a line of text, using every kind of drawing the desktop backend does (lit and
// textured meshes under a turning light, a sprite, particles, a polyline, an outline highlight,
// images with horizontal, vertical and radial fills, a raw image, rich text with inline sprites and
// a fading canvas group).
//
// The finger turns the phone (drag anywhere outside the buttons); the button starts and stops the
// sparkles.

#include "platform/core/engine.h"

namespace content::demo {

inline constexpr int kDemoSceneIndex = 0;
inline constexpr const char* kDemoSceneName = "DemoScene";

// Registers the demo scene under index 0.
void registerDemoScene(fb::Engine& engine);
// Builds the demo scene's objects into the scene being built.
void buildDemoScene(fb::Engine& engine);

}  // namespace content::demo
