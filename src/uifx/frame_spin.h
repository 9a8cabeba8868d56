#pragma once
// Turns its object about its own axes by fixed degrees every frame, whatever the frame's length.

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace fixbench {

class FrameSpin : public fb::Component {
  public:
    fb::Vec3 degreesPerFrame{0, 0, 0};  // scene: Euler degrees about the object's own axes

    void update() override;
};

}  // namespace fixbench
