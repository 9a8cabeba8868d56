#include "repair/spray_light.h"

#include "game/run_state.h"
#include "game/sound_player.h"
#include "platform/audio/audio.h"
#include "platform/core/engine.h"
#include "platform/input/input.h"
#include "platform/render/camera.h"
#include "platform/tween/fluent.h"

namespace fixbench {

namespace tw = fb::tw;
using fb::Vec3;

namespace {
constexpr Vec3 kHeldAngles{2, 90, -68};
constexpr float kHeldRaise = 0.018f;
constexpr float kRestRaise = 0.025f;
constexpr float kSpringBack = 0.4f;
}  // namespace

void SprayLight::start() {
    restEuler = object().eulerAngles();
}

void SprayLight::onPointerDown() {
    if (RunState::settingsPopupOpen) return;
    held = true;
    object().setEulerAngles(kHeldAngles);
    fb::Camera* cam = fb::Camera::main();
    grabDepth = cam ? cam->worldToScreenPoint(object().position()).z : 0.0f;
    if (sprayEffect) sprayEffect->setActive(true);
    playSound(Sound::Spray);
}

void SprayLight::onPointerDrag() {
    if (!held) return;
    fb::Camera* cam = fb::Camera::main();
    if (!cam) return;
    fb::Vec2 p = engine().input().pointerPosition();
    Vec3 w = cam->screenToWorldPoint({p.x, p.y, grabDepth});
    object().setPosition({w.x, w.y + kHeldRaise, w.z});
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
