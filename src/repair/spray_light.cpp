/*
 * Moves a hand-held sprayer through press, drag and release. The press fixes the height of a
 * horizontal plane, each drag puts the sprayer where the pointer's ray crosses that plane, and the
 * release tweens it back to the rest point and to the angles saved at start. Effect and sound are
 * switched on by the press and off by the release.
 */
#include "repair/spray_light.h"

#include "game/run_state.h"
#include "game/sound_player.h"
#include "platform/audio/audio.h"
#include "platform/core/engine.h"
#include "platform/input/input.h"
#include "platform/physics/ray.h"
#include "platform/render/camera.h"
#include "platform/tween/fluent.h"

namespace fixbench {

namespace tw = fb::tw;
using fb::Vec3;

namespace {
constexpr float kHeldRaise = 0.018f;
constexpr float kRestRaise = 0.025f;
constexpr float kSpringBack = 0.4f;
}  // namespace

void SprayLight::start() {
    // Saved before a press can tilt the sprayer; the release turns back to these angles.
    restEuler = object().eulerAngles();
}

void SprayLight::onPointerDown() {
    if (RunState::settingsPopupOpen) return;
    held = true;
    object().setEulerAngles(heldEuler);
    fb::Camera* cam = fb::Camera::main();
    grabDepth = cam ? cam->worldToScreenPoint(object().position()).z : 0.0f;
    // Measured once per press, so drags cannot add up. With the rest point at y 0.500 the sprayer
    // rests at 0.525 and rides at 0.543.
    heldHeight = object().position().y + kHeldRaise;
    if (sprayEffect) sprayEffect->setActive(true);
    playSound(Sound::Spray);
}

void SprayLight::onPointerDrag() {
    if (!held) return;
    fb::Camera* cam = fb::Camera::main();
    if (!cam) return;
    const fb::Ray ray = cam->screenPointToRay(engine().input().pointerPosition());
    // Rays that run level or upwards never meet the plane: the sprayer stays where it is.
    if (ray.direction.y > -1e-4f) return;
    // From a ray origin at y 2 with direction y -0.5, a plane at y 1 is (1 - 2) / -0.5 = 2 along
    // the ray.
    const float distance = (heldHeight - ray.origin.y) / ray.direction.y;
    object().setPosition(ray.getPoint(distance));
}

void SprayLight::onPointerUp() {
    held = false;
    if (sprayEffect) sprayEffect->setActive(false);
    stopSound(Sound::Spray);
    if (restPoint) {
        Vec3 rest = restPoint->position();
        tw::move(object(), {rest.x, rest.y + kRestRaise, rest.z}, kSpringBack).ease(fb::Ease::Linear);
    }
    fb::Ref<SprayLight> self(this);
    tw::rotate(object(), restEuler, kSpringBack).ease(fb::Ease::Linear).onComplete([self] {
        if (SprayLight* l = self.get()) l->springBackDone();
    });
}

}  // namespace fixbench
