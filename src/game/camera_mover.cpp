#include "game/camera_mover.h"

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/render/camera.h"
#include "platform/tween/fluent.h"

namespace fixbench {

namespace tw = fb::tw;
using fb::Ease;

fb::Ref<CameraMover> CameraMover::instance;

void CameraMover::awake() {
    instance = this;
    if (fb::Camera* main = fb::Camera::main()) camera = &main->object();
}

void CameraMover::onDestroy() {
    if (instance.get() == this) instance.reset();
}

void CameraMover::moveToPose(int index) {
    fb::SceneObject* pose = poses ? poses->child(index) : nullptr;
    if (!fb::expect(camera, "the main camera") || !fb::expect(pose, "the camera pose")) return;
    tw::move(*camera, pose->position(), 1.0f).ease(Ease::InCubic);
    tw::rotate(*camera, pose->eulerAngles(), 1.0f).ease(Ease::InCubic);
}

void CameraMover::moveTo(fb::Vec3 position, fb::Vec3 euler) {
    if (!fb::expect(camera, "the main camera")) return;
    tw::move(*camera, position, 2.0f).ease(Ease::InCubic);
    tw::rotate(*camera, euler, 2.0f).ease(Ease::InCubic);
}

void CameraMover::closeUpOn(fb::Vec3 p) {
    if (!fb::expect(camera, "the main camera")) return;
    tw::move(*camera, {p.x - 0.0509f, p.y + 0.165f - 0.0408f, p.z + 0.15f}, 1.0f).ease(Ease::InCubic);
    tw::rotate(*camera, {35, 160, 0}, 1.0f).ease(Ease::InCubic);
}

}  // namespace fixbench
