// The passcode level played through the pointer on the real main scene: the code and its
// countdown, the keyboard's presses before and after entry opens, the four marks, shift for one
// press, and what a correct and a wrong code lead to.

#include <gtest/gtest.h>

#include <string>

#include "game/run_state.h"
#include "game/sound_player.h"
#include "lockscreen/keyboard_key.h"
#include "lockscreen/passcode_keyboard.h"
#include "lockscreen/passcode_lock.h"
#include "platform/ui/ui.h"
#include "support/game_fixture.h"
#include "workshop/workshop_controller.h"

namespace {

using fb::SceneObject;
using fbtest::GameTest;
using fixbench::PasscodeKeyboard;
using fixbench::PasscodeLock;
using fixbench::RunState;
using Stage = fixbench::PasscodeLock::Stage;

// The job cycle's passcode slot.
constexpr int kPasscodeCounter = 3;

// Launches the game and reads the passcode level through the scene's own objects, so the tests
// check what the lock shows as well as its state. A test calls startPasscodeLevel first, because
// the other helpers need a lock to exist.
class PasscodeLevel : public GameTest {
  protected:
    // Past the guided levels, at the passcode slot: the level starts at once.
    void startPasscodeLevel() {
        // The slot is set in the launch callback and the level checked two frames later, so a test
        // that passes these asserts is known to be on the passcode level.
        launch(0, [](fb::Engine& en) {
            en.settings().setInt("CurrentLvlNo", 5);
            RunState::jobCounter = kPasscodeCounter;
        });
        frames(2);
        ASSERT_TRUE(RunState::passcodeLevel);
        ASSERT_NE(lock(), nullptr);
    }
    // Looked up afresh on each call, since a reload replaces the phone and a kept pointer would go
    // stale. The true argument includes inactive objects, so the lock is still found after a wrong
    // code has hidden its screen.
    PasscodeLock* lock() {
        fixbench::WorkshopController* c = gm();
        return c && c->phone ? c->phone->getComponentInChildren<PasscodeLock>(true) : nullptr;
    }
    // Dereferences the lock unchecked, so it is for use only once lock() is known to be non-null.
    PasscodeKeyboard& keyboard() { return *lock()->keyboard; }
    // Matches the current name of a direct child. Shift renames the letter keys, so "q" gives null
    // while the capitals are on and "Q" is found instead.
    SceneObject* key(const std::string& name) {
        SceneObject& root = keyboard().object();
        for (int i = 0; i < root.childCount(); ++i)
            if (root.child(i)->name() == name) return root.child(i);
        return nullptr;
    }
    // Each key is looked up just before its tap, so a name changed by the previous press is taken
    // into account.
    void type(const std::string& keys) {
        for (char c : keys) tap(key(std::string(1, c)));
    }
    // The countdown shows 5 down to 0 for a second each, six seconds in all; the extra 0.2 leaves
    // a margin. Called later in the countdown it simply waits longer than needed.
    void waitForEntry() {
        seconds(6.2f);
        ASSERT_EQ(lock()->stage(), Stage::EntryOpen);
    }
    // Reads the marks from the displayed text. PasscodeLock::markIndex gives the position of each
    // mark, counted from 1, and a filled one is the character '1'; the comparison adds 1 or 0.
    int filledMarks() {
        const std::string& text = lock()->marks->text;
        int n = 0;
        for (int i = 1; i <= PasscodeLock::kDigits; ++i) n += text[PasscodeLock::markIndex(i)] == '1';
        return n;
    }
    // The label of the key whose small form is `small`, whatever it types now.
    std::string label(const std::string& small) {
        // Compares chars, the small form, because the object's name changes with shift while chars
        // does not.
        for (auto* k : keyboard().object().getComponentsInChildren<fixbench::KeyboardKey>(true))
            if (k->chars == small) return k->label->text;
        return "(no key)";
    }
};

// Launches once for each of 24 seeds. The range is half open: kLowestCode is allowed and kCodeEnd
// is not.
TEST_F(PasscodeLevel, TheCodeIsFourDigitsInItsRangeForEverySeed) {
    for (uint64_t s = 1; s <= 24; ++s) {
        // Has to be set before the launch in startPasscodeLevel for the new code to depend on it.
        seed = s;
        startPasscodeLevel();
        const std::string code = lock()->codeText->text;
        SCOPED_TRACE("seed " + std::to_string(s) + ", code " + code);
        ASSERT_EQ(code.size(), 4u);
        const int value = std::stoi(code);
        EXPECT_GE(value, PasscodeLock::kLowestCode);
        EXPECT_LT(value, PasscodeLock::kCodeEnd);
        // The code shown to the player and the one held by the lock must be the same text.
        EXPECT_EQ(lock()->code, code);
    }
}

TEST_F(PasscodeLevel, TheCountdownRunsInWholeSecondsThenTakesTheCodeAway) {
    startPasscodeLevel();
    EXPECT_FALSE(gm()->ticket()->refs.panel->activeInHierarchy()) << "no ticket for a locked phone";
    EXPECT_TRUE(keyboard().object().activeInHierarchy());
    EXPECT_EQ(lock()->marks->text, PasscodeLock::kEmptyMarks);
    fb::Text& countdown = *lock()->countdownText;
    EXPECT_EQ(countdown.text, "5");
    // After five seconds the text is "0", yet the code is still visible: zero gets its own full
    // second, and only the sixth ends the stage.
    for (const char* expected : {"4", "3", "2", "1", "0"}) {
        seconds(1.0f);
        EXPECT_EQ(countdown.text, expected);
        EXPECT_EQ(lock()->stage(), Stage::ShowingCode);
        EXPECT_TRUE(lock()->codeText->object().activeInHierarchy());
    }
    seconds(1.0f);
    EXPECT_FALSE(countdown.object().activeInHierarchy());
    EXPECT_FALSE(lock()->codeText->object().activeInHierarchy()) << "the code goes with the countdown";
    EXPECT_EQ(lock()->stage(), Stage::EntryOpen);
    EXPECT_TRUE(RunState::passcodeKeysOpen);
}

TEST_F(PasscodeLevel, APressDuringTheCountdownCountsForNothingButStillDials) {
    startPasscodeLevel();
    seconds(2.0f);
    const std::string code = lock()->code;
    // Two seconds in, the stage is still ShowingCode. The key sounds, but the press counter, the
    // marks and the typed text stay untouched.
    type(code.substr(0, 1));
    EXPECT_TRUE(fixbench::SoundPlayer::instance->isPlaying(fixbench::Sound::KeyDial));
    EXPECT_EQ(RunState::passcodeKeysPressed, 0);
    EXPECT_EQ(filledMarks(), 0);
    EXPECT_TRUE(keyboard().typed.empty());

    // What counts starts when entry opens: three presses, three marks, and no judgement yet.
    waitForEntry();
    type(code.substr(0, 3));
    EXPECT_EQ(filledMarks(), 3);
    EXPECT_EQ(keyboard().typed, code.substr(0, 3));
    EXPECT_EQ(lock()->stage(), Stage::EntryOpen);
}

TEST_F(PasscodeLevel, TheRightCodeUnlocksAtTheFourthPressAndGoesOnASecondLater) {
    startPasscodeLevel();
    const int savedLevel = RunState::completedLevels();
    waitForEntry();
    // Taken before the code is typed, as the baseline waitForReload uses to recognise a new load.
    const uint64_t loads = e().sceneLoadCount();
    type(lock()->code);
    EXPECT_EQ(lock()->stage(), Stage::Unlocked) << "the fourth press judges at once";
    EXPECT_EQ(lock()->caption->text, PasscodeLock::kUnlockedCaption);
    EXPECT_EQ(filledMarks(), 4);
    EXPECT_FALSE(RunState::passcodeKeysOpen);
    type("1");  // a fifth press is not taken
    EXPECT_EQ(RunState::passcodeKeysPressed, 4);
    EXPECT_EQ(filledMarks(), 4);
    EXPECT_EQ(lock()->stage(), Stage::Unlocked);

    seconds(0.8f);
    EXPECT_FALSE(e().services().ads().isShowing()) << "a second of game time first";
    EXPECT_EQ(RunState::jobCounter, kPasscodeCounter);
    // The two waits add up to 1.1 seconds, just past the one-second delay. The job counter moves
    // on here, before the ad is closed, and the check after the reload shows that it does not move
    // a second time.
    seconds(0.3f);
    EXPECT_EQ(RunState::jobCounter, fixbench::nextJobCounter(kPasscodeCounter));
    EXPECT_FALSE(RunState::passcodeLevel);
    closeAd();
    ASSERT_TRUE(waitForReload(6.0f, loads));
    EXPECT_EQ(RunState::completedLevels(), savedLevel) << "the passcode level is not counted";
    EXPECT_EQ(RunState::jobCounter, fixbench::nextJobCounter(kPasscodeCounter)) << "advanced once";
    // Both starts report level 5, because finishing the passcode level leaves the level number as
    // it was.
    EXPECT_EQ(events(), (std::vector<std::string>{"Fixbench:Level_Start:5", "Fixbench:Level_Start:5"}));
}

TEST_F(PasscodeLevel, AWrongCodeRestartsAtOnceWithANewCode) {
    struct Case {
        const char* what;
        // A function rather than a fixed string, since the code is known only once the level runs
        // and the wrong entry must be built from it.
        std::string (*entry)(const std::string& code);
    };
    // For 1234 the entries are 1235 and 12a4. A final 9 becomes 0, so 1239 gives 1230: still four
    // digits and still different from the code.
    const Case cases[] = {
        {"a digit off",
         [](const std::string& c) { return c.substr(0, 3) + (c[3] == '9' ? '0' : char(c[3] + 1)); }},
        {"a letter among the digits",
         [](const std::string& c) { return c.substr(0, 2) + "a" + c.substr(3); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        startPasscodeLevel();
        waitForEntry();
        // A copy, because the lock that owns the code is replaced by the reload.
        const std::string first = lock()->code;
        const uint64_t loads = e().sceneLoadCount();
        type(c.entry(first));
        EXPECT_EQ(lock()->stage(), Stage::Refused);
        EXPECT_FALSE(lock()->object().parent()->activeInHierarchy()) << "the lock screen goes at once";
        EXPECT_TRUE(RunState::passcodeLevel);
        closeAd();
        ASSERT_TRUE(waitForReload(6.0f, loads));
        ASSERT_NE(lock(), nullptr) << "the passcode level again";
        EXPECT_EQ(lock()->stage(), Stage::ShowingCode);
        EXPECT_EQ(lock()->marks->text, PasscodeLock::kEmptyMarks);
        EXPECT_EQ(RunState::jobCounter, kPasscodeCounter);
        EXPECT_TRUE(keyboard().typed.empty());
    }
}

// Covers shift in both stages: a press ends the capitals even when the countdown keeps it from
// being entered.
TEST_F(PasscodeLevel, ShiftLastsOnePressAndDigitsKeepTheirLabels) {
    startPasscodeLevel();
    SceneObject* shift = key("Shift");
    ASSERT_NE(shift, nullptr);
    // During the countdown: the press is not taken, yet the capitals end with it.
    seconds(1.0f);
    tap(shift);
    EXPECT_EQ(label("q"), "Q");
    EXPECT_EQ(key("q"), nullptr) << "the key is named after what it types now";
    EXPECT_EQ(label("7"), "7");
    tap(key("Q"));
    EXPECT_EQ(label("q"), "q");
    EXPECT_TRUE(keyboard().smallLetters());

    waitForEntry();
    // W is typed as a capital and ends shift, so the same key is called "w" again for the next tap
    // and the text becomes "Ww".
    tap(shift);
    tap(key("W"));
    tap(key("w"));
    EXPECT_EQ(keyboard().typed, "Ww");
    EXPECT_TRUE(keyboard().smallLetters());
}

// Each attempt reloads the scene with a new keyboard; only its keys hear the shift key.
TEST_F(PasscodeLevel, AfterARestartOnlyTheNewKeyboardsKeysFollowShift) {
    startPasscodeLevel();
    for (int attempt = 0; attempt < 2; ++attempt) {
        waitForEntry();
        const uint64_t loads = e().sceneLoadCount();
        // The code is all digits, so four letters are wrong whatever it is, and each attempt
        // forces a restart.
        type("abcd");
        closeAd();
        ASSERT_TRUE(waitForReload(6.0f, loads));
    }
    closeAd();
    // The loading screen fades off the keyboard first.
    const fb::Vec2 shiftAt = key("Shift")->getComponent<fb::RectTransform>()->screenPosition(false);
    // Waits until a raycast at the key's centre hits the key itself, for at most 180 frames, so a
    // cover that never goes makes the test fail rather than hang.
    for (int i = 0; i < 180 && e().ui().raycast(shiftAt) != key("Shift"); ++i) frames(1);
    tap(key("Shift"));
    // Small and capital letters are 32 apart in ASCII: 'q' is 113 and 'Q' is 81.
    for (const char* letter : {"q", "a", "m"}) EXPECT_EQ(label(letter), std::string(1, char(letter[0] - 32)));
    // A second shift press with no letter between turns the capitals off again.
    tap(key("Shift"));
    EXPECT_EQ(label("q"), "q");
}

}  // namespace
