/*
 * Runs the peel and lay steps from the pointer's vertical movement per frame. Fast upward movement
 * lowers the object's z until a tween carries it off and the tools are called. Once screenCleaned
 * is set, fast downward movement raises z until a tween takes it to the completion point, and
 * newPosition closes the level after a delay. The flag protectorHasBeenRemoved decides which of
 * the two directions counts.
 */
#include "repair/ChangeProtector.h"

#include <algorithm>

#include "platform/core/engine.h"
#include "platform/input/input.h"
#include "platform/tween/fluent.h"
#include "platform/ui/ui.h"
#include "repair/IndicatorHandler.h"
#include "workshop/AnimationsHandler.h"
#include "workshop/GameManager.h"
#include "game/run_state.h"
#include "game/sound_player.h"

namespace fixbench {

namespace tw = fb::tw;
using fb::Ease;
using fb::Vec3;

fb::Ref<ChangeProtector> ChangeProtector::current;

void ChangeProtector::start() {
    screenCleaned = false;
    current = this;
    isFirstTime = true;
}

void ChangeProtector::onDestroy() {
    // Leaves `current` alone when another protector has replaced this one.
    if (current.get() == this) current.reset();
}

void ChangeProtector::update() {
    if (!RunState::protectorJob || RunState::settingsPopupOpen || isLevelComplete) return;
    IndicatorHandler* hint = IndicatorHandler::instance.get();
    if (isFirstTime && hint) hint->showIndicator();
    if (hint) {
        if (protectorHasBeenRemoved)
            hint->addProtector();
        else
            hint->removeProtector();
    }
    fb::Input& input = engine().input();
    if (!input.pointerHeld()) return;
    isFirstTime = false;
    currentMousePosition = input.pointerPosition().y;
    float dy = currentMousePosition - previousMousePosition;
    Vec3 here = object().position();
    float z0 = here.z;
    // At 60 frames per second t is about 0.33, so a frame moves z by about 0.0067 of the 0.02 in
    // rateOfChange. From 0.05 seconds upwards t is held at 1, so a slow frame cannot overshoot the
    // target.
    float t = std::clamp(20.0f * engine().time().deltaTime, 0.0f, 1.0f);

    // Slower movement, from -7 to 7 units in a frame, moves nothing, which filters out a resting
    // or drifting finger.
    if (dy > 7.0f && !protectorHasBeenRemoved) {
        playSound(Sound::ProtectorPeel);
        Vec3 target{here.x, here.y, z0 - rateOfChange};
        Vec3 moved = here + (target - here) * t;
        object().setPosition(moved);
        // Past this depth the swipe is done and the tween takes the protector one further unit
        // away; the tools come only when it ends.
        if (moved.z < -2.3f) {
            fb::Ref<ChangeProtector> self(this);
            tw::move(object(), {moved.x, moved.y, moved.z - 1.0f}, 1.0f)
                .ease(Ease::InCubic)
                .onComplete([self] {
                    if (ChangeProtector* p = self.get()) p->callTools();
                });
            // Set at once and not when the tween ends, so the next frame of the same swipe cannot
            // start a second one.
            protectorHasBeenRemoved = true;
            if (hint) hint->hideIndicator();
        }
    } else if (dy < -7.0f && protectorHasBeenRemoved && screenCleaned) {
        playSound(Sound::ProtectorLay);
        Vec3 target{here.x, here.y, z0 + rateOfChange};
        object().setPosition(here + (target - here) * t);
        // Tests z from before this frame's step, so the tween starts one frame after the object
        // passes the limit.
        if (z0 > -1.95f) {
            if (completionPoint) tw::move(object(), completionPoint->position(), 2.0f).ease(Ease::InCubic);
            protectorHasBeenRemoved = false;
            if (hint) hint->hideIndicator();
            // The move above takes 2 seconds, so the protector has lain in place for a second when
            // the level closes.
            invoke(&ChangeProtector::newPosition, 3.0f, "newPosition");
        }
    }
    previousMousePosition = currentMousePosition;
}

void ChangeProtector::callTools() {
    if (GameManager* gm = GameManager::current.get()) gm->toolsAnimStart(0);
}

// Puts the new picture on the object and on its parent, whichever have an Image, then slides the
// object to its new place. The indicator returns only on arrival, and not at all without a target
// position.
void ChangeProtector::changeSprite() {
    if (auto* image = object().getComponent<fb::Image>()) image->sprite = protectorImage;
    if (fb::SceneObject* parent = object().parent())
        if (auto* image = parent->getComponent<fb::Image>()) image->sprite = protectorImage;
    if (newProtectorPosition) {
        fb::Ref<ChangeProtector> self(this);
        tw::move(object(), newProtectorPosition->position(), 2.0f).ease(Ease::InCubic).onComplete([self] {
            if (ChangeProtector* p = self.get()) p->showIndicator();
        });
    }
}

void ChangeProtector::showIndicator() {
    if (auto* hint = IndicatorHandler::instance.get()) hint->showIndicator();
}

void ChangeProtector::newPosition() {
    // Stops update() from reading further swipes.
    isLevelComplete = true;
    // Climbs three levels, to the parent's parent's parent; if the chain is shorter, nothing is
    // hidden.
    fb::SceneObject* canvas = object().parent();
    if (canvas) canvas = canvas->parent();
    if (canvas) canvas = canvas->parent();
    if (canvas) canvas->setLocalScale(Vec3(0.0f));
    screenCleaned = false;
    if (auto* handler = AnimationsHandler::instance.get()) handler->protectorLevelEndAnimation();
    if (GameManager* gm = GameManager::current.get()) gm->openMobilePnl();
}

}  // namespace fixbench
