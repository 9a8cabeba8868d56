// The window-to-screen mapping: letterboxing at several window sizes, high-density drawables and
// the lower-left origin of screen points.

#include <gtest/gtest.h>

#include "platform/sdl/viewport.h"

namespace {

using fb::Vec2;
using fb::ViewportRect;
using fb::WindowMapping;

// One window size and the viewport expected for it, both in whole pixels; the rectangle's x and y
// are the width of the left bar and the height of the bar at its y origin.
struct LetterboxCase {
    int w, h;
    ViewportRect expected;
};

TEST(Letterbox, KeepsThePortraitAspectCentredInAnyWindow) {
    // The side that limits the picture keeps its full length and the other follows from 1080:1920.
    // For 3 x 1000 the height is 3 * 1920 / 1080 = 5.33, rounded to 5, and the spare 995 rows are
    // halved to 497, the odd one going to the far bar.
    const LetterboxCase cases[] = {
        {540, 960, {0, 0, 540, 960}},       // the default window: no bars
        {1080, 1920, {0, 0, 1080, 1920}},   // the reference canvas itself
        {1000, 1000, {218, 0, 563, 1000}},  // square: bars left and right (562.5 rounds up)
        {1920, 1080, {656, 0, 608, 1080}},  // landscape
        {540, 1200, {0, 120, 540, 960}},    // taller than the reference: bars above and below
        {541, 960, {0, 0, 540, 960}},       // one column too wide: a bar of one pixel
        {3, 1000, {0, 497, 3, 5}},          // a sliver
    };
    for (const auto& c : cases) {
        const ViewportRect r = fb::letterbox(c.w, c.h);
        EXPECT_EQ(r, c.expected) << c.w << "x" << c.h << " gave " << r.x << "," << r.y << " " << r.width
                                 << "x" << r.height;
        // Rounding a side up must not push the viewport past the window's edge.
        EXPECT_LE(r.x + r.width, c.w);
        EXPECT_LE(r.y + r.height, c.h);
    }
}

TEST(Letterbox, NeverEmptyForADegenerateWindow) {
    // The first entry spells out std::pair because the bare braces after it cannot give the list
    // its element type. Only size and origin are checked: a viewport of at least one pixel cannot
    // fit inside a window of zero size.
    for (auto [w, h] : {std::pair{0, 0}, {-5, 100}, {1, 1}, {100, 0}}) {
        const ViewportRect r = fb::letterbox(w, h);
        EXPECT_GE(r.width, 1);
        EXPECT_GE(r.height, 1);
        EXPECT_GE(r.x, 0);
        EXPECT_GE(r.y, 0);
    }
}

// `window` counts down from the window's top-left corner in window units, while `screen` counts up
// from the viewport's lower-left corner in drawable pixels.
struct MapCase {
    const char* what;
    int ww, wh, dw, dh;  // window units, drawable pixels
    Vec2 window;
    Vec2 screen;
    bool onScreen;
};

TEST(WindowMapping, WindowPointsBecomeScreenPointsFromTheLowerLeftOfTheViewport) {
    // For the high-density row the scale is 1080 / 540 = 2, so (135, 240) becomes (270, 480) from
    // the top, and 1920 - 480 = 1440 from the bottom. In the square window the left bar of 218 is
    // taken off x: 500 - 218 = 282. Points over a bar are not clamped, hence -118.
    const MapCase cases[] = {
        {"top-left corner", 540, 960, 540, 960, {0, 0}, {0, 960}, false},
        {"bottom-left pixel", 540, 960, 540, 960, {0.5f, 959.5f}, {0.5f, 0.5f}, true},
        {"centre", 540, 960, 540, 960, {270, 480}, {270, 480}, true},
        {"centre, square window", 1000, 1000, 1000, 1000, {500, 500}, {282, 500}, true},
        {"left bar", 1000, 1000, 1000, 1000, {100, 500}, {-118, 500}, false},
        {"right bar", 1000, 1000, 1000, 1000, {900, 500}, {682, 500}, false},
        {"top bar", 540, 1200, 540, 1200, {270, 60}, {270, 1020}, false},
        {"bottom of the viewport, tall window", 540, 1200, 540, 1200, {270, 1079}, {270, 1}, true},
        {"high-density drawable", 540, 960, 1080, 1920, {135, 240}, {270, 1440}, true},
    };
    for (const auto& c : cases) {
        const WindowMapping m = WindowMapping::make(c.ww, c.wh, c.dw, c.dh);
        const Vec2 s = m.windowToScreen(c.window);
        EXPECT_NEAR(s.x, c.screen.x, 0.51f) << c.what;
        EXPECT_NEAR(s.y, c.screen.y, 0.51f) << c.what;
        // The computed point is tested, not the table's. The top-left corner lands at y = 960,
        // equal to the viewport's height, and counts as outside, so the upper bound is exclusive.
        EXPECT_EQ(m.onScreen(s), c.onScreen) << c.what;
    }
}

TEST(WindowMapping, TouchCoordinatesAgreeWithMouseCoordinates) {
    const WindowMapping m = WindowMapping::make(1000, 1000, 2000, 2000);
    // Touch positions are fractions of the window, so they are scaled by its 1000 units and not by
    // the 2000 drawable pixels. The corners lie over the side bars, where both routes must still
    // agree.
    for (Vec2 n : {Vec2{0, 0}, Vec2{0.5f, 0.5f}, Vec2{0.3f, 0.9f}, Vec2{1, 1}}) {
        const Vec2 a = m.normalizedToScreen(n);
        const Vec2 b = m.windowToScreen({n.x * 1000, n.y * 1000});
        EXPECT_FLOAT_EQ(a.x, b.x);
        EXPECT_FLOAT_EQ(a.y, b.y);
    }
}

}  // namespace
