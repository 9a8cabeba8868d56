// Wet strokes: what a brush with a gradual fade paints dries back over the fade's seconds to what
// was under it, the drying outlives the fade being switched off, and only lasting paint counts.

#include "platform/paint/gradual_fade.h"

#include <functional>
#include <vector>

#include "platform/paint/paint_fixture.h"

namespace {

using fb::Vec3;
using fbtest::Rgb;
using fbtest::rgbOf;

// Paints single strokes on a small quad with a wet brush and a lasting one, lets time pass and
// reads the colour left behind. The wet brush differs only in colour and in having a GradualFade
// on its object. Both brushes are disabled and have infinite strength, so paint lands only through
// stroke, and one call gives the full colour. Checks after a stroke depend on the time run since
// it, so a step added between them changes what they see.
class Drying : public fbtest::PaintTest {
  public:
    void SetUp() override {
        PaintTest::SetUp();
        surface = &makeSurface(fbtest::quadMesh(), {{0.2f, 0.4f, 0.6f, 1}}, 32);
        wet = &handBrush({1, 0, 0});
        fade = &wet->object().addComponent<fb::GradualFade>();
        fade->seconds = 1.0f;
        lasting = &handBrush({0, 0, 1});
    }
    Rgb centre() { return rgbOf(texel(*surface, {0.5f, 0.5f})); }
    void stroke(fb::PaintBrush& b, Vec3 at = {0, 0, 0}) { surface->paintSphere(at, 0.2f, b, kStep); }

    // The surface's look in bytes: 0.2, 0.4 and 0.6 times 255.
    const Rgb base{51, 102, 153};
    fb::PaintableSurface* surface = nullptr;
    fb::PaintBrush* wet = nullptr;
    fb::PaintBrush* lasting = nullptr;
    fb::GradualFade* fade = nullptr;
};

TEST_F(Drying, AWetStrokeFadesBackToTheUnpaintedLookOverTheFadesSeconds) {
    stroke(*wet);
    EXPECT_EQ(centre(), (Rgb{255, 0, 0}));
    EXPECT_GT(surface->dryingTexels(), 0);
    EXPECT_EQ(surface->paintedFraction(), 0) << "a stroke that dries away is not paint";

    seconds(0.5f);
    const Rgb half = centre();
    // Half way through the second the texel should be half way in colour too: red (255 + 51) / 2 =
    // 153, green 51, blue 76.
    EXPECT_NEAR(half.r, (255 + base.r) / 2, 8);
    EXPECT_NEAR(half.g, base.g / 2, 8);
    EXPECT_NEAR(half.b, base.b / 2, 8);

    seconds(0.5f);
    frames(3);  // drying redraws a texel every third frame
    EXPECT_EQ(centre(), base);
    EXPECT_EQ(surface->canvas()->rgba, surface->unpainted());
    EXPECT_EQ(surface->dryingTexels(), 0);
}

TEST_F(Drying, StrokesKeepDryingAfterTheFadeIsOffAndLaterStrokesStay) {
    // The strokes are 0.5 apart with a radius of 0.2, so they share no texel. Their centres lie at
    // u = 0.25 and 0.75.
    const Vec3 left{-0.25f, 0, 0}, right{0.25f, 0, 0};
    stroke(*wet, left);
    frames(10);
    // The first stroke is only partly dry at this point, so it has to finish without the
    // component's help.
    fade->setEnabled(false);
    stroke(*wet, right);
    seconds(1.2f);
    EXPECT_EQ(rgbOf(texel(*surface, {0.25f, 0.5f})), base) << "the stroke made while the fade was on dried";
    EXPECT_EQ(rgbOf(texel(*surface, {0.75f, 0.5f})), (Rgb{255, 0, 0})) << "the one made after it stays";
    EXPECT_GT(surface->paintedFraction(), 0);
    EXPECT_FLOAT_EQ(surface->paintedFraction(),
                    float(changedTexels(*surface)) / float(surface->mappedTexels()));
}

TEST_F(Drying, AWetStrokeDriesBackToWhatWasUnderItAndLastingPaintStopsIt) {
    struct Step {
        float waitBefore;
        bool wetBrush;
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
        float waitAfter;
        std::function<bool(Rgb, Rgb)> expected;  // (colour at the end, the unpainted look)
    };
    const Rgb blue{0, 0, 255};
    // In the third case the last reading comes 1.2 s after the first stroke but 0.4 s after the
    // second, so red should be near 255 - 0.4 * 204 = 173. The fourth must end at the unpainted
    // look, not at the half-dry colour the second stroke covered.
    const Case cases[] = {
        {"lasting paint under a wet stroke comes back",
         {{0, false}, {0.1f, true}},
         1.5f,
         [blue](Rgb c, Rgb) { return c == blue; }},
        {"lasting paint over a wet stroke stays",
         {{0, true}, {0.3f, false}},
         1.5f,
         [blue](Rgb c, Rgb) { return c == blue; }},
        {"a second wet stroke starts the time again",
         {{0, true}, {0.8f, true}},
         0.4f,
         [](Rgb c, Rgb b) { return c.r > 150 && c != b; }},
        {"and then dries like the first",
         {{0, true}, {0.8f, true}},
         1.1f,
         [](Rgb c, Rgb b) { return c == b; }},
    };
    for (const Case& c : cases) {
        // Rebuilding the whole fixture gives each case an unpainted surface, and SetUp points the
        // members at the new objects.
        TearDown();
        SetUp();
        for (const Step& s : c.steps) {
            seconds(s.waitBefore);
            stroke(s.wetBrush ? *wet : *lasting);
        }
        seconds(c.waitAfter);
        EXPECT_TRUE(c.expected(centre(), base)) << c.name << ": " << centre();
    }
}

}  // namespace
