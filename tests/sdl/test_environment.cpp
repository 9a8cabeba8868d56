// The window backend's tests draw offscreen and play sound to a dummy device, so that no display
// or sound card is needed; a setting already in the environment wins.
//
// The system's GL driver and sound libraries keep allocations for the life of the process, which
// the leak checker cannot tell from ours: these tests run without it (the engine's and the game's
// own code is leak-checked in fb_tests). An ASAN_OPTIONS setting still wins.

#include <cstdlib>

#if defined(__SANITIZE_ADDRESS__)
extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }
#endif

namespace {
const bool kEnvironmentSet = [] {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    return true;
}();
}  // namespace
