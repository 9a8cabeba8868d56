#include "platform/render/ui_batch_plan.h"

#include <glm/common.hpp>

namespace fb {

namespace {

bool overlaps(Vec2 aMin, Vec2 aMax, Vec2 bMin, Vec2 bMax) {
    const float m = UiBatchPlan::kMargin;
    return aMin.x < bMax.x + m && bMin.x < aMax.x + m && aMin.y < bMax.y + m && bMin.y < aMax.y + m;
}

}  // namespace

bool UiBatchPlan::overlapsRunOf(size_t batch, Vec2 min, Vec2 max) const {
    const Batch& b = batches_[batch];
    if (!overlaps(b.min, b.max, min, max)) return false;
    for (const PlacedRun& r : runs_)
        if (r.batch == batch && overlaps(r.min, r.max, min, max)) return true;
    return false;
}

size_t UiBatchPlan::place(const Key& key, Vec2 min, Vec2 max, size_t vertices) {
    // Back from the last batch: the run may pass every batch it does not overlap, and joins the
    // first of its kind with room. One it overlaps is drawn before it, as in the drawing order.
    for (size_t i = batches_.size(); i-- > 0;) {
        Batch& b = batches_[i];
        if (b.key == key && b.vertices + vertices <= kMaxVertices) {
            b.min = glm::min(b.min, min);
            b.max = glm::max(b.max, max);
            b.vertices += vertices;
            runs_.push_back({i, min, max});
            return i;
        }
        if (overlapsRunOf(i, min, max)) break;
    }
    batches_.push_back({key, min, max, vertices});
    runs_.push_back({batches_.size() - 1, min, max});
    return batches_.size() - 1;
}

}  // namespace fb
