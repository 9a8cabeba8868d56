#pragma once
// One place in the screw bowl and the screw lying there.

#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace fb {
class SceneObject;
}

namespace fixbench {

class BowlPlace : public fb::Component {
  public:
    bool occupied = false;
    fb::Ref<fb::SceneObject> screw;
};

}  // namespace fixbench
