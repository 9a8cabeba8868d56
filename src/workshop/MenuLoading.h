#pragma once
// Keeps the ads object and the sound player of its scene alive across scene loads.

#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace fb {
class SceneObject;
}

namespace fixbench {

class MenuLoading : public fb::Component {
  public:
    fb::Ref<fb::SceneObject> Ads;           // scene
    fb::Ref<fb::SceneObject> MusicManager;  // scene
    void start() override;
};

}  // namespace fixbench
