#pragma once
// A scrubbing tool of the cleaning job (rack places 8 and 9). The phone's screen carries two dirt
// layers, each a scratch-off surface; the first tool takes off the first layer, the second tool
// the second. While the tool is held the surface is erased under the finger and the progress bar
// shows the erased fraction; when the layer is practically gone the tool goes back, the layer's
// last remains fade out, and the next layer (or the end of the level) follows.

#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace fb {
class SceneObject;
}

namespace fixbench {

class ScrubSurface : public fb::Component {
  public:
    fb::Ref<fb::SceneObject> layer;  // the dirt layer this tool takes off, taken at its start
    bool done = false;               // its layer is off: the tool takes no more presses
};

}  // namespace fixbench
