/*
 * Lets the pointer pick this object up, carry it and let it go. A press tilts it, measures its
 * screen depth and starts the effect and the sound; a drag follows the pointer at that depth, and
 * a release stops both and tweens the object towards its rest pose.
 */
#include "repair/LaserLight.h"

#include "platform/audio/audio.h"
#include "platform/core/engine.h"
#include "platform/input/input.h"
#include "platform/render/camera.h"
#include "platform/tween/fluent.h"
#include "game/run_state.h"
#include "game/sound_player.h"

namespace fixbench {

namespace tw = fb::tw;
using fb::Vec3;

namespace {
constexpr Vec3 kHeldAngles{2, 90, -68};
constexpr float kHeldRaise = 0.018f;
constexpr float kRestRaise = 0.025f;
constexpr float kSpringBack = 0.4f;
}  // namespace

void LaserLight::start() {
    initialRot = object().eulerAngles();
}

void LaserLight::onPointerDown() {
    if (RunState::settingsPopupOpen) return;
    pressed = true;
    object().setEulerAngles(kHeldAngles);
    fb::Camera* cam = fb::Camera::main();
    mZCoord = cam ? cam->worldToScreenPoint(object().position()).z : 0.0f;
    if (PS_Spray) PS_Spray->setActive(true);
    playSound(Sound::Spray);
}

void LaserLight::onPointerDrag() {
    // A press refused by the open settings popup leaves this flag false, so its drags are ignored
    // too.
    if (!pressed) return;
    fb::Camera* cam = fb::Camera::main();
    if (!cam) return;
    fb::Vec2 p = engine().input().pointerPosition();
    Vec3 w = cam->screenToWorldPoint({p.x, p.y, mZCoord});
    object().setPosition({w.x, w.y + kHeldRaise, w.z});
}

void LaserLight::onPointerUp() {
    pressed = false;
    if (PS_Spray) PS_Spray->setActive(false);
    stopSound(Sound::Spray);
    if (initPos) {
        Vec3 rest = initPos->position();
        tw::move(object(), {rest.x, rest.y + kRestRaise, rest.z}, kSpringBack).ease(fb::Ease::Linear);
    }
    // The callback runs 0.4 s later, so it goes through a Ref and does nothing if the component is
    // gone.
    fb::Ref<LaserLight> self(this);
    tw::rotate(object(), initialRot, kSpringBack).ease(fb::Ease::Linear).onComplete([self] {
        if (LaserLight* l = self.get()) l->changingTweeningValue();
    });
}

}  // namespace fixbench
