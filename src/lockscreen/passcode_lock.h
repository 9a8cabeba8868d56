#pragma once
// The passcode phone's lock screen: a random four-digit code with a five-second countdown in real
// time, then entry on the on-screen keyboard. Every accepted key press fills one of the four marks;
// the fourth judges at once. A correct code unlocks the phone and goes on to the next level a
// second of game time later; a wrong one restarts the level at once, which draws a new code.
//
// It sits on a child of the lock screen: judging hides that parent, and with it the whole lock
// screen, leaving the phone's own screen.

#include <string>

#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/render/assets.h"
#include "platform/schedule/routine.h"

namespace fb {
class Image;
class Text;
}  // namespace fb

namespace fixbench {

class PasscodeKeyboard;
class WorkshopController;

class PasscodeLock : public fb::Component {
  public:
    static constexpr int kDigits = 4;
    // The code is drawn from [kLowestCode, kCodeEnd): always four digits.
    static constexpr int kLowestCode = 1100;
    static constexpr int kCodeEnd = 9990;
    static constexpr int kCountdownSeconds = 5;
    // The marks as the level starts: one sprite tag a digit; sprite 0 is a mark still to type,
    // sprite 1 a typed one.
    static constexpr const char* kEmptyMarks = "<sprite=0> <sprite=0> <sprite=0> <sprite=0>";

    enum class Stage { ShowingCode, EntryOpen, Unlocked, Refused };

    fb::Ref<PasscodeKeyboard> keyboard;  // found at start when not set
    fb::Ref<fb::Text> marks;
    fb::Ref<fb::Text> codeText;       // shows the code
    fb::Ref<fb::Text> countdownText;  // hidden when the countdown has run out
    fb::Ref<WorkshopController> level;
    // What the lock screen shows in the second between a right code and the next level.
    fb::Ref<fb::Image> lockIcon;
    fb::SpriteRef unlockedIcon;
    fb::Ref<fb::Text> caption;
    static constexpr const char* kUnlockedCaption = "Unlocked";
    std::string code;

    Stage stage() const { return stage_; }

    void start() override;
    // The keyboard accepted a key: fill its mark, and judge at the fourth.
    void keyAccepted();

    // Where the n-th mark's sprite number stands in the marks' text (n from 1).
    static constexpr size_t markIndex(int n) { return size_t(11 * n - 3); }

  private:
    void fillMark();
    void judge();
    fb::Routine countDown(int seconds);
    // A second after the unlock: the next level, and the lock and its keyboard go away.
    void goOn();
    Stage stage_ = Stage::ShowingCode;
};

}  // namespace fixbench
