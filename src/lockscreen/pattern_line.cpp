/*
 * Draws the pattern as a chain of bars through the selected nodes and on to the finger. Every late
 * update gathers the points in screen pixels, converts them to this object's local space and lays
 * one bar between each pair. Bars are kept and reused, and those not needed are hidden.
 */
#include "lockscreen/pattern_line.h"

#include <cmath>

#include "lockscreen/pattern_input.h"
#include "lockscreen/pattern_lock.h"
#include "lockscreen/pattern_node.h"
#include "platform/core/engine.h"
#include "platform/core/scene_object.h"
#include "platform/ui/ui.h"

namespace fixbench {

void PatternLine::placeSegment(fb::RectTransform& segment, fb::Vec2 from, fb::Vec2 to, float thickness) {
    const fb::Vec2 d = to - from;
    const float length = glm::length(d);
    // The bar runs half its thickness past both points, so that neighbouring bars meet in round
    // joints; its pivot sits on `from` and the turn is about it.
    const float width = length + thickness;
    segment.anchorMin = segment.anchorMax = {0.5f, 0.5f};
    // Puts the pivot half a thickness in from the bar's end. For length 100 and thickness 20 the
    // width is 120 and the pivot 10/120, about 0.083. Coinciding points give a square with its
    // pivot in the middle.
    segment.pivot = {0.5f * thickness / width, 0.5f};
    segment.sizeDelta = {width, thickness};
    fb::Vec2 centre{0, 0};
    if (fb::SceneObject* parent = segment.object().parent())
        if (auto* rect = parent->getComponent<fb::RectTransform>()) centre = rect->rect().center();
    // The anchors sit at the parent's centre, while `from` is measured in the parent's own space,
    // so the centre is taken off.
    segment.anchoredPosition = from - centre;
    const float degrees = length > 0 ? std::atan2(d.y, d.x) * fb::kRad2Deg : 0.0f;
    segment.object().setLocalRotation(fb::angleAxis(degrees, {0, 0, 1}));
}

void PatternLine::gatherPoints() {
    points_.clear();
    if (PatternLock* l = lock.get())
        for (int index : l->selected)
            if (PatternNode* node = l->nodes[size_t(index)].get()) points_.push_back(node->screenCentre());
    if (PatternInput* in = input.get(); in && in->tracing()) {
        // With no node selected yet, the line starts where the finger went down.
        if (points_.empty()) points_.push_back(in->pressPoint());
        points_.push_back(in->pointer());
    }
}

fb::SceneObject& PatternLine::piece(size_t i) {
    // Adds bars until index i exists, and replaces a bar whose object is gone.
    while (pieces_.size() <= i || !pieces_[i]) {
        fb::SceneObject& o = engine().createObject("Segment", &object());
        o.addComponent<fb::RectTransform>();
        auto& image = o.addComponent<fb::Image>();
        image.raycastTarget = false;  // the nodes under the line keep their point queries
        if (pieces_.size() <= i)
            pieces_.push_back(&o);
        else
            pieces_[i] = &o;
    }
    return *pieces_[i];
}

void PatternLine::lateUpdate() {
    gatherPoints();
    auto* own = object().getComponent<fb::RectTransform>();
    // Three points need two bars. The test keeps the unsigned subtraction from wrapping when there
    // are no points.
    const size_t needed = points_.size() > 1 ? points_.size() - 1 : 0;
    for (size_t i = 0; i < needed; ++i) {
        fb::SceneObject& o = piece(i);
        fb::Vec2 from = points_[i], to = points_[i + 1];
        if (own) {
            // The screen values set above stay in use only when this object has no rect.
            own->screenPointToLocal(points_[i], from);
            own->screenPointToLocal(points_[i + 1], to);
        }
        placeSegment(*o.getComponent<fb::RectTransform>(), from, to, thickness);
        auto* image = o.getComponent<fb::Image>();
        image->color = color;
        image->cornerRadius = thickness * 0.5f;
        o.setActive(true);
    }
    // Bars left from a longer line are hidden and wait for reuse.
    for (size_t i = needed; i < pieces_.size(); ++i)
        if (pieces_[i]) pieces_[i]->setActive(false);
    used_ = needed;
}

// Hides the bars and forgets the points; the bars stay in the list for the next update.
void PatternLine::onDisable() {
    points_.clear();
    for (const fb::Ref<fb::SceneObject>& p : pieces_)
        if (p) p->setActive(false);
    used_ = 0;
}

int PatternLine::segmentCount() const {
    return int(used_);
}

// Hidden spare bars are not reported: an index at or past the used count gives null.
fb::SceneObject* PatternLine::segment(int i) const {
    return i >= 0 && size_t(i) < used_ ? pieces_[size_t(i)].get() : nullptr;
}

}  // namespace fixbench
