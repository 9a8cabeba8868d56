#pragma once
// A clear pointer catcher inside the settings drop-down's frame, over the screen below the
// switches: a press on it rolls the drop-down up when it is down. Rolled up, it has no area.

#include "platform/core/component.h"
#include "platform/ui/ui.h"

namespace fixbench {

class SettingsCatcher : public fb::Component, public fb::UiPointerTarget {
  public:
    void onUiPointerDown(const fb::UiPointerEvent& event) override;
};

}  // namespace fixbench
