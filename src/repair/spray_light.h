#pragma once
// A hand-held spray light: it follows the pointer while held, spraying, and springs back to its
// rest point when let go.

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
    float grabDepth = 0;                 // screen depth at the press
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
