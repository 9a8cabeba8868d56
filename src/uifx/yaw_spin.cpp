#include "uifx/yaw_spin.h"

#include "platform/core/engine.h"

namespace fixbench {

void YawSpin::start() {
    angles = object().eulerAngles();
}

void YawSpin::update() {
    angles.y += kDegreesPerSecond * engine().time().deltaTime;
    object().setEulerAngles(angles);
}

}  // namespace fixbench
