#pragma once
// How the built-in player unlocks the passcode phone: it reads the code from the lock screen while
// it is shown, waits until the countdown has gone and types the code on the on-screen keyboard, a
// key per step. With `mistypeOnce` it first types a wrong code once in the run, and the correct
// one after the restart.

#include <string>

#include "autoplay/auto_player.h"

namespace fixbench {

class PasscodeStrategy : public JobStrategy {
  public:
    bool mistypeOnce = false;
    bool act(AutoPlayer& player, WorkshopController& level) override;

    // What a player types to get it wrong: the code with its last digit changed.
    static std::string wrongCode(const std::string& code);

  private:
    uint64_t scene_ = 0;  // the scene load whose lock screen was read
    std::string code_;    // as read from the lock screen
    size_t typed_ = 0;    // keys tapped in this attempt
    bool typingWrong_ = false;
    bool mistyped_ = false;  // the one wrong attempt of the run is behind us
};

}  // namespace fixbench
