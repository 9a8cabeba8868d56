#include "disassembly/disassembly_level.h"

#include "disassembly/disassembly_manager.h"
#include "disassembly/disassembly_state.h"
#include "disassembly/tutorial_guide.h"
#include "game/object_tools.h"
#include "game/run_state.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/render/camera.h"

namespace fixbench {

fb::Ref<DisassemblyLevel> DisassemblyLevel::current;

void DisassemblyLevel::awake() {
    current = this;
    if (fb::Camera* cam = fb::Camera::main()) manager = cam->object().getComponent<DisassemblyManager>();
    DisassemblyState::levelComplete = false;
    DisassemblyState::tutorialOn = RunState::completedLevels() == 0;
    // A level starts with the device at rest and nothing held, whatever the level before ended
    // with: the flags that the turntable and the screwdriver set would otherwise carry over and
    // let parts snap before the device was ever picked up.
    DisassemblyState::attachAllowed = false;
    DisassemblyState::screwdriverSeeks = false;
    DisassemblyState::screwdriverEngaged = false;
    DisassemblyState::turningAllowed = true;
    if (opensUnlockPanel) invoke(&DisassemblyLevel::openUnlockPanel, 2.0f, "openUnlockPanel");
    if (fb::expect(manager.get(), "the disassembly manager on the main camera")) manager->showBackground();
}

void DisassemblyLevel::start() {
    DisassemblyState::closedPieces.clear();
    DisassemblyState::repairsDone = 0;
    DisassemblyState::closedPieces = piecesInPlace;
}

void DisassemblyLevel::checkComplete() {
    if (piecesInPlace.size() != DisassemblyState::closedPieces.size()) return;
    if (repairsNeeded != DisassemblyState::repairsDone) return;
    if (DisassemblyManager* m = manager.get()) m->levelCompleted();
    DisassemblyState::levelComplete = true;
}

void DisassemblyLevel::advanceTutorial() {
    DisassemblyState::setTutorialStep(countedOnce(DisassemblyState::tutorialStep()));
    if (TutorialGuide* guide = TutorialGuide::instance.get()) guide->selectStep();
}

void DisassemblyLevel::openUnlockPanel() {
    if (fb::expect(unlockPanel.get(), "the level's unlock panel")) unlockPanel->setActive(true);
}

}  // namespace fixbench
