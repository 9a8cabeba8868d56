/*
 * Each call to act does one thing at most, either reading the code or tapping one key, and returns
 * true if it did; false means that there is nothing to do for now. The code, the count of tapped
 * keys and the choice to mistype are kept between calls. A change in the engine's scene load count
 * drops the first two, so that the new lock screen is read afresh.
 */
#include "autoplay/passcode_strategy.h"

#include "lockscreen/passcode_keyboard.h"
#include "lockscreen/passcode_lock.h"
#include "platform/core/engine.h"
#include "platform/core/scene_object.h"
#include "platform/ui/ui.h"
#include "workshop/workshop_controller.h"

namespace fixbench {

namespace {

bool shown(const fb::Text* t) {
    return t && t->object().activeInHierarchy();
}

// The key of the keyboard that types `c`: keys are named after what they type.
fb::SceneObject* keyFor(PasscodeKeyboard& keyboard, char c) {
    const std::string name(1, c);
    fb::SceneObject& root = keyboard.object();
    for (int i = 0; i < root.childCount(); ++i)
        if (fb::SceneObject* key = root.child(i); key->name() == name) return key;
    return nullptr;
}

}  // namespace

std::string PasscodeStrategy::wrongCode(const std::string& code) {
    std::string wrong = code;
    // A last digit of 9 wraps to 0 and another digit goes up by one, so 1239 gives 1230 and 1234
    // gives 1235. The length stays the same; an empty code stays empty.
    if (!wrong.empty()) wrong.back() = wrong.back() == '9' ? '0' : char(wrong.back() + 1);
    return wrong;
}

bool PasscodeStrategy::act(AutoPlayer& player, WorkshopController& level) {
    PasscodeLock* lock = level.phone ? level.phone->getComponentInChildren<PasscodeLock>() : nullptr;
    if (!lock) return false;
    const uint64_t scene = player.engine().sceneLoadCount();
    if (scene != scene_) {
        // mistyped_ is left as it is, so that the wrong attempt is not made again after the
        // reload.
        scene_ = scene;
        code_.clear();
        typed_ = 0;
    }
    if (lock->stage() != PasscodeLock::Stage::ShowingCode && lock->stage() != PasscodeLock::Stage::EntryOpen)
        return false;
    // The code as the lock screen shows it, before the countdown takes it away.
    if (code_.empty()) {
        fb::Text* codeText = lock->codeText.get();
        if (!shown(codeText) || codeText->text.size() != size_t(PasscodeLock::kDigits)) return false;
        code_ = codeText->text;
        typingWrong_ = mistypeOnce && !mistyped_;
        player.note(typingWrong_ ? "read the code (and will get it wrong)" : "read the code");
        player.wait(0.2);
        return true;
    }
    // The keys take presses once the countdown has gone.
    if (shown(lock->countdownText.get())) return false;
    PasscodeKeyboard* keyboard = lock->keyboard.get();
    if (!keyboard || !keyboard->object().activeInHierarchy()) return false;
    const std::string entry = typingWrong_ ? wrongCode(code_) : code_;
    if (typed_ >= entry.size()) return false;
    // typed_ moves on after a successful tap, so a key that could not be tapped is tried again on
    // the next call.
    if (!player.tapUi(keyFor(*keyboard, entry[typed_]))) return false;
    if (++typed_ == entry.size() && typingWrong_) mistyped_ = true;
    return true;
}

}  // namespace fixbench
