/*
 * Builds one tween sequence per bounce: a fall, then hops that shrink in depth and time, then a
 * jump to the local origin that clears the depth left by the last hop.
 */
#include "uifx/drop_bounce.h"

#include "platform/core/scene_object.h"
#include "platform/tween/fluent.h"

namespace fixbench {

using fb::Ease;
namespace tw = fb::tw;

fb::Ref<DropBounce> DropBounce::instance;

void DropBounce::start() {
    instance = this;
}

void DropBounce::onDestroy() {
    if (instance.get() == this) instance.reset();
}

void DropBounce::bounce(fb::SceneObject& target) {
    const float rest = target.localPosition().y;
    float time = seconds;
    float depth = 2.0f * height;
    // Linked to the target: a bounce ends with what it moves, never with this component.
    tw::Sequence drop = tw::sequence().link(target);
    drop.append(tw::localMoveY(target, rest - depth, time).ease(Ease::InQuad));
    // With the defaults the first fall is 2 deep in 0.5 s; the hops are 0.6 deep at 0.2 s each
    // way, then 0.18 deep at 0.08 s each way.
    for (int i = 0; i < count; ++i) {
        time *= 0.4f;
        depth *= 0.3f;
        drop.append(tw::localMoveY(target, rest, time));
        drop.append(tw::localMoveY(target, rest - depth, time).ease(Ease::InQuad));
    }
    drop.onComplete([landed = fb::Ref<fb::SceneObject>(target)] {
        if (landed) landed->setLocalPosition({0, 0, 0});
    });
}

void DropBounce::bounceIfAny(fb::SceneObject* target) {
    if (target && instance) instance->bounce(*target);
}

}  // namespace fixbench
