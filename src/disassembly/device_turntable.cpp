/*
 * During a swipe, each update adds the pointer's movement to targetRotation and then turns the
 * turntable's first child part of the way there. The target begins as the turntable's own rotation
 * and is kept between swipes, so a new swipe builds on the last one's target.
 */
#include "disassembly/device_turntable.h"

#include "disassembly/disassembly_state.h"
#include "game/contract.h"
#include "platform/core/engine.h"
#include "platform/core/scene_object.h"
#include "platform/input/input.h"
#include "platform/physics/physics_world.h"
#include "platform/render/camera.h"

namespace fixbench {

fb::Quat swipedRotation(const fb::Quat& target, fb::Vec2 delta, float rate, float dt, float sense) {
    // Sideways movement turns about y and vertical movement about x. With a rate of 100, a frame
    // of 0.02 s and a sense of 1, 10 pixels along x give -20 degrees about y.
    const fb::Vec3 euler{sense * delta.y * rate * dt, -sense * delta.x * rate * dt, 0};
    return fb::quatFromEuler(euler) * target;
}

void DeviceTurntable::start() {
    targetRotation = object().rotation();
}

void DeviceTurntable::startSwipe() {
    fb::Camera* cam = fb::Camera::main();
    if (!cam) return;
    fb::Engine& e = engine();
    const fb::Vec2 at = e.input().pointerPosition();
    const uint32_t mask = e.physics().layerMask({tags::kRotateLayer});
    auto hit = e.physics().raycast(cam->screenPointToRay(at), fb::kInfiniteDistance, mask);
    if (!hit || !hit->object || !hit->object->compareTag(tags::kRotatable)) return;
    if (object().childCount() == 0) return;
    // The swipe is measured from the press, so the update that starts it sees no movement and the
    // device does not jump.
    lastPointer = at;
    swiping = true;
}

void DeviceTurntable::update() {
    if (DisassemblyState::levelComplete) return;
    if (!DisassemblyState::turningAllowed) {
        // The swipe is ended, not paused: once turning is allowed again, a new press on the device
        // is needed.
        swiping = false;
        return;
    }
    fb::Input& input = engine().input();
    if (input.pointerDown())
        startSwipe();
    else if (input.pointerUp())
        swiping = false;
    if (!swiping) return;
    const fb::Vec2 now = input.pointerPosition();
    targetRotation =
        swipedRotation(targetRotation, now - lastPointer, turnRate, engine().time().deltaTime, 1.0f);
    lastPointer = now;
    // With an easing of 0.1 and 20 degrees to go, this frame turns the device by 2 degrees and the
    // next by 1.8. The share is per frame, not per second.
    if (fb::SceneObject* device = object().child(0))
        device->setRotation(glm::slerp(device->rotation(), targetRotation, easing));
}

}  // namespace fixbench
