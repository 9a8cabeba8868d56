/*
 * Moves a held tool with the pointer and turns rubbing into progress on the shared bar. A press
 * records where the tool stood and sets up the work box; each drag event moves the tool and may
 * add one step; a release stops the effects and, outside the protector job, sends the tool back.
 * When the bar fills, the tool disables itself, and a second later completeWork applies the final
 * change and calls the controller's toolDone. The fill image itself stores the progress, so the
 * spray and cloth fades read it from there.
 */
#include "repair/hand_tool.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "game/contract.h"
#include "game/object_tools.h"
#include "game/pointer_plane.h"
#include "game/run_state.h"
#include "game/sound_player.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/input/input.h"
#include "platform/physics/collider.h"
#include "platform/render/camera.h"
#include "platform/render/render_model.h"
#include "platform/tween/fluent.h"
#include "platform/ui/ui.h"
#include "repair/screen_protector.h"
#include "workshop/workshop_controller.h"

namespace fixbench {

namespace tw = fb::tw;
using fb::Ease;
using fb::SceneObject;
using fb::Vec2;
using fb::Vec3;

namespace {

// Used as plus and minus in z, which with kBoxHalfWidth gives a box 0.1 by 0.1 centred on the
// sticker.
constexpr float kLaserBoxDepth = 0.05f;  // the laser works in a square box around the sticker
constexpr float kCoverBoxTop = 0.18f;
constexpr float kCoverBoxBottom = -0.08f;
constexpr float kBoxHalfWidth = 0.05f;
constexpr Vec3 kLaserHeld{9, 356, 187};
constexpr Vec3 kGunHeld{6, 354, 92};
constexpr Vec3 kBottleSpraying{-180, 0, 180};  // nozzle down
constexpr float kDropsShowFrom = 0.2f;         // the drops appear once the bar passes this
constexpr int kNozzle = 0;
// Children of the spray layer the cloth and the spray bottle change.
constexpr int kSprayDirt = 2;
constexpr int kSprayDrops = 3;
constexpr int kProtectorDrops = 0;

WorkshopController* level() {
    return WorkshopController::current.get();
}

bool refused() {
    WorkshopController* c = level();
    return c && c->ticketOpen;
}

void playEffect(SceneObject* o, bool on) {
    if (auto* ps = componentOf<fb::ParticleSystem>(o)) {
        if (on)
            ps->play();
        else
            ps->stop();
    }
}

// Writes the whole colour, not just its alpha, so callers pass the colour they saved from the
// sprite.
void setSpriteAlpha(SceneObject* o, fb::Color colour, float alpha) {
    colour.a = alpha;
    if (auto* sprite = componentOf<fb::SpriteRenderer>(o)) sprite->color = colour;
}

}  // namespace

HandTool::Kind HandTool::kind() const {
    const fb::SceneObject& o = object();
    if (o.compareTag(tags::kSprayBottle)) return Kind::SprayBottle;
    if (o.compareTag(tags::kCloth)) return Kind::Cloth;
    if (o.compareTag(tags::kHeatGun)) return Kind::HeatGun;
    if (o.compareTag(tags::kLaserGun)) return Kind::LaserGun;
    return Kind::Other;
}

// A cover that is already set wins; otherwise the controller's phone supplies it, for the sticker
// lookup only.
void HandTool::start() {
    SceneObject* body = cover.get();
    if (!body)
        if (WorkshopController* c = level(); c && c->phone) body = c->phone->child(phone::kCover);
    sticker = childOf(childOf(body, phone::kSprayLayer), phone::kSticker);
}

// Without a fill image this stays 0, so a tool needs refs.fill to ever finish.
float HandTool::progress() const {
    return refs.fill ? refs.fill->fillAmount : 0.0f;
}

Vec3 HandTool::pointerWorldPoint(float height) const {
    fb::Camera* cam = fb::Camera::main();
    // Callers add grabOffset to the result, so with no camera or no hit on the plane this point
    // leaves the tool where it already is.
    if (!cam) return object().position() - grabOffset;
    const auto on = pointOnHeight(*cam, engine().input().pointerPosition(), height);
    return on ? *on : object().position() - grabOffset;
}

// Only a press counted from zero lifts. A tool at y 0.1 is dragged at 0.1125; in the protector job
// the count is kept on release, so a second press stays at 0.1125 instead of climbing again.
float HandTool::heightWhenHeld() const {
    const float y = object().position().y;
    return pressCount == 0 ? y + kLift : y;
}

// --- the pointer

void HandTool::onPointerDown() {
    if (refused() || finished || RunState::settingsPopupOpen) return;
    lastPointer = engine().input().pointerPosition();
    const Vec3 p = object().position();
    pressPosition = p;
    // Must be read before pressCount goes up, or the first press would get no lift.
    dragHeight = heightWhenHeld();
    pressCount += 1;
    held = true;
    fb::Camera* cam = fb::Camera::main();
    grabDepth = cam ? cam->worldToScreenPoint(p).z : 0.0f;
    // Measured where the finger meets the part's own height; the lifted part then follows the
    // finger's ray at its drag height, and stays under it.
    grabOffset = p - pointerWorldPoint(p.y);
    grabOffset.y = 0;

    const Kind k = kind();
    if (k == Kind::LaserGun) {
        reference = sticker;
        boxTop = kLaserBoxDepth;
        boxBottom = -kLaserBoxDepth;
    } else {
        reference = cover;
        boxTop = kCoverBoxTop;
        boxBottom = kCoverBoxBottom;
    }
    // Left is the upper x bound and right the lower one, as inWorkBox compares them.
    boxLeft = kBoxHalfWidth;
    boxRight = -kBoxHalfWidth;
    if (k == Kind::HeatGun || k == Kind::LaserGun) {
        // Saved before pickUp starts turning the tool, since turnBack returns to this rotation.
        pressEuler = object().eulerAngles();
        workingPoint = object().child(kNozzle);
        pickUp();
    } else {
        workingPoint = &object();
    }
}

void HandTool::onPointerDrag() {
    if (refused()) return;
    const Vec2 pointer = engine().input().pointerPosition();
    // A full bar ends the work even if the finger is still dragging. Skipping workStep also keeps
    // the drag from pulling the tool out of its way back.
    if (finished) {
        if (kind() == Kind::SprayBottle) stopSpray();
        return;
    }
    workStep(pointer);
}

void HandTool::onPointerUp() {
    if (refused()) return;
    // In the protector job the tool stays where it is let go, ready to be taken again.
    if (!RunState::protectorJob) {
        pressCount = 0;
        held = false;
        // The collider stays off while the tool travels, and enableCollider restores it on
        // arrival. A finished tool was already sent back by workStep, so it gets no second move
        // here.
        setBoxEnabled(&object(), false);
        if (!finished) returnToPressPoint();
    }
    switch (kind()) {
        case Kind::LaserGun:
            nozzle(Sound::Laser, false);
            turnBack();
            break;
        case Kind::HeatGun:
            nozzle(Sound::HeatGun, false);
            turnBack();
            break;
        case Kind::SprayBottle:
            stopSpray();
            break;
        case Kind::Cloth:
            stopSound(Sound::ClothWipe);
            break;
        case Kind::Other:
            break;
    }
}

// --- the work

bool HandTool::inWorkBox() const {
    SceneObject* at = workingPoint.get();
    SceneObject* ref = reference.get();
    if (!at || !ref) return false;
    // Height is ignored, so the lift does not matter. With the cover as reference, an offset of x
    // 0.04 and z 0.2 is outside: x is within 0.05 but z is past 0.18.
    const Vec3 d = at->position() - ref->position();
    return d.x >= boxRight && d.x <= boxLeft && d.z >= boxBottom && d.z <= boxTop;
}

void HandTool::setProgress(float amount) {
    if (refs.fill) refs.fill->fillAmount = amount;
    // Whole percent, halves to the even neighbour.
    if (refs.percent) refs.percent->text = std::to_string(long(std::nearbyint(amount * 100.0f))) + " %";
}

void HandTool::workStep(Vec2 pointer) {
    if (held) {
        const Vec3 m = pointerWorldPoint(dragHeight);
        // The move comes before the box test, which must measure the tool at its new place. The
        // tool follows the pointer outside the box too, but earns nothing there.
        object().setPosition({m.x + grabOffset.x, dragHeight, m.z + grabOffset.z});
    }
    const Vec2 moved = pointer - lastPointer;
    // Compares the squared distance, so a pointer that moved less than 0.00001 counts as still,
    // and holding the tool in place does not fill the bar.
    if (glm::dot(moved, moved) >= 1e-10f && inWorkBox()) {
        switch (kind()) {
            case Kind::SprayBottle:
                spray();
                break;
            case Kind::LaserGun:
                nozzle(Sound::Laser, true);
                break;
            case Kind::Cloth:
                wipe();
                break;
            case Kind::HeatGun:
                nozzle(Sound::HeatGun, true);
                break;
            case Kind::Other:
                break;
        }
        setActive(refs.progressBar.get(), true);
        // From an empty bar this takes 286 working events: 285 steps reach about 0.9975 and the
        // next is cut to 1. The clamp is what makes the exact comparison with 1 below work.
        const float amount = std::clamp(progress() + kFillStep, 0.0f, 1.0f);
        setProgress(amount);
        if (amount == 1.0f) {
            setEnabled(false);
            finished = true;
            setActive(refs.progressBar.get(), false);
            returnToPressPoint();
            // The bar is shared, so it is emptied for the next tool. The last fade has already
            // read the progress by now.
            if (refs.fill) refs.fill->fillAmount = 0.0f;
            invoke(&HandTool::completeWork, 1.0f, "completeWork");
        }
    }
    lastPointer = pointer;
}

// --- animations

void HandTool::pickUp() {
    tw::localRotate(object(), kind() == Kind::LaserGun ? kLaserHeld : kGunHeld, 0.25f).ease(Ease::Linear);
}

void HandTool::turnBack() {
    // pressEuler was read with eulerAngles, so this uses rotate and not the localRotate of pickUp.
    tw::rotate(object(), pressEuler, 0.25f).ease(Ease::Linear);
}

void HandTool::returnToPressPoint() {
    // The callback goes through a Ref, so a tool destroyed during the move is skipped.
    fb::Ref<HandTool> self(this);
    tw::move(object(), pressPosition, 0.25f).ease(Ease::Linear).onComplete([self] {
        if (HandTool* t = self.get()) t->enableCollider();
    });
}

void HandTool::enableCollider() {
    setBoxEnabled(&object(), true);
}

// --- effects

void HandTool::nozzle(Sound sound, bool on) {
    // This is called again at each working drag event, so the sound starts only when idle instead
    // of restarting.
    if (on)
        playSoundIfIdle(sound);
    else
        stopSound(sound);
    playEffect(object().child(kNozzle), on);
}

SceneObject* HandTool::dropsForThisJob() const {
    WorkshopController* c = level();
    // With no controller the spray layer's drops are used.
    const bool sprayJob = !c || c->cosmeticLayer == phone::kSprayLayer;
    SceneObject* body = cover.get();
    return sprayJob ? childOf(childOf(body, phone::kSprayLayer), kSprayDrops)
                    : childOf(childOf(body, phone::kProtectorLayer), kProtectorDrops);
}

void HandTool::spray() {
    // Zero means not saved yet. Later events must not save again, because the bottle is then
    // already turned nozzle down.
    if (sprayRestEuler == Vec3(0, 0, 0)) sprayRestEuler = object().eulerAngles();
    playSoundIfIdle(Sound::Spray);
    object().setEulerAngles(kBottleSpraying);
    playEffect(object().child(kNozzle), true);
    sprayDrops = dropsForThisJob();
    if (auto* sprite = componentOf<fb::SpriteRenderer>(sprayDrops.get())) {
        // At half the bar the alpha is 0.5 - 0.2 = 0.3, and it stays below 0.8 for the whole job.
        dropsColour = sprite->color;
        // The drops show once the bar passes 20% and grow with it (clear below).
        setSpriteAlpha(sprayDrops.get(), dropsColour, progress() - kDropsShowFrom);
    }
}

void HandTool::stopSpray() {
    playEffect(object().child(kNozzle), false);
    stopSound(Sound::Spray);
    // A bottle that never sprayed has no rest rotation to go back to: turning it to zero would
    // leave it lying on its side.
    if (sprayRestEuler == Vec3(0, 0, 0)) return;
    fb::Ref<HandTool> self(this);
    // The turn takes 0.4 s, longer than the 0.25 s way back, and it also enables the collider when
    // it ends.
    tw::rotate(object(), sprayRestEuler, 0.4f).ease(Ease::Linear).onComplete([self] {
        if (HandTool* t = self.get()) t->enableCollider();
    });
}

void HandTool::wipe() {
    playSoundIfIdle(Sound::ClothWipe);
    // Layers and colours are taken once, before the first fade. fadeDirt changes the alpha on the
    // phone, and each later fade must start from the saved colours.
    if (!clothReady) {
        clothReady = true;
        SceneObject* body = cover.get();
        if (RunState::protectorJob) {
            dirtLayer.reset();
            sprayDrops = childOf(childOf(body, phone::kProtectorLayer), kProtectorDrops);
        } else {
            SceneObject* layer = childOf(body, phone::kSprayLayer);
            dirtLayer = childOf(layer, kSprayDirt);
            sprayDrops = childOf(layer, kSprayDrops);
            if (auto* renderer = componentOf<fb::MeshRenderer>(dirtLayer.get()))
                dirtColour = renderer->material(0).color;
        }
        if (auto* sprite = componentOf<fb::SpriteRenderer>(sprayDrops.get())) dropsColour = sprite->color;
    }
    // The drops and the dirt fade out as the bar fills.
    fadeDirt(1.0f - progress());
}

void HandTool::fadeDirt(float alpha) {
    setSpriteAlpha(sprayDrops.get(), dropsColour, alpha);
    if (RunState::protectorJob) return;
    if (auto* renderer = componentOf<fb::MeshRenderer>(dirtLayer.get())) {
        fb::Color c = dirtColour;
        c.a = alpha;
        renderer->material(0).color = c;
    }
}

// --- completion

void HandTool::completeWork() {
    if (refs.fill) refs.fill->fillAmount = 0.0f;
    WorkshopController* c = level();
    const Kind k = kind();
    if (k == Kind::LaserGun) {
        // The backing starts to slide at 0.5 s and needs 1.5 s, so it is still moving when
        // finishSprayJob runs at 1 s. finishCustomisation does not wait for either.
        invoke(&HandTool::sendBackingAway, 0.5f, "sendBackingAway");
        invoke(&HandTool::finishSprayJob, 1.0f, "finishSprayJob");
        if (c) c->finishCustomisation();
    } else if (k == Kind::Cloth && !RunState::protectorJob) {
        SceneObject* layer = childOf(cover.get(), phone::kSprayLayer);
        // The last wipe runs before the final step is added, so a trace of alpha is left;
        // switching both layers off removes it.
        setActive(childOf(layer, kSprayDirt), false);
        setActive(childOf(layer, kSprayDrops), false);
        if (auto* mesh = componentOf<fb::MeshCollider>(cover.get())) mesh->setEnabled(true);
    }
    // Reached by all kinds, and last, so the phone's layers are already updated when the sequence
    // moves on.
    if (c) c->toolDone();
}

void HandTool::sendBackingAway() {
    stopSound(Sound::Laser);
    playSound(Sound::AdhesiveSheet);
    SceneObject* backing = childOf(sticker.get(), phone::kStickerBacking);
    if (!fb::expect(backing, "the sticker's backing sheet")) return;
    const Vec3 p = backing->position();
    fb::Ref<HandTool> self(this);
    // The sheet is hidden only when the slide ends, so the player sees it leave.
    tw::move(*backing, {p.x, p.y, p.z + 1.0f}, 1.5f).ease(Ease::Linear).onComplete([self] {
        if (HandTool* t = self.get()) t->hideBacking();
    });
}

void HandTool::hideBacking() {
    setActive(childOf(sticker.get(), phone::kStickerBacking), false);
}

void HandTool::finishSprayJob() {
    if (ScreenProtector* protector = ScreenProtector::current.get()) protector->finishJob();
}

}  // namespace fixbench
