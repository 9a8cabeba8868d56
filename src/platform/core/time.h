#pragma once
// The engine's clocks. Game time is scaled by `timeScale`; real time is not. Headless runs advance
// both by a fixed step so that every run with the same seed and input is the same run.

#include <cstdint>

namespace fb {

struct Time {
    float deltaTime = 0;           // scaled seconds since the previous frame
    float unscaledDeltaTime = 0;   // real seconds since the previous frame
    float fixedDeltaTime = 0.02f;  // physics step
    float timeScale = 1;
    double time = 0;          // scaled seconds since start, at the beginning of this frame
    double unscaledTime = 0;  // real seconds since start, at the beginning of this frame
    double fixedTime = 0;     // scaled time of the last physics step
    uint64_t frameCount = 0;  // frames begun so far; the first frame is 1
    bool inFixedStep = false;
};

}  // namespace fb
