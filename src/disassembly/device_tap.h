#pragma once
// The device's resting place: a tap on it moves the device onto the turntable, where it is turned
// and worked on, and a second tap takes it back. Parts snap, bowl screws and the screwdriver seek
// holes only while the device is on the turntable.

#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/tween/fluent.h"

namespace fb {
class SceneObject;
}

namespace fixbench {

class DeviceTap : public fb::Component {
  public:
    fb::Ref<fb::SceneObject> device;
    fb::Ref<fb::SceneObject> turntable;
    bool onTurntable = false;

    void onPointerDown() override;
    void switchPlace();

  private:
    void resetPose();
    fb::tw::Tween turn_;
};

}  // namespace fixbench
