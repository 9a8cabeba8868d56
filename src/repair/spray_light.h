#pragma once
// A hand-held sprayer (the spray-paint can): held, it turns to its spraying pose, sprays and rides
// under the finger at a fixed height above where it was picked up; let go, it stops and springs
// back to its rest point.
//
// The finger's point is where the pointer's ray meets the horizontal plane at that height, so the
// sprayer stays under the finger whatever the camera's tilt (a point at the press's screen depth
// would sink into the bench as the finger moves towards the camera).

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"

namespace fb {
class SceneObject;
}

namespace fixbench {

class SprayLight : public fb::Component {
  public:
    fb::Ref<fb::SceneObject> restPoint;  // scene: the rest point
    fb::Vec3 restEuler{0, 0, 0};         // Euler angles at start
    fb::Vec3 heldEuler{2, 90, -68};      // scene: the spraying pose, nozzle towards the work
    float grabDepth = 0;                 // screen depth at the press
    float heldHeight = 0;                // the height it rides at while held
    bool held = false;
    fb::Ref<fb::SceneObject> sprayEffect;  // scene: the spray particle effect

    void start() override;
    void onPointerDown() override;
    void onPointerDrag() override;
    void onPointerUp() override;

    // End of the spring-back turn; nothing to do there.
    void springBackDone() {}
};

}  // namespace fixbench
