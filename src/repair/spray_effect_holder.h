#pragma once
// Holder of the spray effect and whether it is running; it does nothing by itself.

#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace fb {
class SceneObject;
}

namespace fixbench {

class SprayEffectHolder : public fb::Component {
  public:
    fb::Ref<fb::SceneObject> sprayEffect;  // scene
    bool sprayOn = false;
};

}  // namespace fixbench
