#pragma once
// Turns its own object toward the swiped orientation on any swipe anywhere on the screen, and keeps
// easing there after the finger lifts; the opposite sense to the device turntable's.

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace fixbench {

class SwipeSpin : public fb::Component {
  public:
    float turnRate = 100.0f;
    float easing = 0.1f;
    fb::Quat targetRotation{1, 0, 0, 0};
    fb::Vec2 lastPointer{0, 0};
    bool swiping = false;

    void start() override;
    void update() override;
};

}  // namespace fixbench
