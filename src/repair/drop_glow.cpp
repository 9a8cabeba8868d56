#include "repair/drop_glow.h"

#include <algorithm>

#include "platform/core/engine.h"
#include "platform/render/render_model.h"

namespace fixbench {

std::vector<fb::Ref<DropGlow>> DropGlow::all_;

void DropGlow::awake() {
    // The list is pruned of glows gone with an earlier scene whenever a new one is made.
    std::erase_if(all_, [](const fb::Ref<DropGlow>& g) { return !g; });
    all_.emplace_back(this);
    shown_ = 0;
    apply();
}

void DropGlow::start() {
    apply();
}

void DropGlow::setLit(bool on) {
    lit_ = on;
}

void DropGlow::update() {
    const float target = lit_ ? 1.0f : 0.0f;
    if (shown_ == target) return;
    const float step = fadeSeconds > 0 ? engine().time().deltaTime / fadeSeconds : 1.0f;
    shown_ = shown_ < target ? std::min(target, shown_ + step) : std::max(target, shown_ - step);
    apply();
}

// A target switched off (the bin after its drop, the cover zones when the cover is set aside)
// takes its light with it: no fade is left half-way for its next activation.
void DropGlow::onDisable() {
    lit_ = false;
    shown_ = 0;
    apply();
}

void DropGlow::apply() {
    if (fb::SpriteRenderer* sr = glow.get()) {
        sr->color.a = litAlpha * shown_;
        sr->setEnabled(shown_ > 0);
    }
}

}  // namespace fixbench
