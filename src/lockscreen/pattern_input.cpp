/*
 * Turns pointer reports into node selections on the pattern lock. A press selects the node under
 * it, each move tests the segment from the last pointer position, and the release judges a stroke.
 * The tracing flag decides whether movement may still select.
 */
#include "lockscreen/pattern_input.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "lockscreen/pattern_lock.h"
#include "lockscreen/pattern_node.h"
#include "platform/core/engine.h"
#include "platform/core/scene_object.h"

namespace fixbench {

namespace {

// The first point of segment `from`-`to` (as a fraction of it) within `radius` of `centre`, or a
// negative number when the segment stays outside.
float entryAlong(fb::Vec2 from, fb::Vec2 to, fb::Vec2 centre, float radius) {
    // Solves |f + t·d| = radius for the smaller t. From (0,0) to (100,0) with centre (50,0) and
    // radius 10, c is 2400, b is -5000 and t is 0.4.
    const fb::Vec2 d = to - from, f = from - centre;
    const float c = glm::dot(f, f) - radius * radius;
    if (c <= 0) return 0.0f;  // starts inside
    const float a = glm::dot(d, d);
    // A finger that has not moved gives no direction, and a would be a zero divisor below.
    if (a <= 0) return -1.0f;
    const float b = glm::dot(f, d);
    const float disc = b * b - a * c;
    if (b >= 0 || disc < 0) return -1.0f;  // moving away, or passing by
    const float t = (-b - std::sqrt(disc)) / a;
    return t <= 1.0f ? t : -1.0f;
}

}  // namespace

PatternNode* PatternInput::nodeAt(fb::Vec2 screenPoint) const {
    // The hit may be a node's own graphic or one drawn inside it; the grid itself is no node.
    for (fb::SceneObject* o = engine().ui().raycast(screenPoint); o && o != &object(); o = o->parent())
        if (auto* node = o->getComponent<PatternNode>()) return node->isActiveAndEnabled() ? node : nullptr;
    return nullptr;
}

void PatternInput::select(PatternNode& node) {
    if (!lock) return;
    // The judgement count is compared because pressing the node may bring on a judgement inside
    // the lock.
    const int before = lock->judgements();
    node.press();
    if (lock->judgements() != before) tracing_ = false;
}

void PatternInput::cross(fb::Vec2 from, fb::Vec2 to) {
    if (!lock) return;
    struct Crossing {
        float along;
        PatternNode* node;
    };
    // Gathered in full before any node is pressed, since the grid's order need not be the path's.
    std::vector<Crossing> crossed;
    for (const fb::Ref<PatternNode>& ref : lock->nodes) {
        PatternNode* node = ref.get();
        if (!node || node->selected() || !node->isActiveAndEnabled()) continue;
        const float along = entryAlong(from, to, node->screenCentre(), node->screenRadius());
        if (along >= 0) crossed.push_back({along, node});
    }
    // Nodes that tie, such as two whose radius the segment starts in, keep the grid's order.
    std::stable_sort(crossed.begin(), crossed.end(),
                     [](const Crossing& a, const Crossing& b) { return a.along < b.along; });
    for (const Crossing& c : crossed) {
        // Checked for each node, because the previous selection may have spent the press.
        if (!tracing_) return;
        select(*c.node);
    }
}

void PatternInput::moveTo(fb::Vec2 screenPoint) {
    // Must run before pointer_ is overwritten, as the old position is the segment's start.
    if (tracing_) cross(pointer_, screenPoint);
    pointer_ = screenPoint;
    const fb::Vec2 travelled =
        fb::screenToCanvas(engine(), screenPoint) - fb::screenToCanvas(engine(), press_);
    // Only ever set here, so a finger that returns to its press point still ends a stroke.
    if (glm::length(travelled) > kStrokeDistance) stroke_ = true;
}

void PatternInput::onUiPointerDown(const fb::UiPointerEvent& event) {
    press_ = pointer_ = event.position;
    // Set before the node is selected, since that selection may already spend the press.
    tracing_ = true;
    stroke_ = false;
    if (PatternNode* node = nodeAt(event.position)) select(*node);
}

void PatternInput::onUiDrag(const fb::UiPointerEvent& event) {
    moveTo(event.position);
}

void PatternInput::onUiPointerUp(const fb::UiPointerEvent& event) {
    // The stretch since the last drag report can still cross nodes, so it is handled before
    // judging.
    moveTo(event.position);
    tracing_ = false;
    if (stroke_ && lock && !lock->selected.empty()) lock->judge();
}

}  // namespace fixbench
