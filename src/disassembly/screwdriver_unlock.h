#pragma once
// Shows the screwdriver only once the player has unlocked it: the settings store holds a key named
// after the screwdriver's object. The unlock reveal of the level that introduces the screwdriver
// records that key when its flight ends.

#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace fb {
class SceneObject;
}

namespace fixbench {

class ScrewdriverUnlock : public fb::Component {
  public:
    static fb::Ref<ScrewdriverUnlock> instance;
    fb::Ref<fb::SceneObject> screwdriver;

    // Hides the screwdriver, then shows it again when it is unlocked. A level that needs the
    // screwdriver and does not reveal it itself counts it unlocked (the key may have been lost with
    // a damaged settings file): without it the level could not be finished.
    void start() override;
    bool unlocked() const;
    // Shows the screwdriver when it is unlocked; otherwise changes nothing.
    void showIfUnlocked();
    // Records the unlock and saves it at once.
    void recordUnlock();
};

}  // namespace fixbench
