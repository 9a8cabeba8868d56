// Rich text: tags into runs of one style, inline sprites, line breaks, and text that is not a tag.

#include <cstdio>
#include <string>

#include "platform/core/random.h"
#include "platform/ui/ui_fixture.h"

namespace {

using fbtest::UiTest;

// One word per run: an optional "/" for a line break before it, then 'text' or [sprite], then the
// style where it differs from the label's: b, i, @size, #rrggbbaa.
std::string describe(const fb::Text& t) {
    std::string out;
    for (const auto& r : t.runs()) {
        // The separator goes in only once something is written, so the first run has no leading
        // space; "\nb" comes out as /'b', with the slash first.
        if (!out.empty()) out += ' ';
        if (r.newline) out += '/';
        // A sprite index of 0 or more marks a sprite run; any other run is text, quoted so that
        // empty runs and spaces show up.
        out += r.sprite >= 0 ? "[" + std::to_string(r.sprite) + "]" : "'" + r.text + "'";
        if (r.bold) out += 'b';
        if (r.italic) out += 'i';
        // An exact float comparison: a size tag that repeats the label's own size prints nothing.
        if (r.size != t.fontSize) {
            char buf[32];
            // %g drops trailing zeros, so 20 prints as @20 and 12.5 as @12.5.
            std::snprintf(buf, sizeof buf, "@%g", r.size);
            out += buf;
        }
        if (!(r.color == t.color)) {
            char buf[16];
            // int() truncates, so adding 0.5 rounds to the nearest byte: 0x80 is stored as about
            // 0.50196, and 0.50196 * 255 + 0.5 gives 128 again even if the product falls just
            // below 128. With channels in 0 to 1 the text is nine characters and fits the buffer.
            std::snprintf(buf, sizeof buf, "#%02x%02x%02x%02x", int(r.color.r * 255 + 0.5f),
                          int(r.color.g * 255 + 0.5f), int(r.color.b * 255 + 0.5f),
                          int(r.color.a * 255 + 0.5f));
            out += buf;
        }
    }
    return out;
}

class RichText : public UiTest {
  public:
    // Adds a new object under the canvas on every call and sets nothing but the text, so each case
    // starts from the default style. Tests change other fields through the returned reference
    // before they ask for runs.
    fb::Text& label(const std::string& s) {
        auto& t = rect("label", nullptr, {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {0, 0}, {600, 200})
                      .object()
                      .addComponent<fb::Text>();
        t.text = s;
        return t;
    }
};

TEST_F(RichText, TagsSplitTheTextIntoStyledRuns) {
    struct Case {
        const char* text;
        const char* runs;
    };
    // A closing tag brings back the style that was in force before its opening tag, and a style
    // left open lasts to the end. A newline ends a run and flags the next one, so an empty line
    // still yields an empty run. An empty styled span yields none, and the text on both sides of
    // it joins up. The 50% case relies on the default font size being 48.
    const Case cases[] = {
        {"plain", "'plain'"},
        {"", ""},
        {"a<b>b</b>c", "'a' 'b'b 'c'"},
        {"<i>x</i>", "'x'i"},
        {"<B>x</B>", "'x'b"},
        {"<b><i>x</i></b>", "'x'bi"},
        {"<color=#ff0000>r</color>g", "'r'#ff0000ff 'g'"},
        {"<color=#00FF0080>h</color>", "'h'#00ff0080"},
        {"<color=\"#0000ff\">q</color>", "'q'#0000ffff"},
        {"<color=#ff0000>a<color=#00ff00>b</color>c</color>", "'a'#ff0000ff 'b'#00ff00ff 'c'#ff0000ff"},
        {"<size=20>s</size>t", "'s'@20 't'"},
        {"<size=50%>s", "'s'@24"},
        {"<size=30px>s", "'s'@30"},
        {"<size=12.5>s", "'s'@12.5"},
        {"<sprite=0> <sprite=1>", "[0] ' ' [1]"},
        {"<sprite index=2>", "[2]"},
        {"<sprite=12>", "[12]"},
        {"a\nb", "'a' /'b'"},
        {"a\n\nb", "'a' /'' /'b'"},
        {"a\n", "'a' /''"},
        {"\nb", "/'b'"},
        {"a\n<sprite=3>", "'a' /[3]"},
        {"<b>a\nb</b>", "'a'b /'b'b"},
        {"a<b></b>b", "'ab'"},
    };
    for (const auto& c : cases) {
        // Puts the markup into any failure message, since all cases fail on the same line.
        SCOPED_TRACE(c.text);
        EXPECT_EQ(describe(label(c.text)), c.runs);
    }
}

TEST_F(RichText, WhatIsNotAWellFormedTagIsShownAsText) {
    struct Case {
        const char* text;
        const char* runs;
    };
    // A rejected tag stays in the output whole, brackets included, and does not split the text. In
    // "<<b>x" the first bracket becomes text and parsing starts again at the second, so the bold
    // tag still works.
    const Case cases[] = {
        {"<foo>x", "'<foo>x'"},
        {"a < b", "'a < b'"},
        {"a > b", "'a > b'"},
        {"<b", "'<b'"},
        {"<", "'<'"},
        {"<>", "'<>'"},
        {"<<b>x", "'<' 'x'b"},
        {"<color=#zzzzzz>x", "'<color=#zzzzzz>x'"},
        {"<color=#ff00>x", "'<color=#ff00>x'"},
        {"<color=red>x", "'<color=red>x'"},
        {"<color>x", "'<color>x'"},
        {"<size=abc>x", "'<size=abc>x'"},
        {"<size=>x", "'<size=>x'"},
        {"<size=-4>x", "'<size=-4>x'"},
        {"<sprite=-1>", "'<sprite=-1>'"},
        {"<sprite=>", "'<sprite=>'"},
        {"<sprite=1x>", "'<sprite=1x>'"},
        {"<sprite=99999999>", "'<sprite=99999999>'"},
        {"<b=1>x", "'<b=1>x'"},
        // A closing tag with nothing open is dropped, and text around it stays one run.
        {"x</b>y", "'xy'"},
        {"x</color></size></i>y", "'xy'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(describe(label(c.text)), c.runs);
    }
}

TEST_F(RichText, WithoutRichTextTagsAreText) {
    auto& t = label("<b>x</b>\n<sprite=0>");
    // Switched off after the text was set, and runs() must still follow it. Newlines go on
    // splitting runs, because they are not tags.
    t.richText = false;
    EXPECT_EQ(describe(t), "'<b>x</b>' /'<sprite=0>'");
    EXPECT_EQ(t.plainText(), "<b>x</b>\n<sprite=0>");
}

TEST_F(RichText, RunsCarryTheLabelsStyle) {
    auto& t = label("a<color=#ff0000>r</color>");
    t.bold = true;
    t.fontSize = 30;
    t.color = {0, 0, 0, 0.5f};
    // Taken after the style changes above, since the runs carry the label's values as they are at
    // this call.
    auto runs = t.runs();
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_TRUE(runs[0].bold && runs[1].bold);
    EXPECT_EQ(runs[0].size, 30.0f);
    EXPECT_EQ(runs[0].color, t.color);
    // A tag's colour keeps the label's alpha, so fading the label fades coloured words too.
    EXPECT_FLOAT_EQ(runs[1].color.r, 1.0f);
    EXPECT_FLOAT_EQ(runs[1].color.a, 0.5f);
}

TEST_F(RichText, PlainTextDropsTagsAndCountsSpritesAsOneCharacter) {
    // One mark stands for one sprite, but it takes three bytes in the string.
    const std::string mark = "\xEF\xBF\xBC";
    EXPECT_EQ(label("<b>Hi</b>\n<color=#ff0000>there</color>").plainText(), "Hi\nthere");
    // The masked passcode display: four sprite tags separated by spaces.
    EXPECT_EQ(label("<sprite=0> <sprite=0> <sprite=1> <sprite=0>").plainText(),
              mark + " " + mark + " " + mark + " " + mark);
    EXPECT_EQ(label("a<foo>b").plainText(), "a<foo>b");
}

TEST_F(RichText, SpritesComeFromTheLabelsSpriteListWhenItHasThem) {
    auto& t = label("<sprite=0><sprite=1><sprite=5>");
    auto tex = std::make_shared<fb::Texture>("marks", 8, 8);
    auto s0 = fb::spriteFromTexture(tex, "empty");
    auto s1 = fb::spriteFromTexture(tex, "typed");
    // The tag's number is an index into this list: 0 and 1 find their sprites, and 5 lies past the
    // end and gives null.
    t.spriteAsset = {s0, s1};
    auto runs = t.runs();
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_EQ(t.spriteFor(runs[0]), s0);
    EXPECT_EQ(t.spriteFor(runs[1]), s1);
    EXPECT_EQ(t.spriteFor(runs[2]), nullptr);
    // The initialiser stops before the sprite index, which keeps its default, so this is a plain
    // text run and has no sprite.
    EXPECT_EQ(t.spriteFor(fb::Text::Run{"x", {}, 1, false, false}), nullptr);
}

TEST_F(RichText, AnyTextParsesWithoutFault) {
    // Strings made of tag-like pieces; the run must end and every character must be accounted
    // for (a run's text is a substring of the input, never garbage).
    const char* pieces[] = {"<",    ">",      "=",      "#",    "/",        "b",        "i",        "color",
                            "size", "sprite", "ff00ff", "12",   "%",        "px",       "\"",       "\n",
                            " ",    "x",      "<b>",    "</b>", "<sprite=", "<color=#", "</color>", "<size="};
    // The fixed seed gives the same strings on every run, so a failure can be repeated.
    fb::Random rng(7);
    // One label is reused for all rounds; calling label() in the loop would add 3000 objects to
    // the canvas.
    auto& t = label("");
    for (int n = 0; n < 3000; ++n) {
        std::string s;
        int len = rng.range(0, 12);
        // The upper bound of range() is exclusive, or the index could run past the table. A string
        // therefore has 0 to 11 pieces, and the empty string is tried too.
        for (int k = 0; k < len; ++k) s += pieces[rng.range(0, int(std::size(pieces)))];
        t.text = s;
        size_t visible = 0;
        for (const auto& r : t.runs()) {
            EXPECT_LE(r.text.size(), s.size());
            visible += r.text.size();
        }
        // Tags and newlines use up input without adding run text, so the sum can only be smaller;
        // a larger one means that some text was output twice.
        EXPECT_LE(visible, s.size()) << s;
        // The factor of three leaves room for the three-byte sprite marks.
        EXPECT_LE(t.plainText().size(), s.size() * 3) << s;
    }
}

}  // namespace
