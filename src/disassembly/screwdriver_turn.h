#pragma once
// The screwdriver turning in a hole: a horizontal swipe that starts on the screwdriver turns the
// hole about its own axis and moves it along it, leftwards up (closing at the top limit), rightwards
// down (opening at the bottom limit). Reaching a limit reports the hole and hands the screwdriver
// back. Enabled only while the screwdriver is in a hole; the pointer driver rests meanwhile.

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"

namespace fb {
class SceneObject;
}

namespace fixbench {

class ScrewHole;

class ScrewdriverTurn : public fb::Component {
  public:
    float turnRate = 5.0f;    // degrees per pixel of sideways movement per second
    float speed = 2.0f;       // the hole's travel along its axis, local units per second
    float maxHeight = 0.3f;   // closed
    float minHeight = -0.3f;  // open
    fb::Vec2 lastPointer{0, 0};
    fb::Vec2 pointerDelta{0, 0};
    float targetHeight = 0;
    fb::Ref<fb::SceneObject> hole;
    fb::Ref<ScrewHole> holeData;
    bool selected = false;  // a press hit the screwdriver once; it stays so
    bool atTop = false, atBottom = false, swipeAllowed = true;

    static constexpr int kSwipeHintAfterDrag = 1;  // the screwdriver's children
    static constexpr int kSwipeHintAfterScrew = 2;

    void update() override;

  private:
    void closed(fb::SceneObject& h);
    void opened(fb::SceneObject& h);
    void handBack();

    // Game time since the pointer last moved sideways. The hole travels for that time on the next
    // sideways move, so a pointer that reports less often than frames are drawn turns as far.
    float sinceSideways_ = 0;
};

}  // namespace fixbench
