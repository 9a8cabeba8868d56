#include "platform/tween/ease.h"

#include <cmath>

namespace fb {

namespace {

constexpr float kHalfPi = 1.57079632679489661923f;
constexpr float kTwoPi = 6.28318530717958647692f;

// The "in" shape of each family; out and in-out are built from it, so that every family is
// symmetric by construction and shares its end points with the in curve.
enum class Family { Quad, Cubic, Quart, Quint, Sine, Expo, Circ, Back, Elastic, Bounce };

float outBounce(float t) {
    // Four parabolic arcs; each touches 1 where it meets the next one.
    constexpr float k = 7.5625f;
    constexpr float d = 2.75f;
    if (t < 1.0f / d) return k * t * t;
    if (t < 2.0f / d) {
        t -= 1.5f / d;
        return k * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return k * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return k * t * t + 0.984375f;
}

float inShape(Family f, float t) {
    switch (f) {
        case Family::Quad:
            return ease_detail::power<2>(t);
        case Family::Cubic:
            return ease_detail::power<3>(t);
        case Family::Quart:
            return ease_detail::power<4>(t);
        case Family::Quint:
            return ease_detail::power<5>(t);
        case Family::Sine:
            return 1.0f - std::cos(t * kHalfPi);
        // Normalised so that it starts at exactly 0 rather than at 2^-10.
        case Family::Expo:
            return (std::exp2(10.0f * t) - 1.0f) / 1023.0f;
        case Family::Circ:
            return 1.0f - std::sqrt(std::fmax(0.0f, 1.0f - t * t));
        case Family::Back: {
            constexpr float s = 1.70158f;
            return t * t * ((s + 1.0f) * t - s);
        }
        case Family::Elastic: {
            constexpr float period = 0.3f;
            float u = t - 1.0f;
            return -std::exp2(10.0f * u) * std::sin((u - period / 4.0f) * kTwoPi / period);
        }
        case Family::Bounce:
            return 1.0f - outBounce(1.0f - t);
    }
    return t;
}

float linear(float t) {
    return t;
}

float spring(float t) {
    // A damped oscillation about 1 whose swing is also scaled down to nothing at t = 1: about 12%
    // past the end at t = 0.4, just under it at t = 0.8, then settled.
    return 1.0f - std::exp(-4.0f * t) * std::cos(2.5f * 3.14159265358979f * t) * (1.0f - t);
}

template <Family F>
float in(float t) {
    return inShape(F, t);
}
template <Family F>
float out(float t) {
    return 1.0f - inShape(F, 1.0f - t);
}
template <Family F>
float inOut(float t) {
    return t < 0.5f ? 0.5f * inShape(F, 2.0f * t) : 1.0f - 0.5f * inShape(F, 2.0f - 2.0f * t);
}
// The standard in-out shapes of these two differ from the in shape put back to back: back's
// overshoot is scaled by 1.525, and elastic's period is 0.45 of each half.
template <>
float inOut<Family::Back>(float t) {
    constexpr float s = 1.70158f * 1.525f;
    auto half = [](float u) { return u * u * ((s + 1.0f) * u - s); };
    return t < 0.5f ? 0.5f * half(2.0f * t) : 1.0f - 0.5f * half(2.0f - 2.0f * t);
}
template <>
float inOut<Family::Elastic>(float t) {
    constexpr float period = 0.45f;
    auto half = [](float u) {
        const float v = u - 1.0f;
        return -std::exp2(10.0f * v) * std::sin((v - period / 4.0f) * kTwoPi / period);
    };
    return t < 0.5f ? 0.5f * half(2.0f * t) : 1.0f - 0.5f * half(2.0f - 2.0f * t);
}

using Curve = float (*)(float);
#define FB_FAMILY(f) in<Family::f>, out<Family::f>, inOut<Family::f>
// In the order of `Ease`.
constexpr Curve kCurves[kEaseCount] = {
    linear,           FB_FAMILY(Quad),    FB_FAMILY(Cubic),  FB_FAMILY(Quart),
    FB_FAMILY(Quint), FB_FAMILY(Sine),    FB_FAMILY(Expo),   FB_FAMILY(Circ),
    FB_FAMILY(Back),  FB_FAMILY(Elastic), FB_FAMILY(Bounce), spring,
};
#undef FB_FAMILY

}  // namespace

float ease_detail::curve(Ease curve, float t) {
    auto i = unsigned(curve);
    return i < unsigned(kEaseCount) ? kCurves[i](t) : t;
}

const char* easeName(Ease curve) {
    static const char* const names[kEaseCount] = {
        "linear",        "in-quad",    "out-quad",    "in-out-quad",    "in-cubic",  "out-cubic",
        "in-out-cubic",  "in-quart",   "out-quart",   "in-out-quart",   "in-quint",  "out-quint",
        "in-out-quint",  "in-sine",    "out-sine",    "in-out-sine",    "in-expo",   "out-expo",
        "in-out-expo",   "in-circ",    "out-circ",    "in-out-circ",    "in-back",   "out-back",
        "in-out-back",   "in-elastic", "out-elastic", "in-out-elastic", "in-bounce", "out-bounce",
        "in-out-bounce", "spring",
    };
    int i = int(curve);
    return i >= 0 && i < kEaseCount ? names[i] : "unknown";
}

}  // namespace fb
