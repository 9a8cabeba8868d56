/*
 * Holds the run's shared static state and the saved count of completed levels. The launch values
 * stand twice, in the initialisers here and in resetForNewRun, so a change to one must be made in
 * the other. Neither reset touches the saved count, which lives in the settings store.
 */
#include "game/run_state.h"

#include "game/contract.h"
#include "platform/core/engine.h"
#include "platform/store/settings_store.h"

namespace fixbench {

bool RunState::firstMainSceneStart = true;
bool RunState::refillPhoneQueue = false;
int RunState::jobCounter = 0;
bool RunState::holdJobCounter = false;
bool RunState::noLevelCompletedYet = true;
bool RunState::rated = false;
bool RunState::passcodeLevel = false;
int RunState::repairComponent = 0;
int RunState::cosmeticLayer = 0;
int RunState::phoneNumber = 0;
int RunState::phoneNameIndex = 5;
bool RunState::protectorJob = false;
bool RunState::repeatLevel = false;
bool RunState::leftByHome = false;
bool RunState::leftByNext = false;
bool RunState::settingsPopupOpen = false;
int RunState::coverScrewsOut = 0;
int RunState::coverScrewsIn = 0;
int RunState::componentScrewsOut = 0;
int RunState::componentScrewsIn = 0;
bool RunState::newComponentInstalled = false;
bool RunState::passcodeKeysOpen = true;
int RunState::passcodeKeysPressed = 0;

int RunState::completedLevels() {
    return fb::engine().settings().getInt(keys::kCompletedLevels, 0);
}

void RunState::setCompletedLevels(int value) {
    auto& store = fb::engine().settings();
    store.setInt(keys::kCompletedLevels, value);
    store.save();
}

// A stored 7 is saved as 8 and 7 is returned, so the caller can still judge by the level just
// played.
int RunState::countCompletedLevel() {
    const int before = completedLevels();
    setCompletedLevels(countedOnce(before));
    return before;
}

// Covers the screw and component fields only; the passcode key fields are set by
// PasscodeLock::start when its level begins.
void RunState::resetLevelCounters() {
    coverScrewsOut = 0;
    coverScrewsIn = 0;
    componentScrewsIn = 0;
    componentScrewsOut = 0;
    newComponentInstalled = false;
}

void RunState::resetForNewRun() {
    firstMainSceneStart = true;
    refillPhoneQueue = false;
    jobCounter = 0;
    holdJobCounter = false;
    noLevelCompletedYet = true;
    rated = false;
    passcodeLevel = false;
    repairComponent = 0;
    cosmeticLayer = 0;
    phoneNumber = 0;
    phoneNameIndex = 5;
    protectorJob = false;
    repeatLevel = false;
    leftByHome = false;
    leftByNext = false;
    settingsPopupOpen = false;
    // Resets the four screw counters and newComponentInstalled, which are therefore not listed
    // here.
    resetLevelCounters();
    passcodeKeysOpen = true;
    passcodeKeysPressed = 0;
}

}  // namespace fixbench
