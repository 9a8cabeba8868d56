/*
 * Runs one passcode attempt: start draws a code and begins the countdown, the countdown opens
 * entry, and the keyboard reports each accepted key until the last digit is judged. The open flag
 * and the press count are shared with the keyboard through RunState, so both sides must agree on
 * when they change.
 */
#include "lockscreen/passcode_lock.h"

#include "game/object_tools.h"
#include "game/run_state.h"
#include "game/sound_player.h"
#include "lockscreen/passcode_keyboard.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/scene_object.h"
#include "platform/render/camera.h"
#include "platform/services/services.h"
#include "platform/ui/ui.h"
#include "workshop/level_completion.h"
#include "workshop/workshop_controller.h"

namespace fixbench {

void PasscodeLock::start() {
    // These statics outlive the scene, so an earlier attempt's values are replaced before the
    // countdown begins.
    RunState::passcodeKeysOpen = false;
    RunState::passcodeKeysPressed = 0;
    if (!level)
        if (fb::Camera* cam = fb::Camera::main()) level = cam->object().getComponent<WorkshopController>();
    if (!keyboard) keyboard = engine().findObjectOfType<PasscodeKeyboard>(true);
    if (PasscodeKeyboard* k = keyboard.get()) k->attach(*this);
    code = std::to_string(engine().services().random().range(kLowestCode, kCodeEnd));
    if (fb::Text* t = codeText.get()) t->text = code;
    if (fb::Text* m = marks.get()) m->text = kEmptyMarks;
    stage_ = Stage::ShowingCode;
    startRoutine(countDown(kCountdownSeconds));
    playSound(Sound::CountdownTick);
}

// Shows 5 at once, then 4 down to 0 at one-second steps; the next step makes the value negative
// and opens entry, six seconds after the start.
fb::Routine PasscodeLock::countDown(int seconds) {
    if (fb::Text* t = countdownText.get()) t->text = std::to_string(seconds);
    for (;;) {
        co_await fb::WaitRealtime{1.0f};
        --seconds;
        if (seconds < 0) {
            if (fb::Text* t = countdownText.get()) t->object().setActive(false);
            RunState::passcodeKeysOpen = true;
            stage_ = Stage::EntryOpen;
            co_return;
        }
        if (fb::Text* t = countdownText.get()) t->text = std::to_string(seconds);
    }
}

void PasscodeLock::keyAccepted() {
    // The keyboard has already counted this key, so the first press arrives as 1.
    const int n = RunState::passcodeKeysPressed;
    if (n <= kDigits) fillMark();
    if (n < kDigits) return;
    // Closed before judging, so that a fifth press is not accepted.
    RunState::passcodeKeysOpen = false;
    judge();
}

void PasscodeLock::fillMark() {
    fb::Text* m = marks.get();
    if (!fb::expect(m, "the passcode's marks")) return;
    // One tag and its space take 11 characters, with the digit at offset 8: mark 1 is at 8, mark 4
    // at 41.
    const size_t at = markIndex(RunState::passcodeKeysPressed);
    if (at < m->text.size()) m->text[at] = '1';
}

void PasscodeLock::judge() {
    PasscodeKeyboard* k = keyboard.get();
    // Without a keyboard the code counts as wrong.
    const bool correct = k && k->typed == code;
    if (correct) {
        stage_ = Stage::Unlocked;
        if (fb::Image* icon = lockIcon.get(); icon && unlockedIcon) icon->sprite = unlockedIcon;
        if (fb::Text* t = caption.get()) t->text = kUnlockedCaption;
        invoke(&PasscodeLock::goOn, 1.0f, "goOn");
        return;
    }
    stage_ = Stage::Refused;
    // The restart sets up the passcode level again, with a new code.
    RunState::passcodeLevel = true;
    if (WorkshopController* c = level.get()) c->restartLevel();
    if (k) k->hide();
    setActive(object().parent(), false);
}

void PasscodeLock::goOn() {
    if (WorkshopController* c = level.get()) {
        // The job counter deals the next level's job, so it moves on before that level is asked
        // for.
        if (LevelCompletion* end = c->completion()) end->advanceJobCounter();
        c->nextLevel();
    }
    if (PasscodeKeyboard* k = keyboard.get()) k->hide();
    setActive(object().parent(), false);
}

}  // namespace fixbench
