#pragma once
// The main scene's screen UI: one overlay canvas on the 1080 x 1920 reference, holding the title
// screen, the level HUD, the settings drop-down, the job ticket, the painting and sticker panels,
// the colour picker, the screw box, the deliver, completion and rate-us panels and the toast.
//
// `buildMainUi` makes the canvas as a root of the scene being built and fills the workshop
// controller's UI fields; every button is bound here to the controller's operation by a handle, so
// a button outliving its controller (it cannot, both go with the scene) would do nothing.

#include "platform/core/engine.h"

namespace fixbench {
class GameManager;
}

namespace content {

struct MainUi {
    fb::Ref<fb::SceneObject> canvas;
    // The shared progress bar of the hand tools: child 0 its fill image, child 1 its percentage.
    fb::Ref<fb::SceneObject> toolProgress;
    // The screw box panel (its places, flying screw and effects are wired by `buildMainUi`).
    fb::Ref<fb::SceneObject> screwBox;
};

MainUi buildMainUi(fb::Engine& e, fixbench::GameManager& gm);

}  // namespace content
