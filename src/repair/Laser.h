#pragma once
// Holder of the sticker and its backing sheet for the sticker step of the spray job.

#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace fb {
class SceneObject;
}

namespace fixbench {

class Laser : public fb::Component {
  public:
    static fb::Ref<Laser> instance;
    fb::Ref<fb::SceneObject> sheet;    // scene; child 0 is a sprite
    fb::Ref<fb::SceneObject> Sticker;  // scene; a text that shows an inline sprite

    void start() override { instance = this; }
    void onDestroy() override {
        if (instance.get() == this) instance.reset();
    }
};

}  // namespace fixbench
