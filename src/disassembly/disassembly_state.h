#pragma once
// The disassembly scene's run state: static fields that outlive every load of the scene and are set
// back only by the level start steps that name them (see DisassemblyLevel), plus the tutorial step
// and an unused level index kept in the settings store.
//
// Every guided level is a new load of the scene, so the flags that say what the pointer may do
// right now live here where every mover, the screwdriver and the turntable read them. Main thread
// only.

#include <string>
#include <vector>

namespace fixbench {

struct DisassemblyState {
    // --- what the player's pointer may do now
    static bool dragAllowed;     // the pointer driver handles presses; off while the screwdriver turns
    static bool turningAllowed;  // a swipe may turn the device; off while a part or the driver is held
    static bool
        screwdriverSeeks;  // the screwdriver can be grabbed and looks for holes (device on the turntable)
    static bool attachAllowed;       // held parts snap, bowl screws seek holes (device on the turntable)
    static bool screwdriverEngaged;  // the screwdriver sits in a hole: taps on the device are ignored
    static bool levelComplete;       // the level is done: no grab, no tap, no turn
    static bool tutorialOn;          // the tutorial's steps advance (the very first guided level)

    // --- the level's progress
    static int repairsDone;                        // +1 a new part put in, -1 taken out again
    static std::vector<std::string> closedPieces;  // names of the pieces now in place

    // --- kept but read by nothing
    static int openScrewCount;
    static int lastBowlPlace;  // the bowl's index of its last filled place, -1 when empty

    // The tutorial's step under "TutIndex" (default 0); a write saves the store at once.
    static int tutorialStep();
    static void setTutorialStep(int step);
    // Under "LevelIndex" (default 0), saved at once; nothing reads it.
    static int levelIndex();
    static void setLevelIndex(int index);

    // Every field back to its launch value (a new run of the app; tests use it).
    static void resetForNewRun();
};

}  // namespace fixbench
