#pragma once
// Spins its object about the world's vertical axis at 100 degrees a second, from the world
// rotation it had before its first frame. The spin owns the object's world rotation: each frame
// sets it from `angles`, so other turns of the object do not last.

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace fixbench {

class YawSpin : public fb::Component {
  public:
    static constexpr float kDegreesPerSecond = 100.0f;

    fb::Vec3 angles{0, 0, 0};  // the world Euler angles set every frame; taken from the object at start

    void start() override;
    void update() override;
};

}  // namespace fixbench
