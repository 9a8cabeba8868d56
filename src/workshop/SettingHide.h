#pragma once
// A pointer catcher on a UI element behind the HUD: a press on it rolls the drop-down settings
// panel up when it is down.

#include "platform/core/component.h"
#include "platform/ui/ui.h"

namespace fixbench {

class SettingHide : public fb::Component, public fb::UiPointerTarget {
  public:
    void onUiPointerDown(const fb::UiPointerEvent& event) override;
};

}  // namespace fixbench
