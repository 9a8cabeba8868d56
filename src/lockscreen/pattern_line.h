#pragma once
// The rubber-band line of the pattern lock, drawn as UI: from the first selected node through the
// selected nodes in their order, and on to the finger while the press is held. Before the press
// reaches a node the line starts at the press point. It is rebuilt from the lock's selection and
// the input's press after every frame's input, so it clears whenever the selection does (after
// each judgement) and a second attempt starts with a fresh line.
//
// Each piece is a thin image of its own, a child of this object, turned about its left end's
// pivot: the UI draws a rectangle's rotation, so a segment between any two points is one image.
// The pieces are made on first need and kept; those not in use are inactive.

#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"

namespace fb {
class RectTransform;
class SceneObject;
}  // namespace fb

namespace fixbench {

class PatternLock;
class PatternInput;

class PatternLine : public fb::Component {
  public:
    fb::Ref<PatternLock> lock;
    fb::Ref<PatternInput> input;
    fb::Color color = fb::Color::white();
    float thickness = 24.0f;  // in this object's local units (reference pixels on a screen canvas)

    // The line's points in screen pixels, as drawn after the last frame; empty when there is no
    // line.
    const std::vector<fb::Vec2>& points() const { return points_; }
    // The pieces in use, one per pair of neighbouring points.
    int segmentCount() const;
    fb::SceneObject* segment(int i) const;

    // Lays `segment` (whose parent's rectangle holds both points, in that parent's local space)
    // out as a bar from `from` to `to` with round ends `thickness` wide.
    static void placeSegment(fb::RectTransform& segment, fb::Vec2 from, fb::Vec2 to, float thickness);

    void lateUpdate() override;
    void onDisable() override;

  private:
    void gatherPoints();
    fb::SceneObject& piece(size_t i);

    std::vector<fb::Vec2> points_;
    std::vector<fb::Ref<fb::SceneObject>> pieces_;
    size_t used_ = 0;
};

}  // namespace fixbench
