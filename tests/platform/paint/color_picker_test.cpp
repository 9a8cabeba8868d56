// The colour picker's model: hue, saturation and value against colours, the change and finish
// callbacks, Cancel handing back the start colour, and alpha kept or forced to 1.

#include "platform/paint/color_picker.h"

#include <vector>

#include "support/engine_fixture.h"

namespace {

using fb::Color;
using fb::Vec3;

// Checks the picker's numbers and callbacks with no fields or touches involved. The conversion
// test goes from colour to HSV and back; the Picker tests open the picker, move it, and compare
// what the recorded callbacks received. Both lean on this comparison, which allows 1e-5 per
// channel because the conversions divide and multiply floats and need not return the exact bits.
void expectColour(const Color& got, const Color& want, const char* what) {
    EXPECT_NEAR(got.r, want.r, 1e-5f) << what;
    EXPECT_NEAR(got.g, want.g, 1e-5f) << what;
    EXPECT_NEAR(got.b, want.b, 1e-5f) << what;
    EXPECT_NEAR(got.a, want.a, 1e-5f) << what;
}

TEST(ColorHsv, ColoursGoToHueSaturationValueAndBack) {
    struct Case {
        const char* name;
        Color colour;
        // Hue is a fraction of a full turn, so each sixth of the circle is 1/6 and not 60.
        Vec3 hsv;
    };
    // The dark pink has maximum 0.6 and minimum 0.12, a spread of 0.48, so saturation is 0.48 /
    // 0.6 = 0.8. Its hue is (0.12 - 0.24) / 0.48 / 6 = -1/24, which has to wrap to 1 - 1/24. Greys
    // have no spread to divide by and must give hue 0 and saturation 0.
    const Case cases[] = {
        {"red", {1, 0, 0}, {0, 1, 1}},
        {"yellow", {1, 1, 0}, {1.0f / 6, 1, 1}},
        {"green", {0, 1, 0}, {1.0f / 3, 1, 1}},
        {"cyan", {0, 1, 1}, {0.5f, 1, 1}},
        {"blue", {0, 0, 1}, {2.0f / 3, 1, 1}},
        {"magenta", {1, 0, 1}, {5.0f / 6, 1, 1}},
        {"orange", {1, 0.5f, 0}, {1.0f / 12, 1, 1}},
        {"dark pink, just short of red", {0.6f, 0.12f, 0.24f}, {1 - 1.0f / 24, 0.8f, 0.6f}},
        {"pale teal", {0.7f, 0.9f, 0.85f}, {0.4583333f, 0.2222222f, 0.9f}},
        {"grey", {0.5f, 0.5f, 0.5f}, {0, 0, 0.5f}},
        {"black", {0, 0, 0}, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        const Vec3 hsv = fb::hsvFromColor(c.colour);
        EXPECT_NEAR(hsv.x, c.hsv.x, 1e-5f) << c.name;
        EXPECT_NEAR(hsv.y, c.hsv.y, 1e-5f) << c.name;
        EXPECT_NEAR(hsv.z, c.hsv.z, 1e-5f) << c.name;
        // The way back starts from the computed HSV, not from the table, so it tests the two
        // functions as a pair.
        expectColour(fb::colorFromHsv(hsv.x, hsv.y, hsv.z), c.colour, c.name);
    }
    expectColour(fb::colorFromHsv(1, 1, 1), {1, 0, 0}, "hue 1 is red again");
}

// Keeps every colour handed to the two callbacks in order, so a test can check how often each was
// called as well as with what.
class Picker : public fbtest::EngineTest {
  public:
    void SetUp() override {
        EngineTest::SetUp();
        picker = &e().createObject("Colour Picker").addComponent<fb::ColorPicker>();
    }
    void open(Color start, bool alpha = false) {
        picker->open(
            start, "Color Select", [this](Color c) { changes.push_back(c); },
            [this](Color c) { finishes.push_back(c); }, alpha);
    }
    fb::ColorPicker* picker = nullptr;
    std::vector<Color> changes, finishes;
};

TEST_F(Picker, OpeningTakesTheStartColoursHsvAndEveryMoveReportsTheNewColour) {
    open({0.2f, 0.4f, 0.8f});
    EXPECT_TRUE(picker->isOpen());
    EXPECT_EQ(picker->title(), "Color Select");
    // The maximum is 0.8 and the minimum 0.2, so saturation is 0.6 / 0.8. Blue is largest, which
    // puts the hue at (4 + (0.2 - 0.4) / 0.6) / 6 = 0.6111.
    EXPECT_NEAR(picker->hue(), 0.6111111f, 1e-5f);
    EXPECT_NEAR(picker->saturation(), 0.75f, 1e-5f);
    EXPECT_NEAR(picker->value(), 0.8f, 1e-5f);
    EXPECT_TRUE(changes.empty()) << "opening is not a change";

    picker->setHue(0);
    ASSERT_EQ(changes.size(), 1u);
    // Value 0.8 and saturation 0.75 are kept, so the lower channels are 0.8 * (1 - 0.75) = 0.2.
    expectColour(changes.back(), {0.8f, 0.2f, 0.2f}, "hue moved to red");
    picker->setSaturationValue(1, 0.5f);
    ASSERT_EQ(changes.size(), 2u);
    expectColour(changes.back(), {0.5f, 0, 0}, "full saturation, half value");
    expectColour(picker->color(), changes.back(), "the colour is what was reported");

    // A whole colour moves hue, saturation and value with it, but a grey keeps the hue and black
    // keeps the saturation too, so the fields stay put.
    picker->change({0, 0.5f, 1});
    // Blue is largest again: (4 + (0 - 0.5) / 1) / 6 = 7/12.
    EXPECT_NEAR(picker->hue(), 7.0f / 12, 1e-5f);
    picker->change({0, 0, 0});
    EXPECT_NEAR(picker->hue(), 7.0f / 12, 1e-5f);
    EXPECT_NEAR(picker->saturation(), 1, 1e-5f);
    EXPECT_EQ(picker->value(), 0);
    picker->change({0.3f, 0.3f, 0.3f});
    EXPECT_NEAR(picker->hue(), 7.0f / 12, 1e-5f);
    EXPECT_EQ(picker->saturation(), 0);
    // One report each for setHue and setSaturationValue, and three for the calls to change, black
    // and grey included.
    EXPECT_EQ(changes.size(), 5u);

    picker->finish();
    EXPECT_FALSE(picker->isOpen());
    ASSERT_EQ(finishes.size(), 1u);
    expectColour(finishes.back(), {0.3f, 0.3f, 0.3f, 1}, "Done hands over the colour picked");

    // Closed: nothing reaches the callbacks any more.
    picker->setHue(0.5f);
    picker->finish();
    picker->cancel();
    EXPECT_EQ(changes.size(), 5u);
    EXPECT_EQ(finishes.size(), 1u);
}

TEST_F(Picker, CancelClosesAndHandsBackTheStartColour) {
    open({0.9f, 0.8f, 0.1f});
    picker->setHue(0.5f);
    picker->setSaturationValue(0.2f, 0.3f);
    picker->cancel();
    EXPECT_FALSE(picker->isOpen());
    ASSERT_EQ(finishes.size(), 1u);
    // Cancel reports through the same callback as finish, so the receiver gets a final colour
    // either way.
    expectColour(finishes.back(), {0.9f, 0.8f, 0.1f}, "Cancel hands back the start");
    expectColour(picker->color(), {0.9f, 0.8f, 0.1f}, "and the picker shows it again");
}

TEST_F(Picker, AlphaIsKeptOnlyWhenOpenedWithAlpha) {
    struct Case {
        const char* name;
        bool alpha;
        float expectedAlpha;
    };
    const Case cases[] = {{"without alpha", false, 1}, {"with alpha", true, 0.3f}};
    // The same picker is opened anew for each case. Clearing both lists first is what lets the
    // count of one finish hold in the second pass.
    for (const Case& c : cases) {
        changes.clear();
        finishes.clear();
        open({0.5f, 0.2f, 0.1f, 0.3f}, c.alpha);
        EXPECT_FLOAT_EQ(picker->color().a, c.expectedAlpha) << c.name;
        picker->setHue(0.25f);
        picker->setSaturationValue(0.5f, 0.5f);
        // The colour passed in carries alpha 0.3 itself, so without alpha the picker has to force
        // it to 1 here as well as on opening.
        picker->change({1, 1, 1, 0.3f});
        for (const Color& k : changes) EXPECT_FLOAT_EQ(k.a, c.expectedAlpha) << c.name;
        picker->cancel();
        ASSERT_EQ(finishes.size(), 1u);
        // Without alpha even the start colour comes back with alpha 1, although 0.3 was passed to
        // open.
        EXPECT_FLOAT_EQ(finishes.back().a, c.expectedAlpha) << c.name;
    }
}

// The first callback opens the picker from inside finish. That works only if finish has closed the
// picker before it calls out; closing it afterwards would shut the second session at once.
TEST_F(Picker, AFinishCallbackMayOpenThePickerAgain) {
    picker->open(
        Color::white(), "first", nullptr,
        [this](Color) {
            picker->open(
                Color::black(), "second", nullptr, [this](Color c) { finishes.push_back(c); }, false);
        },
        false);
    picker->finish();
    EXPECT_TRUE(picker->isOpen());
    EXPECT_EQ(picker->title(), "second");
    // This must reach the callback of the second session. The first one would open the picker yet
    // again and leave the list empty.
    picker->finish();
    ASSERT_EQ(finishes.size(), 1u);
    EXPECT_EQ(finishes.back(), Color::black());
}

}  // namespace
