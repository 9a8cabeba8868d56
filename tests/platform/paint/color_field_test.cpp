// The colour picker's fields pressed through the UI: corners and ends give the extreme values, a
// drag past the edge stays at the edge, the pictures they draw, and their markers.

#include "platform/paint/color_field.h"

#include <algorithm>
#include <array>
#include <functional>

#include "platform/input/input.h"
#include "platform/paint/color_picker.h"
#include "platform/ui/ui_fixture.h"

namespace {

using fb::Color;
using fb::Vec2;

// Presses scripted fingers on three colour fields and checks the numbers that reach the picker,
// the textures the fields draw and where their markers end up. SetUp opens one ColorPicker on a
// dialog object and creates the fields beneath it, so a press on either hue field also changes
// what the square shows. A test schedules a touch on the script, runs frames so that it plays out,
// and only then reads the picker; reading before the frames would see the old values.
class Fields : public fbtest::UiTest {
  public:
    void SetUp() override {
        UiTest::SetUp();
        fb::RectTransform& dialog = rect("Dialog", nullptr, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
        picker = &dialog.object().addComponent<fb::ColorPicker>();
        // Each reported colour only bumps a counter. The finish callback is null because no test
        // here finishes or cancels.
        picker->open(
            Color(0.2f, 0.4f, 0.8f), "Color Select", [this](Color) { ++changes; }, nullptr, false);
        square =
            field("Square", dialog.object(), {100, 500}, {400, 400}, fb::ColorField::Kind::SaturationValue);
        // The strip and the bar are the same kind and differ only in shape, 80 x 400 against 400 x
        // 80. The tests expect the taller one to pick along its height and the wider one along its
        // width.
        strip = field("Strip", dialog.object(), {600, 500}, {80, 400}, fb::ColorField::Kind::Hue);
        bar = field("Bar", dialog.object(), {100, 300}, {400, 80}, fb::ColorField::Kind::Hue);
        script = &e().input().useScript(fb::ScriptedInput::Clock::Frame);
        // One frame runs before the test body, which may then read the fields' textures straight
        // away.
        frames(1);
    }
    fb::ColorField* field(const std::string& name, fb::SceneObject& parent, Vec2 lowerLeft, Vec2 size,
                          fb::ColorField::Kind kind) {
        fb::RawImage& image = rawImage(name, parent, lowerLeft, size);
        auto& f = image.object().addComponent<fb::ColorField>();
        f.kind = kind;
        // The marker has to be the field's first child, as the marker test fetches it with
        // child(0). It starts with zero anchors, so any other anchor seen later was set by the
        // field.
        rect(name + " Marker", &image.object(), {0, 0}, {0, 0}, {0.5f, 0.5f}, {0, 0}, {20, 20});
        return &f;
    }
    fb::RawImage& rawImage(const std::string& name, fb::SceneObject& parent, Vec2 lowerLeft, Vec2 size) {
        // With anchors and pivot all zero, the position is the lower left corner measured from the
        // parent's lower left, and the size is absolute.
        auto& rt = rect(name, &parent, {0, 0}, {0, 0}, {0, 0}, lowerLeft, size);
        return rt.object().addComponent<fb::RawImage>();
    }
    // A tap at a point of the field's rectangle given as fractions of it.
    void tapAt(fb::ColorField& f, Vec2 fraction) {
        const fbtest::ScreenBox box = fbtest::screenBox(*f.object().getComponent<fb::RectTransform>());
        const double now = script->now() + 1;
        // The tap lies one step ahead of the script's present time, and the three frames after it
        // carry it through before the caller reads the picker.
        script->tap(now, box.min + fraction * box.size, 1);
        frames(3);
    }

    fb::ColorPicker* picker = nullptr;
    fb::ColorField *square = nullptr, *strip = nullptr, *bar = nullptr;
    fb::ScriptedInput* script = nullptr;
    int changes = 0;
};

TEST_F(Fields, PressesAtTheCornersAndEndsGiveTheExtremeValues) {
    // A hair inside the edges, so that the press lands on the field.
    const float in = 0.002f, out = 1 - in;
    struct Case {
        const char* name;
        std::function<fb::ColorField*(Fields&)> field;
        Vec2 at;
        std::function<float(fb::ColorPicker&)> read;
        float expected;
    };
    auto saturation = [](fb::ColorPicker& p) { return p.saturation(); };
    auto value = [](fb::ColorPicker& p) { return p.value(); };
    auto hue = [](fb::ColorPicker& p) { return p.hue(); };
    auto sq = [](Fields& t) { return t.square; };
    auto st = [](Fields& t) { return t.strip; };
    auto br = [](Fields& t) { return t.bar; };
    const Case cases[] = {
        {"square, lower left: no saturation", sq, {in, in}, saturation, 0},
        {"square, lower left: black", sq, {in, in}, value, 0},
        {"square, upper left: white", sq, {in, out}, saturation, 0},
        {"square, upper left: full value", sq, {in, out}, value, 1},
        {"square, lower right: black", sq, {out, in}, value, 0},
        {"square, upper right: the pure hue", sq, {out, out}, saturation, 1},
        {"square, upper right: full value", sq, {out, out}, value, 1},
        {"vertical strip, bottom", st, {0.5f, in}, hue, 0},
        {"vertical strip, top", st, {0.5f, out}, hue, 1},
        {"horizontal strip, left", br, {in, 0.5f}, hue, 0},
        {"horizontal strip, right", br, {out, 0.5f}, hue, 1},
    };
    // The picker is not reset between taps, so each row reads only a value that its own tap sets.
    for (const Case& c : cases) {
        tapAt(*c.field(*this), c.at);
        // A press 0.002 inside an edge reads as 0.002 or 0.998, well within the 0.01 allowed.
        EXPECT_NEAR(c.read(*picker), c.expected, 0.01f) << c.name;
    }
    EXPECT_GT(changes, 0);
}

TEST_F(Fields, ADragKeepsPickingAndStaysAtTheEdgeBeyondIt) {
    const fbtest::ScreenBox box = fbtest::screenBox(*square->object().getComponent<fb::RectTransform>());
    // The finger goes from the centre to one and a half widths across, so it leaves the square
    // half way through the drag, while its height sinks from 0.5 to 0.25.
    script->drag(script->now() + 1, box.min + box.size * 0.5f,
                 box.min + Vec2(box.size.x * 1.5f, box.size.y * 0.25f), 6, 6);
    frames(3);
    EXPECT_GT(changes, 2) << "each move of the finger reports";
    EXPECT_LT(picker->saturation(), 1) << "mid-drag, still inside";
    frames(7);
    // Unclamped, the end of the drag would give a saturation of 1.5. The height is still inside
    // the square, so value keeps following the finger after it has left at the side.
    EXPECT_FLOAT_EQ(picker->saturation(), 1);
    EXPECT_NEAR(picker->value(), 0.25f, 0.01f);
    const Color c = picker->color();
    // In HSV the value is the largest of the three channels, so the colour and the picker's own
    // number have to agree.
    EXPECT_EQ(std::max({c.r, c.g, c.b}), picker->value());
}

TEST_F(Fields, EachFieldDrawsItsOwnPictureAndTheSquareFollowsTheHue) {
    ASSERT_TRUE(square->texture());
    ASSERT_TRUE(strip->texture());
    EXPECT_EQ(square->object().getComponent<fb::RawImage>()->texture, square->texture());
    EXPECT_NE(square->texture(), strip->texture());
    EXPECT_TRUE(strip->vertical());
    EXPECT_FALSE(bar->vertical());

    // The strip runs from red at the bottom through cyan half way back to red at the top.
    const fb::Texture& rainbow = *strip->texture();
    auto rgb = [](const fb::Texture& t, int x, int y) {
        const uint8_t* p = t.pixel(x, y);
        return std::array<int, 3>{p[0], p[1], p[2]};
    };
    // Green is 6 and not 0 because a texel shows the hue at its centre. With 128 rows the lowest
    // one has hue 0.5 / 128, and 255 * 6 * 0.5 / 128 is about 6; row 64 has hue 63.5 / 128, which
    // gives blue 249.
    EXPECT_EQ(rgb(rainbow, 0, rainbow.height - 1), (std::array<int, 3>{255, 6, 0}));
    EXPECT_EQ(rgb(rainbow, 0, rainbow.height / 2), (std::array<int, 3>{0, 255, 249}));

    // The square: white at the top left, the hue at the top right, black along the bottom.
    const fb::Texture& sv = *square->texture();
    const uint64_t drawn = sv.version;
    // The version counter shows whether the texture was drawn again. Two frames give a needless
    // redraw the time to show up.
    picker->setSaturationValue(0.3f, 0.3f);
    frames(2);
    EXPECT_EQ(sv.version, drawn) << "saturation and value leave the picture as it is";
    // The picker opened on a blue, so a third of a turn to green changes the top right corner
    // clearly.
    picker->setHue(1.0f / 3);
    frames(1);
    EXPECT_GT(sv.version, drawn);
    const auto topRight = rgb(sv, sv.width - 1, 0);
    EXPECT_LE(topRight[0], 5);
    EXPECT_GE(topRight[1], 250);
    EXPECT_LE(topRight[2], 5);
    EXPECT_GE(rgb(sv, 0, 0)[0], 250) << "top left is nearly white";
    EXPECT_LE(rgb(sv, sv.width / 2, sv.height - 1)[1], 5) << "the bottom is nearly black";
}

TEST_F(Fields, MarkersStandAtThePickedPlace) {
    tapAt(*square, {0.25f, 0.75f});
    // This second tap moves the hue only, and the square's marker must stay where the first tap
    // put it.
    tapAt(*strip, {0.5f, 0.4f});
    const fb::RectTransform& dot = *square->object().child(0)->getComponent<fb::RectTransform>();
    EXPECT_NEAR(dot.anchorMin.x, 0.25f, 0.01f);
    EXPECT_NEAR(dot.anchorMin.y, 0.75f, 0.01f);
    const fbtest::ScreenBox box = fbtest::screenBox(*square->object().getComponent<fb::RectTransform>());
    const Vec2 expected = box.min + box.size * Vec2(0.25f, 0.75f);
    EXPECT_NEAR(glm::length(dot.screenPosition() - expected), 0, 5)
        << "the marker's centre is over the place";
    const fb::RectTransform& line = *strip->object().child(0)->getComponent<fb::RectTransform>();
    EXPECT_NEAR(line.anchorMin.y, 0.4f, 0.01f);
    // Across the strip the marker is centred, and only its anchor along the strip follows the hue.
    EXPECT_FLOAT_EQ(line.anchorMin.x, 0.5f);
}

}  // namespace
