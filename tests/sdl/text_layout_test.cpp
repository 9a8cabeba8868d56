// Text layout on the glyph atlas: wrapping, line breaks, alignment, inline sprites, and the UTF-8
// decoding every label goes through.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>

#include "platform/sdl/text_layout.h"
#include "sdl/game_font.h"

namespace {

using fb::Text;
using fb::TextLayout;
using fb::TextLayoutInput;

const fb::FontAtlas& font() {
    return fbtest::gameFont();
}

// The newline flag breaks the line before its run: the tests set it on the second of two runs and
// expect two lines.
Text::Run run(std::string text, float size = 40, bool newline = false) {
    Text::Run r{};
    r.text = std::move(text);
    r.color = fb::Color::black();
    r.size = size;
    r.newline = newline;
    return r;
}

// The rectangle is centred on the origin with y upwards, so a width of 200 gives edges at x -100
// and 100, and y runs from -200 to 200. The limits in the tests below come from these numbers.
TextLayoutInput input(std::vector<Text::Run> runs, float width, Text::Align align = Text::Align::TopLeft) {
    TextLayoutInput in;
    in.runs = std::move(runs);
    in.rect = {-width / 2, -200, width, 400};
    in.alignment = align;
    in.fontSize = 40;
    return in;
}

// The bounds start inside out so that the first quad replaces all four. A layout without quads
// keeps the minimum above the maximum.
struct Extent {
    float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
};
Extent extent(const TextLayout& l) {
    Extent e;
    for (const auto& q : l.quads) {
        e.minX = std::min(e.minX, q.min.x);
        e.maxX = std::max(e.maxX, q.max.x);
        e.minY = std::min(e.minY, q.min.y);
        e.maxY = std::max(e.maxY, q.max.y);
    }
    return e;
}

TEST(TextLayout, WrapsAtSpacesAndKeepsEveryLineInsideTheRectangle) {
    // The wide rectangle gives the height of a single line, which the wrapped layout is measured
    // against below.
    const TextLayout one = fb::layoutText(font(), input({run("Fix it, polish it, deliver it")}, 2000));
    EXPECT_EQ(one.lines, 1);
    const TextLayout wrapped = fb::layoutText(font(), input({run("Fix it, polish it, deliver it")}, 200));
    EXPECT_GE(wrapped.lines, 3);
    const Extent e = extent(wrapped);
    EXPECT_GE(e.minX, -100.5f);
    EXPECT_LE(e.maxX, 100.5f);
    // Lines stack downwards from the top of the rectangle.
    EXPECT_LE(e.maxY, 200.5f);
    // Every line has the same font size, so three lines must be three times as high as one, with
    // no extra gap between them.
    EXPECT_NEAR(wrapped.size.y, one.size.y * float(wrapped.lines), 0.5f);
}

TEST(TextLayout, AWordLongerThanTheLineBreaksWhereItOverflows) {
    // The word has no space to wrap at, so it must be cut between letters to stay left of x = 60,
    // half of 120.
    const TextLayout l = fb::layoutText(font(), input({run("Supercalifragilistic")}, 120));
    EXPECT_GE(l.lines, 2);
    EXPECT_LE(extent(l).maxX, 60.5f);
    // Nothing is lost: every letter still has its quad.
    EXPECT_EQ(l.quads.size(), std::string("Supercalifragilistic").size());
}

TEST(TextLayout, NoWrapKeepsOneLineAndBreaksOnlyAtNewlines) {
    TextLayoutInput in = input({run("one two three four five"), run("six", 40, true)}, 100);
    // At a width of 100 the first run would wrap at its spaces; with wrapping off, only the second
    // run's newline flag adds a line.
    in.wrap = false;
    EXPECT_EQ(fb::layoutText(font(), in).lines, 2);
    // Three newline characters make four lines, as the empty one between "b" and "c" counts too.
    EXPECT_EQ(fb::layoutText(font(), input({run("a\nb\n\nc")}, 500)).lines, 4);
}

TEST(TextLayout, AlignmentPlacesTheLineInTheRectangle) {
    const float w = 800;
    for (auto align : {Text::Align::Left, Text::Align::Center, Text::Align::Right}) {
        const TextLayout l = fb::layoutText(font(), input({run("Deliver")}, w, align));
        const Extent e = extent(l);
        // Ink starts a little inside a glyph's advance, so the edges are compared with a tolerance
        // of 6 rather than exactly.
        const float inkWidth = e.maxX - e.minX;
        if (align == Text::Align::Left) {
            EXPECT_NEAR(e.minX, -w / 2, 6) << "left";
        } else if (align == Text::Align::Right) {
            EXPECT_NEAR(e.maxX, w / 2, 6) << "right";
        } else {
            EXPECT_NEAR(e.minX + inkWidth / 2, 0, 6) << "centre";
        }
        // Middle alignments centre the block vertically.
        EXPECT_NEAR((e.minY + e.maxY) / 2, 0, 20);
    }
    const Extent top = extent(fb::layoutText(font(), input({run("Deliver")}, w, Text::Align::Top)));
    const Extent bottom = extent(fb::layoutText(font(), input({run("Deliver")}, w, Text::Align::Bottom)));
    EXPECT_GT(top.minY, 100);
    EXPECT_LT(bottom.maxY, -100);
}

TEST(TextLayout, InlineSpritesTakeALineHighQuadInTheFlowOfText) {
    Text::Run sprite{};
    // This is an index into spriteAspect, whose entry 0 is set to 2 below: twice as wide as high.
    sprite.sprite = 0;
    sprite.size = 40;
    sprite.color = fb::Color::white();
    TextLayoutInput in = input({run("AB"), sprite, run("C")}, 1000, Text::Align::Left);
    in.spriteAspect = {2.0f};
    const TextLayout l = fb::layoutText(font(), in);
    // One quad each for A, B, the sprite and C, in run order, which makes the sprite index 2.
    ASSERT_EQ(l.quads.size(), 4u);
    const fb::TextQuad& s = l.quads[2];
    EXPECT_EQ(s.sprite, 0);
    const float h = s.max.y - s.min.y;
    // Font metrics are in units of the bake size, so they are scaled by 40 / bakeSize to get the
    // line height at size 40.
    EXPECT_NEAR(h, 40 * (font().ascent() - font().descent()) / font().bakeSize(), 0.5f);
    EXPECT_NEAR(s.max.x - s.min.x, 2 * h, 0.5f);
    EXPECT_GT(s.min.x, l.quads[1].min.x);      // after "B"
    EXPECT_GT(l.quads[3].min.x, s.max.x - 1);  // "C" after the sprite
}

TEST(TextLayout, LargerRunsMakeTallerLines) {
    const TextLayout small = fb::layoutText(font(), input({run("x", 20), run("y", 20, true)}, 1000));
    const TextLayout big = fb::layoutText(font(), input({run("x", 20), run("Y", 80, true)}, 1000));
    // If height follows font size, the lines add up to 20 + 80 against 20 + 20, a ratio of 2.5.
    // Sizing both lines by the first run would give 1.
    EXPECT_GT(big.size.y, small.size.y * 1.8f);
}

TEST(Utf8, DecodesValidTextAndReplacesEveryMalformedSequence) {
    struct Case {
        const char* what;
        std::string bytes;
        std::vector<uint32_t> expected;
    };
    // Each byte that cannot be decoded gives its own U+FFFD, and decoding resumes at the next
    // byte: E2 98 without its third byte gives two. C0 AF would otherwise yield "/", and ED A0 80
    // the surrogate D800. In new cases, a hex escape swallows any hex digits after it, so follow
    // it with another kind of character.
    const Case cases[] = {
        {"ascii", "Ab", {'A', 'b'}},
        {"two bytes", "\xC3\xA9", {0xE9}},
        {"three bytes", "\xE2\x98\x85", {0x2605}},
        {"four bytes", "\xF0\x9F\x94\xA7", {0x1F527}},
        {"cut off at the end", "a\xE2\x98", {'a', 0xFFFD, 0xFFFD}},
        {"stray continuation", "\x80z", {0xFFFD, 'z'}},
        {"overlong slash", "\xC0\xAF", {0xFFFD, 0xFFFD}},
        {"surrogate", "\xED\xA0\x80", {0xFFFD, 0xFFFD, 0xFFFD}},
        {"bad lead byte", "\xFF!", {0xFFFD, '!'}},
    };
    for (const auto& c : cases) EXPECT_EQ(fb::decodeUtf8(c.bytes), c.expected) << c.what;
}

TEST(FontAtlas, MissingOrBrokenFontFilesAreReportedNotFatal) {
    std::string error;
    EXPECT_EQ(fb::FontAtlas::load("/nonexistent/font.ttf", fb::kDefaultBoldFontPath, error), nullptr);
    EXPECT_NE(error.find("/nonexistent/font.ttf"), std::string::npos);
    // Cleared so that the last check sees the message of the second load, not the first.
    error.clear();
    // A file that is not a font.
    const auto junk = std::filesystem::temp_directory_path() / "fixbench-not-a-font.ttf";
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // load reads it.
    std::ofstream(junk) << "this is not a font";
    EXPECT_EQ(fb::FontAtlas::load(junk, fb::kDefaultBoldFontPath, error), nullptr);
    std::filesystem::remove(junk);
    EXPECT_FALSE(error.empty());
}

TEST(FontAtlas, UnknownCodePointsFallBackToTheQuestionMark) {
    const auto& q = font().glyph('?', false);
    const auto& missing = font().glyph(0x10FFFD, false);
    // Addresses are compared, so the fallback must be the stored question mark itself, not an
    // equal copy.
    EXPECT_EQ(&q, &missing);
    EXPECT_NE(&font().glyph('A', true), &font().glyph('A', false));
}

}  // namespace
