/*
 * Turns a click on a key into a character for its keyboard and swaps the key's case on shift. The
 * object's name carries the character, so label and name are changed together.
 */
#include "lockscreen/keyboard_key.h"

#include <cctype>

#include "game/sound_player.h"
#include "lockscreen/passcode_keyboard.h"
#include "platform/core/log.h"
#include "platform/core/scene_object.h"

namespace fixbench {

void KeyboardKey::awake() {
    if (!label) label = object().getComponentInChildren<fb::Text>(true);
    if (chars.empty()) return;
    const std::string small(1, chars[0]);
    if (fb::Text* t = label.get()) t->text = small;
    object().setName(small);
    // The keyboard this key belongs to, not whichever was made last.
    for (fb::SceneObject* o = object().parent(); o && !keyboard_; o = o->parent())
        keyboard_ = o->getComponent<PasscodeKeyboard>();
    PasscodeKeyboard* k = keyboard_.get();
    // The keyboard is looked up before this test, so a functional key knows its keyboard too but
    // does not follow the shift.
    if (kind != Kind::Normal || !k) return;
    k->follow(*this);
    // A key that appears while capitals are on has missed the change and catches up here.
    if (!k->smallLetters()) showCase(false);
}

void KeyboardKey::onDestroy() {
    if (PasscodeKeyboard* k = keyboard_.get()) k->unfollow(*this);
}

void KeyboardKey::onUiClick(const fb::UiPointerEvent&) {
    const std::string& name = object().name();
    if (!name.empty())
        if (PasscodeKeyboard* k = keyboard_ ? keyboard_.get() : PasscodeKeyboard::instance.get())
            k->press(name[0]);
    playSound(Sound::KeyDial);
}

void KeyboardKey::showCase(bool small) {
    if (chars.empty()) return;
    // The cast matters because toupper is undefined for negative values. 'a' becomes 'A'; '7'
    // stays '7'.
    const char c = small ? chars[0] : char(std::toupper(static_cast<unsigned char>(chars[0])));
    const std::string text(1, c);
    if (fb::Text* t = label.get()) t->text = text;
    object().setName(text);
}

}  // namespace fixbench
