/*
 * Scales each turn by the frame time, so the speeds hold at different frame rates.
 */
#include "repair/fan_spin.h"

#include "platform/core/engine.h"

namespace fixbench {

void FanSpin::update() {
    const float dt = engine().time().deltaTime;
    object().rotate(fb::Vec3{xSpeed, ySpeed, zSpeed} * dt, fb::Space::Self);
}

}  // namespace fixbench
