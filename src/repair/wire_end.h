#pragma once
// The draggable end of a wire: it follows the pointer and stays connected once dropped on its
// socket; dropped anywhere else it jumps back at once to where it was picked up.

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"

namespace fb {
class SceneObject;
class Collider;
}  // namespace fb

namespace fixbench {

class WireEnd : public fb::Component {
  public:
    bool dragging = false;
    float grabDistance = 0;        // camera to wire end at the press, used as the pointer's depth
    fb::Vec3 grabOffset{0, 0, 0};  // wire end minus the pointer's world point, at the press
    fb::Vec3 pressPosition{0, 0, 0};
    bool connected = false;           // the wire end reached its socket
    fb::Ref<fb::SceneObject> socket;  // scene

    void onPointerDown() override;
    void onPointerUp() override;
    void update() override;
    void onTriggerEnter(fb::Collider& other) override;

  private:
    fb::Vec3 pointerWorld() const;
};

}  // namespace fixbench
