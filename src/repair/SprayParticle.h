#pragma once
// Holder of the spray effect and whether it is running; it does nothing by itself.

#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace fb {
class SceneObject;
}

namespace fixbench {

class SprayParticle : public fb::Component {
  public:
    fb::Ref<fb::SceneObject> PS_Spray;  // scene
    bool isPS_Active = false;
};

}  // namespace fixbench
