// Easing curves: exact end points for every curve, and the shapes the game relies on.

#include <gtest/gtest.h>

#include <cmath>

#include "platform/tween/ease.h"

namespace {

using fb::Ease;
using fb::ease;

// Exact equality matters here: tests of moves compare final positions with EXPECT_EQ, which only
// holds if a curve gives precisely 1 at its end.
TEST(Ease, EveryCurveStartsAtExactlyZeroAndEndsAtExactlyOne) {
    for (int i = 0; i < fb::kEaseCount; ++i) {
        // Walking the enum by number needs its values to run from 0 to kEaseCount - 1 without
        // gaps; a curve added that way is covered without touching this test.
        auto curve = Ease(i);
        SCOPED_TRACE(fb::easeName(curve));
        EXPECT_EQ(ease(curve, 0.0f), 0.0f);
        EXPECT_EQ(ease(curve, 1.0f), 1.0f);
        // Outside [0, 1] the ends hold; NaN is the start.
        EXPECT_EQ(ease(curve, -0.5f), 0.0f);
        EXPECT_EQ(ease(curve, 7.0f), 1.0f);
        // NaN compares false with everything, so a plain pair of range checks would let it through
        // into the curve.
        EXPECT_EQ(ease(curve, std::nanf("")), 0.0f);
        // Near the ends the curve is continuous with them (no jump onto the exact value).
        EXPECT_NEAR(ease(curve, 1e-6f), 0.0f, 0.01f);
        // Floats just below 1 lie about 6e-8 apart, so 1 - 1e-6 is really less than 1 and goes
        // through the curve, not the end case.
        EXPECT_NEAR(ease(curve, 1.0f - 1e-6f), 1.0f, 0.01f);
    }
}

// At t = 0.01 the plain formula gives 2^-9.9, about 0.00105, ten times the bound below, so only a
// curve corrected near 0 passes.
TEST(Ease, ExponentialInStartsFromZeroWithoutAStep) {
    // A plain 2^(10(t-1)) would start at 2^-10; ours rises from 0 smoothly.
    EXPECT_LT(ease(Ease::InExpo, 0.01f), 1e-4f);
    EXPECT_GT(ease(Ease::InExpo, 0.01f), 0.0f);
    // Out is 1 - in(1 - t), and at 0.5 both sides use the same t.
    EXPECT_NEAR(ease(Ease::OutExpo, 0.5f), 1.0f - ease(Ease::InExpo, 0.5f), 1e-6f);
}

// Symmetry means f(t) + f(1 - t) = 1, so the values at 0.1 and 0.9 must add up to 1 even where a
// back or elastic curve leaves the range.
TEST(Ease, InOutCurvesArePointSymmetricAboutTheMiddle) {
    const Ease inOut[] = {Ease::InOutQuad,    Ease::InOutCubic, Ease::InOutQuart, Ease::InOutQuint,
                          Ease::InOutSine,    Ease::InOutExpo,  Ease::InOutCirc,  Ease::InOutBack,
                          Ease::InOutElastic, Ease::InOutBounce};
    for (Ease curve : inOut) {
        SCOPED_TRACE(fb::easeName(curve));
        EXPECT_NEAR(ease(curve, 0.5f), 0.5f, 1e-6f);
        for (float t : {0.1f, 0.2f, 0.35f, 0.45f})
            EXPECT_NEAR(ease(curve, t) + ease(curve, 1.0f - t), 1.0f, 1e-5f);
    }
}

TEST(Ease, InIsSlowAtTheStartOutIsFastAtTheStart) {
    const Ease pairs[][2] = {{Ease::InQuad, Ease::OutQuad},   {Ease::InCubic, Ease::OutCubic},
                             {Ease::InQuart, Ease::OutQuart}, {Ease::InQuint, Ease::OutQuint},
                             {Ease::InSine, Ease::OutSine},   {Ease::InExpo, Ease::OutExpo},
                             {Ease::InCirc, Ease::OutCirc}};
    for (auto& p : pairs) {
        SCOPED_TRACE(fb::easeName(p[0]));
        // A slow start lies below the diagonal and a fast one above it; a quarter of the time is
        // early enough to tell them apart.
        EXPECT_LT(ease(p[0], 0.25f), 0.25f);
        EXPECT_GT(ease(p[1], 0.25f), 0.25f);
        // Out is in played backwards.
        EXPECT_NEAR(ease(p[1], 0.3f), 1.0f - ease(p[0], 0.7f), 1e-5f);
    }
    // The inequalities above hold for many powers, so these pin the exact ones: 1 - 0.5^2 = 0.75
    // and 0.5^3 = 0.125.
    EXPECT_FLOAT_EQ(ease(Ease::OutQuad, 0.5f), 0.75f);
    EXPECT_FLOAT_EQ(ease(Ease::InCubic, 0.5f), 0.125f);
    EXPECT_FLOAT_EQ(ease(Ease::Linear, 0.3f), 0.3f);
}

TEST(Ease, OutBounceTouchesOneAtEachBounceAndStaysWithinRange) {
    // The touches fall at about 0.364, 0.727 and 0.909; the drop checked below is at 0.545, midway
    // between the first two.
    for (float t : {1.0f / 2.75f, 2.0f / 2.75f, 2.5f / 2.75f})
        EXPECT_NEAR(ease(Ease::OutBounce, t), 1.0f, 1e-5f);
    // Between touches it drops back.
    EXPECT_LT(ease(Ease::OutBounce, 1.5f / 2.75f), 0.8f);
    // Sampling includes both ends. Only the upper bound has room for rounding; a negative value
    // fails outright.
    for (int i = 0; i <= 1000; ++i) {
        float v = ease(Ease::OutBounce, i / 1000.0f);
        EXPECT_GE(v, 0.0f);
        EXPECT_LE(v, 1.0f + 1e-6f);
    }
}

TEST(Ease, BackElasticAndSpringOvershoot) {
    // Starting from 0 is harmless: each maximum must pass 1 and the minimum must go below -0.05,
    // so an initial value can't satisfy a check.
    float maxBack = 0, minInBack = 0, maxSpring = 0, maxElastic = 0;
    for (int i = 1; i < 1000; ++i) {
        float t = i / 1000.0f;
        maxBack = std::max(maxBack, ease(Ease::OutBack, t));
        minInBack = std::min(minInBack, ease(Ease::InBack, t));
        maxSpring = std::max(maxSpring, ease(Ease::Spring, t));
        maxElastic = std::max(maxElastic, ease(Ease::OutElastic, t));
    }
    EXPECT_GT(maxBack, 1.05f);
    EXPECT_LT(minInBack, -0.05f);
    EXPECT_GT(maxElastic, 1.1f);
    EXPECT_GT(maxSpring, 1.05f);
    // The spring is bounded on both sides: it must overshoot, but by less than 0.3.
    EXPECT_LT(maxSpring, 1.3f);
}

TEST(Ease, SpringSwingsBackAndSettlesOnOne) {
    // Past 1 early, back under it later, and close to 1 well before the end.
    EXPECT_GT(ease(Ease::Spring, 0.4f), 1.05f);
    EXPECT_LT(ease(Ease::Spring, 0.8f), 1.0f);
    // From 0.85 on, every sample has to stay within 0.01 of the end value, so a swing that dies
    // out too late fails.
    for (float t = 0.85f; t < 1.0f; t += 0.01f) EXPECT_NEAR(ease(Ease::Spring, t), 1.0f, 0.01f);
}

// In-out back and in-out elastic against the widely published values.
TEST(Ease, InOutBackAndInOutElasticFollowThePublishedCurves) {
    struct Row {
        float t, back, elastic;
    };
    // Rows mirror each other around 0.5: back gives -0.037519 at 0.1 and 1.037519 at 0.9, which
    // add up to 1. A changed value needs its partner changed as well.
    const Row rows[] = {
        {0.1f, -0.037519f, 0.000339f}, {0.2f, -0.092556f, -0.003906f}, {0.3f, -0.078833f, 0.023939f},
        {0.4f, 0.089926f, -0.117462f}, {0.45f, 0.259406f, 0.043412f},  {0.55f, 0.740594f, 0.956588f},
        {0.6f, 0.910074f, 1.117462f},  {0.7f, 1.078833f, 0.976061f},   {0.8f, 1.092556f, 1.003906f},
        {0.9f, 1.037519f, 0.999661f},
    };
    for (const Row& r : rows) {
        EXPECT_NEAR(fb::ease(fb::Ease::InOutBack, r.t), r.back, 2e-5f) << r.t;
        EXPECT_NEAR(fb::ease(fb::Ease::InOutElastic, r.t), r.elastic, 2e-5f) << r.t;
    }
}

TEST(Ease, NamesAreDistinct) {
    // `j` starts after `i`, so each pair is compared once and no name with itself. The check
    // compares text, not pointers.
    for (int i = 0; i < fb::kEaseCount; ++i)
        for (int j = i + 1; j < fb::kEaseCount; ++j)
            EXPECT_STRNE(fb::easeName(Ease(i)), fb::easeName(Ease(j)));
    EXPECT_STREQ(fb::easeName(Ease::OutExpo), "out-expo");
}

}  // namespace
