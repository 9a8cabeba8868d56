#pragma once
// The finger on the pattern lock's grid. It sits on the grid object, whose own graphic takes every
// press inside the grid (the nodes' graphics lie on it and have no handler of their own), so the
// whole press, its drags and its release come here.
//
// - The press point selects the node under it, by the UI's point query.
// - While the finger is held, every node its path comes within the radius of is selected, in the
//   order the path reaches them; the path is the segment between two pointer reports, so a fast
//   finger does not jump over a node.
// - A press that travels farther than `kStrokeDistance` is a stroke: its release judges whatever is
//   selected. A press that does not is a tap: its node (if any) joins the selection and waits for
//   the next tap or stroke. So a pattern can be tapped node by node as well as drawn in one go.
// - Once a judgement happens during a press (the selection reached the pattern's length), the
//   press is spent: what it crosses afterwards selects nothing, and the next press starts anew.

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"
#include "platform/ui/ui.h"

namespace fixbench {

class PatternLock;
class PatternNode;

class PatternInput : public fb::Component, public fb::UiPointerTarget {
  public:
    // Reference-canvas pixels between the press point and the farthest point of a press that
    // make it a stroke.
    static constexpr float kStrokeDistance = 40.0f;

    fb::Ref<PatternLock> lock;

    // A press on the grid is held and not yet judged.
    bool tracing() const { return tracing_; }
    // Where that press began, and where the finger is now (screen pixels).
    fb::Vec2 pressPoint() const { return press_; }
    fb::Vec2 pointer() const { return pointer_; }

    void onUiPointerDown(const fb::UiPointerEvent& event) override;
    void onUiDrag(const fb::UiPointerEvent& event) override;
    void onUiPointerUp(const fb::UiPointerEvent& event) override;
    // A grid hidden during a press forgets the press.
    void onDisable() override { tracing_ = false; }

  private:
    // The node under the point, by the UI's raycast, or null.
    PatternNode* nodeAt(fb::Vec2 screenPoint) const;
    // Selects the unselected nodes the segment comes within the radius of, nearest along it first.
    void cross(fb::Vec2 from, fb::Vec2 to);
    // Presses the node; a judgement it brings on spends the press.
    void select(PatternNode& node);
    void moveTo(fb::Vec2 screenPoint);

    bool tracing_ = false;
    bool stroke_ = false;
    fb::Vec2 press_{0, 0};
    fb::Vec2 pointer_{0, 0};
};

}  // namespace fixbench
