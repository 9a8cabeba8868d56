#pragma once
// The workshop's run state: static fields that outlive every scene load and return to their launch
// values only when the app starts again, plus the saved count of completed levels.
//
// The main scene is rebuilt for every level, so whatever a level must hand to the next lives here
// (or in the settings store). Only the main thread reads and writes these fields.

#include <climits>

namespace fixbench {

// `n` + 1 for a saved counter, which only ever grows: at the largest int it stays there.
constexpr int countedOnce(int n) {
    return n < INT_MAX ? n + 1 : n;
}

struct RunState {
    // --- the run
    static bool firstMainSceneStart;  // the run-long objects (ads, sound player) are still to be made
    static bool refillPhoneQueue;     // the phone-template queue is to be filled before the first frame
    static int jobCounter;            // deals the next level's job (see contract.h's job cycle)
    static bool holdJobCounter;       // when set, a completed level leaves the counter where it is
    static bool noLevelCompletedYet;  // blocks the rate-us panel at the first completion of a run
    static bool rated;                // the player pressed Rate: the panel is not offered again

    // --- the level being played, kept for a restart
    static bool passcodeLevel;  // the current workshop level is the passcode level
    static int
        repairComponent;        // phone child 1..4 of the repair, 0 for other jobs; the next repair avoids it
    static int cosmeticLayer;   // the cosmetic job's cover layer (0 spray, 1 cleaning, 2 protector)
    static int phoneNumber;     // the current phone's template number
    static int phoneNameIndex;  // the job ticket's model name index: 5 at launch, 0 once a level was chosen
    static bool protectorJob;   // the current job is the screen protector

    // --- how the last level was left
    static bool repeatLevel;  // one-shot: the next level choice repeats this phone and job
    static bool leftByHome;   // the home button: the next start shows the title screen
    static bool leftByNext;   // the completion panel's Next

    // --- inside a level
    static bool settingsPopupOpen;  // the settings pop-up is open: the level's objects ignore presses
    static int coverScrewsOut;
    static int coverScrewsIn;
    static int componentScrewsOut;
    static int componentScrewsIn;
    static bool newComponentInstalled;
    static bool passcodeKeysOpen;  // the passcode keyboard takes presses
    static int passcodeKeysPressed;

    // Levels completed over both scenes, under the settings key "CurrentLvlNo" (default 0). A write
    // saves the store at once, so that a kill right after a completion keeps the new value.
    static int completedLevels();
    static void setCompletedLevels(int value);
    // One more completed level, saved at once; the count stops at the largest int instead of
    // wrapping to a negative one (which would send the player back to the guided levels for good).
    // Returns the count before it.
    static int countCompletedLevel();

    // Fresh screw counters for a new level.
    static void resetLevelCounters();
    // Every field back to its launch value (a new run of the app; tests use it).
    static void resetForNewRun();
};

}  // namespace fixbench
