#pragma once
// The disassembly scene's pointer driver, on the main camera: a press that hits a grabbable
// object's collider takes it, every frame while the pointer is held the object is fed the
// pointer's ray and where it meets the drag plane (through the object, facing the camera), and the
// release goes to the same object. It rests while the level is complete and while the screwdriver
// turns in a hole.

#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace fb {
class Camera;
}

namespace fixbench {

class Draggable;

class PointerDriver : public fb::Component {
  public:
    void awake() override;
    void update() override;

    bool pressed() const { return pressed_; }
    Draggable* held() const { return held_.get(); }

  private:
    fb::Ref<fb::Camera> camera_;
    fb::Ref<Draggable> held_;
    bool pressed_ = false;
};

}  // namespace fixbench
