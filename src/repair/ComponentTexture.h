#pragma once
// On every phone: the damaged look of each component, by the phone's child index.

#include <vector>

#include "platform/core/component.h"
#include "platform/render/assets.h"

namespace fixbench {

class ComponentTexture : public fb::Component {
  public:
    std::vector<fb::TextureRef> texturesMobile;  // scene; indexed like the phone's children

    // The current repair's component (phone child ComponentTurn) takes its damaged texture.
    void changeTexture();
};

}  // namespace fixbench
