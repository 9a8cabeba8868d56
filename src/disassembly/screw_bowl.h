#pragma once
// The bowl that keeps the screws taken out of the device. Each unscrewed screw appears in the first
// free place with a bounce; a screw dragged from the bowl onto an empty hole leaves it, and the bowl
// then sends the screwdriver into that hole to screw it in.
//
// The bowl's screws are the level's bowl screws: hidden children of the bowl while available, shown
// children of a place while lying in the bowl, shown children of the bowl while dragged.

#include <vector>

#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace fb {
class SceneObject;
}

namespace fixbench {

class BowlPlace;

class ScrewBowl : public fb::Component {
  public:
    static fb::Ref<ScrewBowl> instance;

    std::vector<fb::Ref<BowlPlace>> places;  // in fill order
    fb::Ref<fb::SceneObject> screwdriver;
    int lastIndex = -1;                   // screws in the bowl, minus one
    fb::Ref<fb::SceneObject> lastIn;      // the screw brought in last
    fb::Ref<fb::SceneObject> picked;      // the screw picked up last
    fb::Ref<fb::SceneObject> pickedFrom;  // the place it was taken from

    void start() override;

    // A screw came out of the device: one more lies in the bowl (none beyond the level's screws).
    void receiveScrew();
    // The screw picked up last went into a hole: it leaves the bowl.
    void screwSeated();
    void pick(fb::SceneObject& screw);
    void drop(fb::SceneObject& screw);
    // The screwdriver flies into `hole` and starts turning there.
    void sendScrewdriverInto(fb::SceneObject& hole);

  private:
    fb::SceneObject* availableScrew() const;
    BowlPlace* emptyPlace() const;
};

}  // namespace fixbench
