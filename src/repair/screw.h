#pragma once
// A screw of the phone in a repair level: swiped right anywhere on the screen to come out, left to
// go back in. Cover screws are tagged "Cover"; component screws carry any other tag.

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"

namespace fixbench {

class screw : public fb::Component {
  public:
    fb::Vec3 screwRotation{0, 0, 0};     // scene
    fb::Vec3 screwMovePos{0, 0, 0};      // scene
    fb::Vec3 screwBackMovePos{0, 0, 0};  // scene
    float animationDuration = 1.0f;
    bool isOpen = false;  // scene
    bool isScrewRemoving = false;
};

}  // namespace fixbench
