#pragma once
// How the built-in player does the spray, cleaning and protector jobs: it rubs each hand tool over
// the phone until its bar is full, swipes the screen protector off and on, scrubs the dirt layers
// away, and for the spray job picks a colour, sprays the cover, presses Done and picks a sticker
// for the laser.

#include "autoplay/auto_player.h"
#include "platform/core/ref.h"

namespace fb {
class SceneObject;
}

namespace fixbench {

class HandTool;
class ScrubSurface;
class PhoneCustomisation;

class CosmeticStrategy : public JobStrategy {
  public:
    bool act(AutoPlayer& player, WorkshopController& level) override;

  private:
    bool workHandTool(AutoPlayer& player, WorkshopController& level);
    bool scrub(AutoPlayer& player, WorkshopController& level);
    bool swipeProtector(AutoPlayer& player);
    bool customise(AutoPlayer& player, WorkshopController& level, PhoneCustomisation& paint);
    bool usePicker(AutoPlayer& player, PhoneCustomisation& paint);

    // The spray job's steps that happen once per level.
    fb::Ref<fb::SceneObject> phone_;
    int swatchTaps_ = 0;
    int pickerStep_ = 0;
    int sprayPasses_ = 0;
};

}  // namespace fixbench
