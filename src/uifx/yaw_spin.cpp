/*
 * Accumulates yaw in a stored angle, scaled by frame time; under reduced motion neither the angle
 * nor the object changes.
 */
#include "uifx/yaw_spin.h"

#include "game/comfort.h"
#include "platform/core/engine.h"

namespace fixbench {

void YawSpin::start() {
    angles = object().eulerAngles();
}

void YawSpin::update() {
    if (Comfort::reducedMotion) return;
    angles.y += kDegreesPerSecond * engine().time().deltaTime;
    object().setEulerAngles(angles);
}

}  // namespace fixbench
