#include "disassembly/tutorial_highlight.h"

#include "platform/core/log.h"
#include "platform/core/scene_object.h"
#include "platform/tween/fluent.h"

namespace fixbench {

namespace tw = fb::tw;

void TutorialHighlight::awake() {
    auto* renderer = object().getComponent<fb::MeshRenderer>();
    if (!fb::expect(renderer, "the highlighted object's renderer")) return;
    renderer->material(0).color = kRest;  // makes the object's own instance
    material_ = renderer->sharedMaterial(0);
}

void TutorialHighlight::play() {
    if (!material_) return;
    // Linked to this highlight: the pulse ends with the object it belongs to.
    tw::color(material_, kPulse, 1.0f)
        .delay(2.0f)
        .loops(-1, fb::LoopType::Yoyo)
        .ease(fb::Ease::InOutSine)
        .link(*this);
}

void TutorialHighlight::stop() {
    if (!material_) return;
    tw::kill(material_);
    material_->color = kRest;
}

}  // namespace fixbench
