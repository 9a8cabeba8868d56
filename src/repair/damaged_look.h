#pragma once
// On every phone: the damaged look of each component, by the phone's child index.

#include <vector>

#include "platform/core/component.h"
#include "platform/render/assets.h"

namespace fixbench {

class DamagedLook : public fb::Component {
  public:
    std::vector<fb::TextureRef> damagedTextures;  // scene; indexed like the phone's children

    // The current repair's component (phone child RunState::repairComponent) takes its damaged
    // texture.
    void showDamage();
};

}  // namespace fixbench
