#include "content/part_hints.h"

#include <cmath>

#include "game/comfort.h"
#include "platform/core/engine.h"
#include "platform/render/render_model.h"
#include "repair/screw.h"

namespace content {

void SwipeHint::awake() {
    rest_ = object().localPosition();
}

void SwipeHint::onEnable() {
    phase_ = 0.0f;
    face();
}

void SwipeHint::face() {
    // A screw that is out goes back in with a left swipe; one that is in comes out with a right one.
    const fb::SceneObject* parent = object().parent();
    const auto* s = parent ? parent->getComponent<fixbench::Screw>() : nullptr;
    direction_ = s && s->isOut ? -1.0f : 1.0f;
    if (auto* sprite = object().getComponent<fb::SpriteRenderer>()) sprite->flipX = direction_ < 0;
}

void SwipeHint::update() {
    face();
    phase_ += engine().time().deltaTime * speed;
    const float glide = 0.5f - 0.5f * std::cos(phase_);
    // The rest place sits on the side the swipe goes to, so the arrow leaves from the screw.
    object().setLocalPosition({rest_.x * direction_ + direction_ * travel * glide, rest_.y, rest_.z});
}

void Bob::awake() {
    rest_ = object().localPosition();
    time_ = phase;
}

void Bob::update() {
    if (fixbench::Comfort::reducedMotion) {
        object().setLocalPosition(rest_);
        return;
    }
    time_ += engine().time().deltaTime * speed;
    object().setLocalPosition(rest_ + amplitude * std::sin(time_));
}

void Spin::update() {
    if (fixbench::Comfort::reducedMotion) return;
    object().rotate(fb::Vec3{0, 0, degreesPerSecond * engine().time().deltaTime});
}

}  // namespace content
