/*
 * Turns vertical pointer movement into small steps of the protector along z and moves the level on
 * when it passes a limit. Upward movement peels until the old protector glides away and
 * callCleaningTools runs. Downward movement counts after that, once screenCleaned is set, and
 * leads to finishJob. bringNewProtector changes the sprites and brings the same object back as the
 * new protector.
 */
#include "repair/screen_protector.h"

#include <algorithm>

#include "game/contract.h"
#include "game/run_state.h"
#include "game/sound_player.h"
#include "platform/core/engine.h"
#include "platform/input/input.h"
#include "platform/tween/fluent.h"
#include "platform/ui/ui.h"
#include "repair/placement_hint.h"
#include "workshop/workshop_controller.h"

namespace fixbench {

namespace tw = fb::tw;
using fb::Ease;
using fb::Vec3;

fb::Ref<ScreenProtector> ScreenProtector::current;

void ScreenProtector::start() {
    screenCleaned = false;
    current = this;
    hintPending = true;
}

void ScreenProtector::onDestroy() {
    if (current.get() == this) current.reset();
}

void ScreenProtector::update() {
    if (!RunState::protectorJob || RunState::settingsPopupOpen || finished) return;
    PlacementHint* hint = PlacementHint::instance.get();
    if (hintPending && hint) hint->show();
    if (hint) {
        if (oldOneOff)
            hint->pointProtectorLay();
        else
            hint->pointProtectorPeel();
    }
    fb::Input& input = engine().input();
    if (!input.pointerHeld()) return;
    hintPending = false;
    pointerY = input.pointerPosition().y;
    float dy = pointerY - lastPointerY;
    Vec3 here = object().position();
    float z0 = here.z;
    // The share of swipeStep covered this frame. At 60 frames a second it is 20/60, about 0.33, so
    // a step of 0.02 moves about 0.0067. Frames of 0.05 s or longer are held at 1 and never
    // overshoot the step.
    float t = std::clamp(20.0f * engine().time().deltaTime, 0.0f, 1.0f);

    if (dy > 7.0f && !oldOneOff) {
        playSound(Sound::ProtectorPeel);
        Vec3 target{here.x, here.y, z0 - swipeStep};
        Vec3 moved = here + (target - here) * t;
        object().setPosition(moved);
        // Past this limit the protector leaves by itself, one more unit along z in a second, and
        // the tools are called when that glide ends. oldOneOff is set at once, so further upward
        // swipes cannot start a second glide.
        if (moved.z < -2.3f) {
            fb::Ref<ScreenProtector> self(this);
            tw::move(object(), {moved.x, moved.y, moved.z - 1.0f}, 1.0f)
                .ease(Ease::InCubic)
                .onComplete([self] {
                    if (ScreenProtector* p = self.get()) p->callCleaningTools();
                });
            oldOneOff = true;
            if (hint) hint->hide();
        }
    } else if (dy < -7.0f && oldOneOff && screenCleaned) {
        playSound(Sound::ProtectorLay);
        Vec3 target{here.x, here.y, z0 + swipeStep};
        object().setPosition(here + (target - here) * t);
        // Tests z from before this frame's step. The settling glide takes 2 s and finishJob comes
        // at 3 s, so the protector rests in place for a second before the level ends.
        if (z0 > -1.95f) {
            if (settledPlace) tw::move(object(), settledPlace->position(), 2.0f).ease(Ease::InCubic);
            oldOneOff = false;
            if (hint) hint->hide();
            invoke(&ScreenProtector::finishJob, 3.0f, "finishJob");
        }
    }
    lastPointerY = pointerY;
}

void ScreenProtector::callCleaningTools() {
    if (WorkshopController* level = WorkshopController::current.get()) level->callTool(rack::kCleaningSpray);
}

// The hand was scaled to zero when the old protector came off, and update keeps moving it without
// showing it, so showHint has to run once the new protector has arrived.
void ScreenProtector::bringNewProtector() {
    if (auto* image = object().getComponent<fb::Image>()) image->sprite = newProtectorSprite;
    if (fb::SceneObject* parent = object().parent())
        if (auto* image = parent->getComponent<fb::Image>()) image->sprite = newProtectorSprite;
    if (waitingPlace) {
        fb::Ref<ScreenProtector> self(this);
        tw::move(object(), waitingPlace->position(), 2.0f).ease(Ease::InCubic).onComplete([self] {
            if (ScreenProtector* p = self.get()) p->showHint();
        });
    }
}

void ScreenProtector::showHint() {
    if (auto* hint = PlacementHint::instance.get()) hint->show();
}

// Setting `finished` stops update from reading swipes. The object scaled away is three parents up;
// if the chain is shorter, nothing is hidden but the level is still told.
void ScreenProtector::finishJob() {
    finished = true;
    fb::SceneObject* canvas = object().parent();
    if (canvas) canvas = canvas->parent();
    if (canvas) canvas = canvas->parent();
    if (canvas) canvas->setLocalScale(Vec3(0.0f));
    screenCleaned = false;
    if (WorkshopController* level = WorkshopController::current.get()) level->cosmeticJobFinished();
}

}  // namespace fixbench
