#pragma once
// Gives its object's mesh its own colour, on an instance of the material so that objects sharing
// the material keep theirs.

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace fixbench {

class MaterialInstancer : public fb::Component {
  public:
    fb::Color color = fb::Color::white();  // scene

    void start() override;
};

}  // namespace fixbench
