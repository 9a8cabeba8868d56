#pragma once
// The player's comfort switches, saved in the settings file and applied at every scene start:
// captions for the significant sounds, and reduced motion (no endless spins, wobbles or drifting
// decorations, and camera moves that cut instead of sweeping). Neither changes a game rule or a
// timing that gates progress.

namespace fb {
class SettingsStore;
}

namespace fixbench {

struct Comfort {
    static bool captions;
    static bool reducedMotion;

    // From the saved switches; a value other than 0 is on.
    static void load(fb::SettingsStore& store);
    static void resetForNewRun();
};

}  // namespace fixbench
