/*
 * Collects the typed characters, hands each accepted press to the lock and keeps its keys in step
 * with the shift state. Keys register themselves through follow and leave through unfollow.
 */
#include "lockscreen/passcode_keyboard.h"

#include <algorithm>

#include "game/run_state.h"
#include "lockscreen/keyboard_key.h"
#include "lockscreen/passcode_lock.h"
#include "platform/core/scene_object.h"
#include "platform/ui/ui.h"

namespace fixbench {

fb::Ref<PasscodeKeyboard> PasscodeKeyboard::instance;

void PasscodeKeyboard::awake() {
    instance = this;
}

void PasscodeKeyboard::onDestroy() {
    followers_.clear();
}

void PasscodeKeyboard::attach(PasscodeLock& l) {
    lock = &l;
    typed.clear();
    object().setActive(true);
}

void PasscodeKeyboard::hide() {
    object().setActive(false);
}

void PasscodeKeyboard::press(char c) {
    if (RunState::passcodeKeysOpen) {
        ++RunState::passcodeKeysPressed;
        typed.push_back(c);
        // The count and the text must both be updated first: the lock reads the count at once and,
        // at the fourth key, compares the text.
        if (PasscodeLock* l = lock.get()) l->keyAccepted();
    } else {
        typed.clear();
    }
    // Runs after the character is stored, so a capital is typed before the keys turn small again.
    if (!smallLetters_) shift();
}

void PasscodeKeyboard::shift() {
    setSmallLetters(!smallLetters_);
    if (fb::Image* img = shiftImage.get()) img->sprite = shiftIcons[smallLetters_ ? 0 : 1];
}

void PasscodeKeyboard::setSmallLetters(bool small) {
    smallLetters_ = small;
    // Drops the references whose keys no longer exist before the rest are told.
    std::erase_if(followers_, [](const fb::Ref<KeyboardKey>& k) { return !k; });
    // A key may leave the list while it hears of the change; walk a copy.
    const std::vector<fb::Ref<KeyboardKey>> keys = followers_;
    for (const auto& k : keys)
        if (KeyboardKey* key = k.get()) key->showCase(small);
}

void PasscodeKeyboard::follow(KeyboardKey& key) {
    // A key already registered is not added twice.
    for (const auto& k : followers_)
        if (k.get() == &key) return;
    followers_.emplace_back(&key);
}

void PasscodeKeyboard::unfollow(const KeyboardKey& key) {
    std::erase_if(followers_, [&](const fb::Ref<KeyboardKey>& k) { return !k || k.get() == &key; });
}

}  // namespace fixbench
