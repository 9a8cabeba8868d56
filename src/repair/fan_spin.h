#pragma once
// A fan that spins about its own axes at fixed speeds.

#include "platform/core/component.h"

namespace fixbench {

class FanSpin : public fb::Component {
  public:
    float xSpeed = 0;  // scene: degrees per second
    float ySpeed = 0;  // scene
    float zSpeed = 0;  // scene

    void update() override;
};

}  // namespace fixbench
