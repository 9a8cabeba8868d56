#include "uifx/drop_bounce.h"
namespace fixbench {
fb::Ref<DropBounce> DropBounce::instance;
void DropBounce::bounce(fb::SceneObject&) {}
void DropBounce::bounceIfAny(fb::SceneObject* target) {
    if (DropBounce* b = instance.get(); b && target) b->bounce(*target);
}
}  // namespace fixbench
