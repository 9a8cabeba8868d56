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

namespace ease_detail {

// t to the power N, multiplied out left to right: the "in" shape of the polynomial curves. Both
// the inline switch below and the table in ease.cpp use it, so the two give the same bits.
template <int N>
[[gnu::always_inline]] inline float power(float t) {
    float r = t;
    for (int i = 1; i < N; ++i) r *= t;
    return r;
}

template <int N>
[[gnu::always_inline]] inline float inOutPower(float t) {
    return t < 0.5f ? 0.5f * power<N>(2.0f * t) : 1.0f - 0.5f * power<N>(2.0f - 2.0f * t);
}

// Any curve at a t strictly inside (0, 1) (ease.cpp).
float curve(Ease curve, float t);

}  // namespace ease_detail

// Inline, as the tween step calls it for every running tween every frame: the cheap polynomial
// curves are a branch of the switch, the rest are one call away.
[[gnu::always_inline]] inline float ease(Ease curve, float t) {
    using namespace ease_detail;
    // Exact end points, and NaN treated as the start, whatever the curve's formula gives there.
    if (!(t > 0.0f)) return 0.0f;
    if (t >= 1.0f) return 1.0f;
    switch (curve) {
        case Ease::Linear:
            return t;
        case Ease::InQuad:
            return power<2>(t);
        case Ease::OutQuad:
            return 1.0f - power<2>(1.0f - t);
        case Ease::InOutQuad:
            return inOutPower<2>(t);
        case Ease::InCubic:
            return power<3>(t);
        case Ease::OutCubic:
            return 1.0f - power<3>(1.0f - t);
        case Ease::InOutCubic:
            return inOutPower<3>(t);
        default:
            return ease_detail::curve(curve, t);
    }
}

// A short stable name ("out-expo", "in-out-sine", "spring"), for logs.
const char* easeName(Ease curve);

}  // namespace fb
