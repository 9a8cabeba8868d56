#pragma once
// A sprite that appears one second after it is shown and then turns about its own z in steps:
// each step eases by `stepDegrees` over half a second, over and over. Hiding it hides the sprite
// and stops the turn; showing it again starts over.

#include "platform/core/component.h"
#include "platform/tween/fluent.h"

namespace fixbench {

class SteppedTurn : public fb::Component {
  public:
    float stepDegrees = 0.0f;  // scene

    // Asks for `startTurning` one second later.
    void onEnable() override;
    void onDisable() override;

    // Shows the sprite and starts the endless turn from the rotation it has now.
    void startTurning();

  private:
    fb::tw::Tween turn_;
};

}  // namespace fixbench
