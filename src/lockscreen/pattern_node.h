#pragma once
// One node of the pattern lock's grid: a round UI graphic whose rectangle is its hit area. Its
// index is its place among its siblings, so the grid's children must be its nodes and nothing
// else, in index order. While selected it shows its selected look (content: a filled ring over the
// idle one).

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"

namespace fb {
class SceneObject;
}

namespace fixbench {

class PatternLock;

class PatternNode : public fb::Component {
  public:
    // Set when the node is created, before its first frame.
    int index = -1;
    fb::Ref<PatternLock> lock;
    // Shown while the node is selected.
    fb::Ref<fb::SceneObject> selectedLook;

    bool selected() const { return selected_; }
    // Called by the lock, which owns the selection; the look follows at once.
    void setSelected(bool on);
    // A press on the node: selects it through its lock unless it is selected already.
    void press();

    // The centre and the radius of its round hit area, in screen pixels.
    fb::Vec2 screenCentre() const;
    float screenRadius() const;

    void awake() override;

  private:
    bool selected_ = false;
};

}  // namespace fixbench
