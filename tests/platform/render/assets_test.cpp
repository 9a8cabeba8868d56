// A picture's next mip level (also what a picture held at half its size shows): each pixel the
// mean of the four it stands for, colours weighed by how much of them shows.

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "platform/render/assets.h"

namespace {

using Texel = std::array<uint8_t, 4>;

// A 2 x 2 picture (rows from the top) halved to its one pixel.
Texel halved(Texel a, Texel b, Texel c, Texel d) {
    std::vector<uint8_t> px, out;
    for (const Texel& t : {a, b, c, d}) px.insert(px.end(), t.begin(), t.end());
    int w = 0, h = 0;
    fb::halveRgba(px.data(), 2, 2, out, w, h);
    EXPECT_EQ(w, 1);
    EXPECT_EQ(h, 1);
    return {out[0], out[1], out[2], out[3]};
}

TEST(HalvedPictures, EachPixelIsTheMeanOfItsFourWithClearColoursLeftOut) {
    struct Case {
        const char* what;
        Texel a, b, c, d, expected;
    };
    const Case cases[] = {
        {"opaque: the plain mean",
         {0, 100, 200, 255},
         {100, 100, 200, 255},
         {200, 0, 0, 255},
         {100, 0, 0, 255},
         {100, 50, 100, 255}},
        // A sprite's edge: its clear neighbours are black, and must not darken it.
        {"an edge over clear black",
         {250, 40, 10, 255},
         {0, 0, 0, 0},
         {250, 40, 10, 255},
         {0, 0, 0, 0},
         {250, 40, 10, 128}},
        {"half shown counts half",
         {200, 0, 0, 255},
         {0, 200, 0, 85},
         {200, 0, 0, 255},
         {0, 200, 0, 85},
         {150, 50, 0, 170}},
        {"all clear is clear black",
         {40, 80, 120, 0},
         {40, 80, 120, 0},
         {0, 0, 0, 0},
         {0, 0, 0, 0},
         {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Texel got = halved(c.a, c.b, c.c, c.d);
        for (int k = 0; k < 4; ++k) EXPECT_NEAR(int(got[k]), int(c.expected[k]), 1) << "channel " << k;
    }
}

TEST(HalvedPictures, PixelsKeepTheirPlaceAndAnOddSideTakesItsLastPixelTwice) {
    // 4 x 2: red on the left half, blue on the right.
    std::vector<uint8_t> px, out;
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x)
            px.insert(px.end(), {uint8_t(x < 2 ? 255 : 0), 0, uint8_t(x < 2 ? 0 : 255), 255});
    int w = 0, h = 0;
    fb::halveRgba(px.data(), 4, 2, out, w, h);
    EXPECT_EQ(w, 2);
    EXPECT_EQ(h, 1);
    EXPECT_EQ(out, (std::vector<uint8_t>{255, 0, 0, 255, 0, 0, 255, 255}));

    // Coverage, 3 x 1: the last pixel stands in for the one past the edge.
    const uint8_t coverage[3] = {0, 100, 200};
    fb::halveCoverage(coverage, 3, 1, out, w, h);
    EXPECT_EQ(w, 1);
    EXPECT_EQ(h, 1);
    EXPECT_EQ(out, (std::vector<uint8_t>{50}));
}

}  // namespace
