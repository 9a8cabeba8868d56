#pragma once
// How the built-in player does a repair: swipes for the screws, drags for the back cover, the
// damaged and the new component and the adhesive sheet, each to the trigger that takes it.

#include "autoplay/auto_player.h"
#include "platform/core/ref.h"

namespace fb {
class SceneObject;
}

namespace fixbench {

class RepairStrategy : public JobStrategy {
  public:
    bool act(AutoPlayer& player, WorkshopController& level) override;

  private:
    // The phone's parts, taken when the level's phone first shows: later in the level the binned
    // part leaves the phone (for the tray), and the children after it move up one index.
    struct Parts {
        fb::Ref<fb::SceneObject> phone, cover, coverScrews, damaged, fresh, sheet, installTrigger;
    };
    Parts parts_;

    // A screw at or below `holder` that waits for a swipe: swipes it out or in.
    bool swipeReadyScrew(AutoPlayer& player, fb::SceneObject* holder);
    // A part that can be grabbed now (its collider on, its drag not finished) goes to `target`.
    bool dragPart(AutoPlayer& player, fb::SceneObject* part, fb::SceneObject* target);
};

}  // namespace fixbench
