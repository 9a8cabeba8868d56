#pragma once
// The main scene's screen UI: one overlay canvas on the 1080 x 1920 reference, holding the title
// screen, the level HUD, the settings drop-down, the job ticket, the painting and sticker panels,
// the colour picker, the screw box, the deliver, completion and rate-us panels, the practice lock
// and the toast.
//
// `buildMainUi` makes the canvas as a root of the scene being built and fills the workshop
// components' UI references; every button is bound here to its component's operation by a handle,
// so a button outliving its component (it cannot, both go with the scene) would do nothing.

#include "platform/core/engine.h"

namespace fixbench {
class WorkshopController;
class TitleScreen;
class ToolSequence;
class JobTicket;
class LevelCompletion;
class PhoneCustomisation;
class SettingsMenu;
}  // namespace fixbench

namespace content {

struct MainUi {
    fb::Ref<fb::SceneObject> canvas;
    // The shared progress bar of the hand tools: child 0 its fill image, child 1 its percentage.
    fb::Ref<fb::SceneObject> toolProgress;
    // The screw box panel (its places, flying screw and effects are wired by `buildMainUi`).
    fb::Ref<fb::SceneObject> screwBox;
};

// The level's components on the main camera's object, whose UI references the builder fills.
struct WorkshopParts {
    fixbench::WorkshopController& controller;
    fixbench::TitleScreen& title;
    fixbench::ToolSequence& tools;
    fixbench::JobTicket& ticket;
    fixbench::LevelCompletion& completion;
    fixbench::PhoneCustomisation& customisation;
    fixbench::SettingsMenu& settings;
};

MainUi buildMainUi(fb::Engine& e, const WorkshopParts& parts);

}  // namespace content
