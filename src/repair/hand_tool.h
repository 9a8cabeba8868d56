#pragma once
// A hand tool of the rack. The tool sequence enables it and hands it the phone's body as `cover`
// when the tool is called to the phone; the tool's own work on the phone is not built yet, so a
// called tool only waits at the presentation point.

#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace fb {
class SceneObject;
}

namespace fixbench {

class HandTool : public fb::Component {
  public:
    fb::Ref<fb::SceneObject> cover;  // phone child 0, given by the tool sequence
};

}  // namespace fixbench
