#pragma once
// One key of the passcode keyboard. A click types the first character of the key's object name,
// and the dial sounds whether the keyboard takes the press or not. A normal key follows the shift
// state (its label and name become the capital); a functional key keeps its character.

#include <string>

#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/ui/ui.h"

namespace fixbench {

class PasscodeKeyboard;

class KeyboardKey : public fb::Component, public fb::UiPointerTarget {
  public:
    enum class Kind { Functional, Normal };

    std::string chars;        // chars[0]: the key's character in its small form
    fb::Ref<fb::Text> label;  // when not set, the first text among the key's children
    Kind kind = Kind::Normal;

    void awake() override;
    void onDestroy() override;
    void onUiClick(const fb::UiPointerEvent&) override;

    // The shift state changed: small letters, or capitals.
    void showCase(bool small);

  private:
    fb::Ref<PasscodeKeyboard> keyboard_;  // the keyboard it is a key of
};

}  // namespace fixbench
