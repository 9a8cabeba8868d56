/*
 * Defines the run-state fields with their launch values, and the two ways to put them back: a
 * partial reset of the screw counters and a full one. The saved level number takes another path,
 * since no field caches it. Each read goes to the settings store and each write goes straight
 * through to it, apart from `currentLevel`.
 */
#include "workshop/GlobalValues.h"

#include "platform/core/engine.h"
#include "platform/store/settings_store.h"

namespace fixbench {

bool GlobalValues::UseColor = true;
bool GlobalValues::GenerateList = false;
bool GlobalValues::isPNl_active = false;
bool GlobalValues::isFirstTime = true;
int GlobalValues::playCount = 0;
bool GlobalValues::compoentLvl = false;
bool GlobalValues::CodeLvl = false;
int GlobalValues::ScrewRemoved = 0;
int GlobalValues::ScrewAdded = 0;
int GlobalValues::ComponentTurn = 0;
int GlobalValues::Comp0ChildTurn = 0;
int GlobalValues::CompScrewAdded = 0;
int GlobalValues::CompScrewRemoved = 0;
int GlobalValues::currentLevel = 0;
bool GlobalValues::protector = false;
bool GlobalValues::newComponentAdded = false;
int GlobalValues::CurMobile = 5;
bool GlobalValues::isRestart = false;
bool GlobalValues::pressedHomeBtn = false;
bool GlobalValues::pressedNext = false;
bool GlobalValues::gameStart = true;
bool GlobalValues::shownRateUsPanel = false;
bool GlobalValues::is_entry_start = true;
int GlobalValues::key_press_count = 0;

int GlobalValues::CurrentLvlNo() {
    return fb::engine().settings().getInt("CurrentLvlNo", 0);
}

void GlobalValues::setCurrentLvlNo(int value) {
    auto& store = fb::engine().settings();
    store.setInt("CurrentLvlNo", value);
    store.save();
}

// Also clears `newComponentAdded`, but leaves `ComponentTurn` and `Comp0ChildTurn` as they are.
void GlobalValues::resetStatics() {
    ScrewRemoved = 0;
    ScrewAdded = 0;
    CompScrewAdded = 0;
    CompScrewRemoved = 0;
    newComponentAdded = false;
}

// Repeats the initial values from the top of the file by hand, so a new field or a changed
// default, such as `CurMobile` = 5, must be edited in both places. The stored "CurrentLvlNo" is
// not touched.
void GlobalValues::resetForNewRun() {
    UseColor = true;
    GenerateList = false;
    isPNl_active = false;
    isFirstTime = true;
    playCount = 0;
    compoentLvl = false;
    CodeLvl = false;
    ScrewRemoved = ScrewAdded = 0;
    ComponentTurn = 0;
    Comp0ChildTurn = 0;
    CompScrewAdded = CompScrewRemoved = 0;
    currentLevel = 0;
    protector = false;
    newComponentAdded = false;
    CurMobile = 5;
    isRestart = false;
    pressedHomeBtn = false;
    pressedNext = false;
    gameStart = true;
    shownRateUsPanel = false;
    is_entry_start = true;
    key_press_count = 0;
}

}  // namespace fixbench
