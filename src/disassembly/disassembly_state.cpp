/*
 * The disassembly scene's components work together through these static values: DeviceTap switches
 * attaching on and off, BowlScrewDrag and DeviceTurntable check flags before they act, and
 * DisassemblyLevel compares the counts. Statics outlive a scene load, so a level resets the ones
 * it relies on when it starts. The tutorial step and the level index are kept in the settings
 * store instead.
 */
#include "disassembly/disassembly_state.h"

#include "game/contract.h"
#include "platform/core/engine.h"
#include "platform/store/settings_store.h"

namespace fixbench {

bool DisassemblyState::dragAllowed = false;
// The one flag that starts as true; turning is possible until some code forbids it.
bool DisassemblyState::turningAllowed = true;
bool DisassemblyState::screwdriverSeeks = false;
bool DisassemblyState::attachAllowed = false;
bool DisassemblyState::screwdriverEngaged = false;
bool DisassemblyState::levelComplete = false;
bool DisassemblyState::tutorialOn = false;
int DisassemblyState::repairsDone = 0;
std::vector<std::string> DisassemblyState::closedPieces;
int DisassemblyState::openScrewCount = 0;
int DisassemblyState::lastBowlPlace = -1;

int DisassemblyState::tutorialStep() {
    return fb::engine().settings().getInt(keys::kTutorialStep, 0);
}

void DisassemblyState::setTutorialStep(int step) {
    auto& store = fb::engine().settings();
    store.setInt(keys::kTutorialStep, step);
    // Saving at once means that the step does not depend on a later save elsewhere.
    store.save();
}

int DisassemblyState::levelIndex() {
    return fb::engine().settings().getInt(keys::kGuidedLevelIndex, 0);
}

void DisassemblyState::setLevelIndex(int index) {
    auto& store = fb::engine().settings();
    store.setInt(keys::kGuidedLevelIndex, index);
    store.save();
}

// These values must match the initial ones above, so a new static needs a line here as well. The
// stored tutorial step and level index are not touched.
void DisassemblyState::resetForNewRun() {
    dragAllowed = false;
    turningAllowed = true;
    screwdriverSeeks = false;
    attachAllowed = false;
    screwdriverEngaged = false;
    levelComplete = false;
    tutorialOn = false;
    repairsDone = 0;
    closedPieces = {};
    openScrewCount = 0;
    lastBowlPlace = -1;
}

}  // namespace fixbench
