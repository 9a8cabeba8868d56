#pragma once
// A drop-and-bounce of a transform that has just been released into place: it drops below its
// height, bounces back twice with ever smaller hops and comes to rest at its local origin, which
// is where the movers and the screw bowl put what they release. Callers reach the scene's one
// bounce through `instance`.

#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace fb {
class SceneObject;
}

namespace fixbench {

class DropBounce : public fb::Component {
  public:
    // The scene's bounce; set before its first frame.
    static fb::Ref<DropBounce> instance;

    float height = 1.0f;   // half the first drop
    float seconds = 0.5f;  // time of the first drop; each hop takes 0.4 of the one before
    int count = 2;         // hops after the first drop

    void start() override;
    void onDestroy() override;

    // Runs to the end; a second bounce of the same transform started meanwhile runs alongside.
    void bounce(fb::SceneObject& target);
    // Bounces `target` through the scene's bounce when there is one (and a target).
    static void bounceIfAny(fb::SceneObject* target);
};

}  // namespace fixbench
