/*
 * Turns each camera request into one glide of the main camera's object. The three public moves
 * differ only in where the target comes from and how long it takes, and each gives up before
 * gliding if the camera is missing.
 */
#include "game/camera_mover.h"

#include "game/comfort.h"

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
    // A newer mover may already have taken over `instance`; clearing it unconditionally would drop
    // that one.
    if (instance.get() == this) instance.reset();
}

void CameraMover::moveToPose(int index) {
    fb::SceneObject* pose = poses ? poses->child(index) : nullptr;
    if (!fb::expect(camera, "the main camera") || !fb::expect(pose, "the camera pose")) return;
    glide(pose->position(), pose->eulerAngles(), 1.0f);
}

void CameraMover::moveTo(fb::Vec3 position, fb::Vec3 euler) {
    if (!fb::expect(camera, "the main camera")) return;
    glide(position, euler, 2.0f);
}

void CameraMover::closeUpOn(fb::Vec3 p) {
    if (!fb::expect(camera, "the main camera")) return;
    glide(p + kCloseUpOffset, kCloseUpEuler, 1.0f);
}

void CameraMover::glide(fb::Vec3 position, fb::Vec3 euler, float seconds) {
    fb::SceneObject& c = *camera;
    // The kill comes first because a tween still running would pull the camera off the pose set
    // here.
    if (Comfort::reducedMotion) {
        // A cut instead of a sweep; nothing waits for the camera's arrival.
        tw::kill(c);
        c.setPosition(position);
        c.setEulerAngles(euler);
        return;
    }
    tw::move(c, position, seconds).ease(Ease::InCubic);
    tw::rotate(c, euler, seconds).ease(Ease::InCubic);
}

}  // namespace fixbench
