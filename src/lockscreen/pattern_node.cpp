/*
 * Keeps a node's selected flag and its look in step, hands presses to the lock under the node's
 * sibling index, and measures its round hit area from its UI rectangle.
 */
#include "lockscreen/pattern_node.h"

#include <algorithm>

#include "lockscreen/pattern_lock.h"
#include "platform/core/log.h"
#include "platform/core/scene_object.h"
#include "platform/ui/ui.h"

namespace fixbench {

void PatternNode::awake() {
    index = object().siblingIndex();
    // Pushes the flag onto the look, so a look left active in the content is hidden from the
    // start.
    setSelected(selected_);
}

void PatternNode::setSelected(bool on) {
    selected_ = on;
    if (fb::SceneObject* look = selectedLook.get()) look->setActive(on);
}

void PatternNode::press() {
    if (selected_ || !fb::expect(lock, "the pattern node's lock")) return;
    lock->addNode(index);
}

fb::Vec2 PatternNode::screenCentre() const {
    auto* rect = object().getComponent<fb::RectTransform>();
    return rect ? rect->screenPosition(false) : fb::Vec2{0, 0};
}

float PatternNode::screenRadius() const {
    auto* rect = object().getComponent<fb::RectTransform>();
    if (!rect) return 0.0f;
    fb::Vec2 c[4];
    rect->screenCorners(c);
    // Half the shorter side: the circle inscribed in the rectangle.
    return 0.5f * std::min(glm::length(c[3] - c[0]), glm::length(c[1] - c[0]));
}

}  // namespace fixbench
