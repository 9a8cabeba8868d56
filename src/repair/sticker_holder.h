#pragma once
// Holder of the sticker and its backing sheet for the sticker step of the spray job.

#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace fb {
class SceneObject;
}

namespace fixbench {

class StickerHolder : public fb::Component {
  public:
    static fb::Ref<StickerHolder> instance;
    fb::Ref<fb::SceneObject> backing;  // scene: the sticker's backing sheet; child 0 is a sprite
    fb::Ref<fb::SceneObject> sticker;  // scene: a text that shows the chosen sticker as an inline sprite

    void start() override { instance = this; }
    void onDestroy() override {
        if (instance.get() == this) instance.reset();
    }
};

}  // namespace fixbench
