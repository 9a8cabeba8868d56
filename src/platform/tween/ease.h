#pragma once
// Easing curves: pure functions from normalised time to normalised progress.
//
// Every curve maps t = 0 to exactly 0 and t = 1 to exactly 1, so a tween always starts on its start
// value and ends on its end value whatever the curve. Between the ends a curve may leave [0, 1]
// (back, elastic and spring overshoot). Input outside [0, 1] is clamped first.
//
// "In" curves start slowly, "Out" curves end slowly, "InOut" curves do both and are point-symmetric
// about (0.5, 0.5). `Spring` shoots past 1, swings back below it and settles on 1.

#include <cstdint>

namespace fb {

enum class Ease : uint8_t {
    Linear,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InQuint,
    OutQuint,
    InOutQuint,
    InSine,
    OutSine,
    InOutSine,
    InExpo,
    OutExpo,
    InOutExpo,
    InCirc,
    OutCirc,
    InOutCirc,
    InBack,
    OutBack,
    InOutBack,
    InElastic,
    OutElastic,
    InOutElastic,
    InBounce,
    OutBounce,
    InOutBounce,
    Spring,
};

// Number of curves, for tables that cover them all.
constexpr int kEaseCount = int(Ease::Spring) + 1;

float ease(Ease curve, float t);

// A short stable name ("out-expo", "in-out-sine", "spring"), for logs.
const char* easeName(Ease curve);

}  // namespace fb
