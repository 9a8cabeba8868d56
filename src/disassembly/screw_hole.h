#pragma once
// A screw hole of a guided level's device. Its piece says whether a screw is in it; this component
// holds where the device turns while the hole is worked, and the limit flags of the last swipe.
// Children: 0 the highlight while the screwdriver is over it, 1 the highlight while a bowl screw is
// over it, 2 the screw seated in it (shown exactly while there is one).

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace fixbench {

class ScrewHole : public fb::Component {
  public:
    static constexpr int kDriverHighlight = 0;
    static constexpr int kScrewHighlight = 1;
    static constexpr int kSeatedScrew = 2;

    fb::Vec3 devicePosition{0, 0, 0};  // the device's local position while this hole is worked
    fb::Quat deviceRotation{1, 0, 0, 0};
    bool reachedOpen = false;  // the last swipe reached the opening limit on this hole
    bool reachedClosed = false;
};

}  // namespace fixbench
