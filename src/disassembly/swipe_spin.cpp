/*
 * Swipes change only a target rotation; every frame the object eases toward it, swiping or not.
 */
#include "disassembly/swipe_spin.h"

#include "disassembly/device_turntable.h"
#include "platform/core/engine.h"
#include "platform/core/scene_object.h"
#include "platform/input/input.h"

namespace fixbench {

void SwipeSpin::start() {
    // Without this the object would ease to the identity rotation before any swipe.
    targetRotation = object().rotation();
}

void SwipeSpin::update() {
    fb::Input& input = engine().input();
    if (input.pointerDown()) {
        swiping = true;
        lastPointer = input.pointerPressPosition();
    } else if (input.pointerUp()) {
        swiping = false;
    }
    if (swiping) {
        const fb::Vec2 now = input.pointerPosition();
        targetRotation =
            swipedRotation(targetRotation, now - lastPointer, turnRate, engine().time().deltaTime, -1.0f);
        lastPointer = now;
    }
    // With easing 0.1, a remaining 90 degrees becomes 81, then 72.9.
    object().setRotation(glm::slerp(object().rotation(), targetRotation, easing));
}

}  // namespace fixbench
