#pragma once
// The passcode level's on-screen keyboard: the characters typed in this attempt and the shift
// state. A press counts only while entry is open; a press before that drops whatever was typed.
// Capitals last for one press, accepted or not.
//
// The keys that follow the shift state are this keyboard's own, each registered while it exists:
// a key of an earlier attempt (gone with its scene) is never called.

#include <array>
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/render/assets.h"

namespace fb {
class Image;
}

namespace fixbench {

class KeyboardKey;
class PasscodeLock;

class PasscodeKeyboard : public fb::Component {
  public:
    static fb::Ref<PasscodeKeyboard> instance;  // the keyboard created last

    fb::Ref<PasscodeLock> lock;  // the lock screen that judges what is typed
    std::string typed;
    std::array<fb::SpriteRef, 2> shiftIcons{};  // 0 while small letters are on, 1 while capitals are
    fb::Ref<fb::Image> shiftImage;

    void awake() override;
    void onDestroy() override;

    // The lock screen of the level being played takes this keyboard, which comes into view.
    void attach(PasscodeLock& l);
    void hide();

    // One key press.
    void press(char c);
    // Small letters and capitals swap; bound to the shift key.
    void shift();
    bool smallLetters() const { return smallLetters_; }
    void setSmallLetters(bool small);

    void follow(KeyboardKey& key);
    void unfollow(const KeyboardKey& key);

  private:
    bool smallLetters_ = true;
    std::vector<fb::Ref<KeyboardKey>> followers_;
};

}  // namespace fixbench
