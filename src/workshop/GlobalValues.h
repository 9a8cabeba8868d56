#pragma once
// The main scene's run state: static fields that outlive every scene load and return to their
// launch values only when the app starts again, plus the saved level number.
//
// The main scene is rebuilt for every level, so whatever a level must hand to the next lives here
// (or in the settings store). Only the main thread reads and writes these fields.

namespace fixbench {

struct GlobalValues {
    static bool UseColor;
    static bool GenerateList;
    static bool isPNl_active;
    static bool isFirstTime;
    static int playCount;
    static bool compoentLvl;
    static bool CodeLvl;
    static int ScrewRemoved;
    static int ScrewAdded;
    static int ComponentTurn;
    static int Comp0ChildTurn;
    static int CompScrewAdded;
    static int CompScrewRemoved;
    static int currentLevel;
    static bool protector;
    static bool newComponentAdded;
    static int CurMobile;
    static bool isRestart;
    static bool pressedHomeBtn;
    static bool pressedNext;
    static bool gameStart;
    static bool shownRateUsPanel;
    static bool is_entry_start;
    static int key_press_count;

    // Levels completed over both scenes; reads the settings key "CurrentLvlNo" (default 0), and a
    // write saves the store at once so that a kill right after a completion keeps the new value.
    static int CurrentLvlNo();
    static void setCurrentLvlNo(int value);

    // Fresh screw counters for a new level.
    static void resetStatics();
    // Every field back to its launch value (a new run of the app; tests use it).
    static void resetForNewRun();
};

}  // namespace fixbench
