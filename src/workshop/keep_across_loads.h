#pragma once
// Keeps the ads object and the sound player of its scene alive across scene loads, for a scene
// that holds them itself instead of making them from templates.

#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace fb {
class SceneObject;
}

namespace fixbench {

class KeepAcrossLoads : public fb::Component {
  public:
    fb::Ref<fb::SceneObject> adsObject;    // scene
    fb::Ref<fb::SceneObject> soundPlayer;  // scene
    void start() override;
};

}  // namespace fixbench
