#pragma once
// The place where the device is worked on: a swipe that starts on the device turns the device (the
// turntable's first child) towards the swiped orientation, and it stops where it is when the finger
// lifts. Only while turning is allowed (not while a part or the screwdriver is held) and the level
// is not complete. A swipe starts on a collider of the "rotate" layer tagged as the device.

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace fixbench {

// The turn a pointer movement of `delta` pixels asks for over `dt` seconds at `rate`, applied in
// world space before `target`. `sense` is +1 for the turntable, -1 for the opposite sense.
fb::Quat swipedRotation(const fb::Quat& target, fb::Vec2 delta, float rate, float dt, float sense);

class DeviceTurntable : public fb::Component {
  public:
    float turnRate = 100.0f;  // degrees per pixel per second of frame time
    float easing = 0.1f;      // share of the remaining turn covered each frame
    fb::Quat targetRotation{1, 0, 0, 0};
    fb::Vec2 lastPointer{0, 0};
    bool swiping = false;

    void start() override;
    void update() override;

  private:
    void startSwipe();
};

}  // namespace fixbench
