/*
 * Tweens the main camera to a pose, a point or a close-up, with position and rotation running
 * equally long so that both arrive together. Requests are dropped when awake found no main camera.
 */
#include "workshop/CameraAnimations.h"

#include "platform/core/engine.h"
#include "platform/render/camera.h"
#include "platform/tween/fluent.h"

namespace fixbench {

namespace tw = fb::tw;
using fb::Ease;

fb::Ref<CameraAnimations> CameraAnimations::instance;

void CameraAnimations::awake() {
    instance = this;
    if (fb::Camera* camera = fb::Camera::main()) cam = &camera->object();
}

void CameraAnimations::onDestroy() {
    if (instance.get() == this) instance.reset();
}

void CameraAnimations::adjustingCameraPositions(int index) {
    fb::SceneObject* pose = cameraPositions ? cameraPositions->child(index) : nullptr;
    if (!cam || !pose) return;
    tw::move(*cam, pose->position(), 1.0f).ease(Ease::InCubic);
    tw::rotate(*cam, pose->eulerAngles(), 1.0f).ease(Ease::InCubic);
}

void CameraAnimations::adjustingCameraPositions(fb::Vec3 cameraPosition, fb::Vec3 cameraAngle) {
    if (!cam) return;
    tw::move(*cam, cameraPosition, 2.0f).ease(Ease::InCubic);
    tw::rotate(*cam, cameraAngle, 2.0f).ease(Ease::InCubic);
}

void CameraAnimations::componentZoomIn(fb::Vec3 p) {
    if (!cam) return;
    // A component at (0, 1, 0) puts the camera at (-0.0509, 1.1242, 0.15), a little aside and
    // above, tilted by 35 degrees.
    tw::move(*cam, {p.x - 0.0509f, p.y + 0.165f - 0.0408f, p.z + 0.15f}, 1.0f).ease(Ease::InCubic);
    tw::rotate(*cam, {35, 160, 0}, 1.0f).ease(Ease::InCubic);
}

}  // namespace fixbench
