// The UI drawn offscreen: image fills (horizontal, vertical, radial), rounded panels, canvas-group
// alpha, raw images and their uv rectangle, preserve-aspect, drawing order, and text (placement,
// orientation, inline sprites).

#include <cmath>

#include "gl_fixture.h"
#include "platform/services/services.h"
#include "platform/store/settings_store.h"
#include "support/log_watch.h"

namespace {

using fb::Color;
using fb::Image;
using fb::Vec2;
using fbtest::GlTest;
using fbtest::near;
using fbtest::Rgba;
using fbtest::str;

class UiRender : public GlTest {
  protected:
    void SetUp() override {
        open();  // 270 x 480: a quarter of the reference canvas
        addCamera(Color::black());
        canvas = &addCanvas();
    }
    // An 800 x 800 white image in the middle of the canvas: 200 x 200 pixels on screen.
    Image& square(Color c = Color::white()) {
        fb::SceneObject& o = addElement(*canvas, {0, 0}, {800, 800});
        auto& img = o.addComponent<Image>();
        img.color = c;
        return img;
    }
    // The pixel at a point of that square in its unit coordinates (0,0 lower left).
    Rgba inSquare(float u, float v) const { return at(int(135 - 100 + u * 200), int(240 - 100 + v * 200)); }
    static bool lit(const Rgba& c) { return c.r > 200 && c.g > 200 && c.b > 200; }
    static bool dark(const Rgba& c) { return c.r < 30 && c.g < 30 && c.b < 30; }

    fb::SceneObject* canvas = nullptr;
};

TEST_F(UiRender, FillsCoverExactlyTheirShareFromTheirOrigin) {
    using FM = Image::FillMethod;
    struct Case {
        const char* what;
        FM method;
        int origin;
        bool clockwise;
        float amount;
        std::vector<Vec2> filled, empty;
    };
    const Case cases[] = {
        {"horizontal from the left",
         FM::Horizontal,
         0,
         true,
         0.3f,
         {{0.2f, 0.5f}, {0.05f, 0.9f}},
         {{0.4f, 0.5f}, {0.9f, 0.5f}}},
        {"horizontal from the right",
         FM::Horizontal,
         1,
         true,
         0.3f,
         {{0.8f, 0.5f}},
         {{0.6f, 0.5f}, {0.1f, 0.5f}}},
        {"vertical from the bottom", FM::Vertical, 0, true, 0.3f, {{0.5f, 0.2f}}, {{0.5f, 0.4f}}},
        {"vertical from the top", FM::Vertical, 1, true, 0.3f, {{0.5f, 0.8f}}, {{0.5f, 0.6f}}},
        {"radial from the top, clockwise",
         FM::Radial360,
         2,
         true,
         0.25f,
         {{0.7f, 0.8f}},
         {{0.3f, 0.8f}, {0.7f, 0.2f}}},
        {"radial from the top, anticlockwise",
         FM::Radial360,
         2,
         false,
         0.25f,
         {{0.3f, 0.8f}},
         {{0.7f, 0.8f}}},
        {"radial from the bottom, clockwise",
         FM::Radial360,
         0,
         true,
         0.25f,
         {{0.3f, 0.2f}},
         {{0.7f, 0.2f}, {0.3f, 0.8f}}},
        {"radial three quarters",
         FM::Radial360,
         2,
         true,
         0.75f,
         {{0.7f, 0.8f}, {0.7f, 0.2f}, {0.3f, 0.2f}},
         {{0.3f, 0.8f}}},
        {"radial 90 from the lower left", FM::Radial90, 0, true, 0.5f, {{0.2f, 0.8f}}, {{0.8f, 0.2f}}},
        {"radial 180 from the bottom", FM::Radial180, 0, true, 0.5f, {{0.2f, 0.5f}}, {{0.8f, 0.5f}}},
        {"empty", FM::Horizontal, 0, true, 0.0f, {}, {{0.5f, 0.5f}, {0.01f, 0.5f}}},
        {"full radial", FM::Radial360, 0, true, 1.0f, {{0.02f, 0.02f}, {0.98f, 0.98f}}, {}},
    };
    Image& img = square();
    img.type = Image::Type::Filled;
    for (const Case& c : cases) {
        img.fillMethod = c.method;
        img.fillOrigin = c.origin;
        img.fillClockwise = c.clockwise;
        img.fillAmount = c.amount;
        draw();
        for (Vec2 p : c.filled) EXPECT_TRUE(lit(inSquare(p.x, p.y))) << c.what << " at " << p.x << "," << p.y;
        for (Vec2 p : c.empty) EXPECT_TRUE(dark(inSquare(p.x, p.y))) << c.what << " at " << p.x << "," << p.y;
    }
    // A simple image ignores the fill amount.
    img.type = Image::Type::Simple;
    img.fillAmount = 0;
    draw();
    EXPECT_TRUE(lit(inSquare(0.5f, 0.5f)));
}

TEST(RadialFill, PolygonAreaFollowsTheAmountAtEveryEighthTurn) {
    auto area = [](const std::vector<Vec2>& p) {
        float a = 0;
        for (size_t i = 0; i < p.size(); ++i) {
            const Vec2 u = p[i], v = p[(i + 1) % p.size()];
            a += u.x * v.y - v.x * u.y;
        }
        return std::abs(a) * 0.5f;
    };
    for (int k = 1; k <= 8; ++k)
        for (int origin = 0; origin < 4; ++origin)
            for (bool cw : {true, false}) {
                const float amount = float(k) / 8;
                EXPECT_NEAR(area(fb::radialFillPolygon(Image::FillMethod::Radial360, origin, cw, amount)),
                            amount, 1e-4f)
                    << k << "/8 origin " << origin << (cw ? " cw" : " ccw");
            }
    EXPECT_TRUE(fb::radialFillPolygon(Image::FillMethod::Radial90, 0, true, 0).empty());
    EXPECT_NEAR(area(fb::radialFillPolygon(Image::FillMethod::Radial180, 1, false, 1)), 1.0f, 1e-4f);
    EXPECT_NEAR(area(fb::radialFillPolygon(Image::FillMethod::Radial90, 3, true, 1)), 1.0f, 1e-4f);
    // Amounts outside [0, 1] are clamped, not extrapolated.
    EXPECT_NEAR(area(fb::radialFillPolygon(Image::FillMethod::Radial360, 0, true, 7)), 1.0f, 1e-4f);
}

TEST_F(UiRender, RoundedCornersCutTheCornersOnly) {
    Image& img = square();
    img.cornerRadius = 200;
    draw();
    EXPECT_TRUE(dark(inSquare(0.02f, 0.02f))) << str(inSquare(0.02f, 0.02f));
    EXPECT_TRUE(dark(inSquare(0.98f, 0.98f)));
    EXPECT_TRUE(lit(inSquare(0.02f, 0.5f)));
    EXPECT_TRUE(lit(inSquare(0.5f, 0.98f)));
    EXPECT_TRUE(lit(inSquare(0.2f, 0.2f)));
}

TEST_F(UiRender, CanvasGroupsMultiplyTheAlphaOfEverythingBelow) {
    fb::SceneObject& outer = addElement(*canvas, {0, 0}, {800, 800});
    auto& g1 = outer.addComponent<fb::CanvasGroup>();
    fb::SceneObject& inner = addElement(outer, {0, 0}, {800, 800});
    auto& g2 = inner.addComponent<fb::CanvasGroup>();
    inner.addComponent<Image>();
    struct Case {
        float a1, a2;
        int expected;
    };
    for (Case c : {Case{1, 1, 255}, Case{0.5f, 1, 128}, Case{0.5f, 0.5f, 64}, Case{0, 1, 0}}) {
        g1.alpha = c.a1;
        g2.alpha = c.a2;
        draw();
        EXPECT_TRUE(near(inSquare(0.5f, 0.5f), {c.expected, c.expected, c.expected, 255}, 2))
            << c.a1 << " x " << c.a2 << " gave " << str(inSquare(0.5f, 0.5f));
    }
}

TEST_F(UiRender, RawImagesShowTheirUvRectangleWithVFromTheBottom) {
    auto tex = std::make_shared<fb::Texture>("t", 2, 2);
    // Rows from the top: red, green / blue, white.
    const uint8_t px[16] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
    std::copy(px, px + 16, tex->rgba.begin());
    tex->filterLinear = false;
    fb::SceneObject& o = addElement(*canvas, {0, 0}, {800, 800});
    auto& raw = o.addComponent<fb::RawImage>();
    raw.texture = tex;
    draw();
    EXPECT_TRUE(near(inSquare(0.25f, 0.75f), {255, 0, 0, 255})) << str(inSquare(0.25f, 0.75f));
    EXPECT_TRUE(near(inSquare(0.75f, 0.25f), {255, 255, 255, 255}));
    raw.uvRect = {0, 0, 0.5f, 0.5f};  // the lower-left texel only
    draw();
    EXPECT_TRUE(near(inSquare(0.9f, 0.9f), {0, 0, 255, 255})) << str(inSquare(0.9f, 0.9f));
    raw.color = Color(1, 1, 1, 0.5f);
    draw();
    EXPECT_TRUE(near(inSquare(0.5f, 0.5f), {0, 0, 128, 255}, 2));
}

TEST_F(UiRender, SpritesTintByTheImageColourAndKeepTheirAspectWhenAsked) {
    auto tex = std::make_shared<fb::Texture>("wide", 200, 100);
    Image& img = square(Color(1, 0.5f, 0));
    img.sprite = fb::spriteFromTexture(tex);
    draw();
    EXPECT_TRUE(near(inSquare(0.5f, 0.1f), {255, 128, 0, 255})) << str(inSquare(0.5f, 0.1f));
    img.preserveAspect = true;  // 2:1 in a square: a band across the middle
    draw();
    EXPECT_TRUE(dark(inSquare(0.5f, 0.1f)));
    EXPECT_TRUE(near(inSquare(0.5f, 0.4f), {255, 128, 0, 255}));
    EXPECT_TRUE(near(inSquare(0.02f, 0.5f), {255, 128, 0, 255}));
}

// A sprite with a shape is drawn as its triangles: each point where the shape puts it (from the
// lower left), its colour blended in times the image's, and nothing of the texture, inside the
// triangles or out. Turned with its image, the shape turns too; with a new colour of the image
// it takes that colour from the next frame; a later sibling still draws over it.
TEST_F(UiRender, ASpritesShapeDrawsOnlyItsTrianglesInTheirColoursTimesTheImages) {
    auto tex = std::make_shared<fb::Texture>("red", 8, 8);
    for (int i = 0; i < 64; ++i) tex->rgba[size_t(i) * 4 + 1] = tex->rgba[size_t(i) * 4 + 2] = 0;
    auto sprite = std::make_shared<fb::Sprite>(*fb::spriteFromTexture(tex));
    auto shape = std::make_shared<fb::SpriteShape>();
    // The lower-left half of the square: green at the left edge fading to clear at the right.
    shape->points = {{0, 0}, {1, 0}, {0, 1}};
    shape->colors = {Color(0, 1, 0, 1), Color(0, 1, 0, 0), Color(0, 1, 0, 1)};
    shape->indices = {0, 1, 2};
    sprite->shape = shape;
    Image& img = square(Color(1, 1, 1, 0.5f));
    img.sprite = sprite;
    draw();
    // Inside, at an eighth of the way across: 7/8 of the green at half the image's alpha.
    EXPECT_TRUE(near(inSquare(0.125f, 0.3f), {0, int(std::lround(255 * 0.875f * 0.5f)), 0, 255}, 3))
        << str(inSquare(0.125f, 0.3f));
    // Outside the triangle the texture does not show; the fade reaches nothing at the right edge.
    EXPECT_TRUE(dark(inSquare(0.8f, 0.8f))) << str(inSquare(0.8f, 0.8f));
    EXPECT_TRUE(dark(inSquare(0.95f, 0.02f))) << str(inSquare(0.95f, 0.02f));
    // A half turn puts the triangle in the upper right.
    img.object().setLocalEulerAngles({0, 0, 180});
    draw();
    EXPECT_TRUE(dark(inSquare(0.125f, 0.3f))) << str(inSquare(0.125f, 0.3f));
    EXPECT_TRUE(near(inSquare(0.875f, 0.7f), {0, int(std::lround(255 * 0.875f * 0.5f)), 0, 255}, 3))
        << str(inSquare(0.875f, 0.7f));
    img.color = Color(1, 1, 1, 1);
    fb::SceneObject& later = addElement(*canvas, {300, 300}, {200, 200});  // over the square's top right
    later.addComponent<Image>().color = Color(0, 0, 1);
    draw();
    EXPECT_TRUE(near(inSquare(0.875f, 0.7f), {0, int(std::lround(255 * 0.875f)), 0, 255}, 3))
        << str(inSquare(0.875f, 0.7f));
    EXPECT_TRUE(near(inSquare(0.875f, 0.875f), {0, 0, 255, 255})) << str(inSquare(0.875f, 0.875f));
}

// A shape whose fill reaches past the screen, straight over an opaque full-screen gradient, is
// drawn opaque with its colours laid over the gradient's, and the gradient is not drawn: the
// pixels, inside its picture and out, are those of the shape blended over the gradient. (Laid
// over point by point, the colours are exact where a triangle's alpha is even, as here; where
// both the alpha and the gradient change across a triangle, its maker keeps it small.)
TEST_F(UiRender, AShapeThatTakesInTheGradientBelowItShowsWhatBlendingOverItShowed) {
    for (const char* name : {"Base", "Sky"}) {
        fb::SceneObject& o = addElement(*canvas, {0, 0}, {0, 0}, name);
        o.getComponent<fb::RectTransform>()->stretch();
        o.addComponent<Image>().color = Color(0.1f, 0.2f, 0.6f);
    }
    auto ramp = std::make_shared<fb::Texture>("ramp", 4, 16);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 4; ++x) {
            uint8_t* p = ramp->pixel(x, y);
            p[0] = p[1] = p[2] = 255;
            p[3] = uint8_t(std::lround(255.0f * (1.0f - (float(y) + 0.5f) / 16.0f)));
        }
    Image& sky = *canvas->child(1)->getComponent<Image>();
    sky.sprite = fb::spriteFromTexture(ramp);
    sky.color = Color(1, 0.9f, 0.8f);
    // The picture: the unit square, green at the left to red at the right; the fill: a
    // clear frame around it out to 3.5 squares from its centre, past every corner of the screen.
    auto shape = std::make_shared<fb::SpriteShape>();
    const Vec2 corners[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (int i = 0; i < 4; ++i) {
        shape->points.push_back(corners[i]);
        const float right = corners[i].x;
        shape->colors.push_back(Color(right, 1 - right, 0, 1));
    }
    shape->indices = {0, 1, 2, 0, 2, 3};
    for (float reach : {0.0f, 3.5f})
        for (const Vec2& p : corners) {
            shape->points.push_back(Vec2(0.5f) + (p - Vec2(0.5f)) * (1.0f + 2.0f * reach));
            shape->colors.push_back(Color(0, 1, 0, 0));
        }
    shape->fillFrom = shape->indices.size();
    for (uint16_t i = 0; i < 4; ++i) {
        const auto j = uint16_t((i + 1) % 4);
        shape->indices.insert(shape->indices.end(), {uint16_t(4 + i), uint16_t(4 + j), uint16_t(8 + j),
                                                     uint16_t(4 + i), uint16_t(8 + j), uint16_t(8 + i)});
    }
    auto sprite =
        std::make_shared<fb::Sprite>(*fb::spriteFromTexture(std::make_shared<fb::Texture>("t", 8, 8)));
    sprite->shape = shape;
    Image& burst = square(Color(1, 1, 1, 0.6f));
    burst.sprite = sprite;
    burst.object().setLocalEulerAngles({0, 0, 20});
    const std::pair<int, int> points[] = {{135, 240}, {60, 240}, {200, 200}, {5, 5}, {265, 475}, {135, 20}};
    auto read = [&] {
        draw();
        std::vector<Rgba> out;
        for (auto [x, y] : points) out.push_back(at(x, y));
        return out;
    };
    shape->solidRadius = 3.5f;
    const std::vector<Rgba> takenIn = read();
    EXPECT_TRUE(takenIn[1].g > takenIn[1].r + 40) << str(takenIn[1]);  // the green shows
    shape->solidRadius = 0.0f;
    const std::vector<Rgba> blended = read();
    for (size_t i = 0; i < blended.size(); ++i)
        EXPECT_TRUE(near(takenIn[i], blended[i], 2))
            << "at " << points[i].first << ", " << points[i].second << ": " << str(takenIn[i]) << " against "
            << str(blended[i]);
}

TEST_F(UiRender, LaterSiblingsDrawOnTop) {
    square(Color(1, 0, 0));
    fb::SceneObject& o = addElement(*canvas, {200, 0}, {800, 800});
    o.addComponent<Image>().color = Color(0, 0, 1);
    draw();
    EXPECT_TRUE(near(inSquare(0.5f, 0.5f), {0, 0, 255, 255})) << str(inSquare(0.5f, 0.5f));
    EXPECT_TRUE(near(inSquare(0.1f, 0.5f), {255, 0, 0, 255}));
    o.setAsFirstSibling();
    draw();
    EXPECT_TRUE(near(inSquare(0.5f, 0.5f), {255, 0, 0, 255}));
}

// A picture that changes while it is shown (a surface being scrubbed) is written into the texture
// it has; one whose size changes gets a new texture. Either way the new pixels show.
TEST_F(UiRender, ChangedPixelsOfTheSameSizeAreWrittenIntoTheirTexture) {
    auto tex = std::make_shared<fb::Texture>("surface", 16, 16);
    auto paint = [&tex](uint8_t r, uint8_t g, uint8_t b) {
        for (size_t i = 0; i < tex->rgba.size(); i += 4) {
            tex->rgba[i] = r;
            tex->rgba[i + 1] = g;
            tex->rgba[i + 2] = b;
            tex->rgba[i + 3] = 255;
        }
        tex->touch();
    };
    fb::SceneObject& o = addElement(*canvas, {0, 0}, {800, 800});
    o.addComponent<fb::RawImage>().texture = tex;
    paint(255, 0, 0);
    draw();
    EXPECT_TRUE(near(inSquare(0.5f, 0.5f), {255, 0, 0, 255})) << str(inSquare(0.5f, 0.5f));
    paint(0, 255, 0);
    draw();
    EXPECT_TRUE(near(inSquare(0.5f, 0.5f), {0, 255, 0, 255})) << str(inSquare(0.5f, 0.5f));
    EXPECT_EQ(window->renderer().stats().texturesUpdated, 1);
    draw();
    EXPECT_EQ(window->renderer().stats().texturesUpdated, 0) << "nothing changed";
    tex->width = tex->height = 8;
    tex->rgba.resize(8 * 8 * 4);
    paint(0, 0, 255);
    draw();
    EXPECT_TRUE(near(inSquare(0.5f, 0.5f), {0, 0, 255, 255})) << str(inSquare(0.5f, 0.5f));
    EXPECT_EQ(window->renderer().stats().texturesUpdated, 0) << "a new size is a new texture";
}

// A picture held at half size whose maker fails when the screen grows (its source gone) goes on
// showing at half size, says so once, and is not asked again every frame.
TEST_F(UiRender, AHalfSizePictureThatCannotBeDrawnAgainStaysShown) {
    auto tex = std::make_shared<fb::Texture>("gone", 64, 64);
    for (size_t i = 0; i < tex->rgba.size(); i += 4) tex->rgba[i + 1] = tex->rgba[i + 2] = 0;  // red
    tex->releaseAfterUpload = true;
    tex->atReferenceScale = true;
    int asked = 0;
    tex->remake = [&asked] {
        ++asked;
        return std::vector<uint8_t>();
    };
    square().sprite = fb::spriteFromTexture(tex);
    draw();
    ASSERT_EQ(window->renderer().stats().texturesAtHalfSize, 1);
    ASSERT_TRUE(tex->pixelsReleased());
    fbtest::ExpectLog expected("drawn again with 0 bytes");
    engine->setScreenSize(fb::kReferenceWidth, fb::kReferenceHeight);
    draw();
    draw();
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(expected.count(), 1);
    EXPECT_EQ(window->renderer().stats().texturesAtHalfSize, 1);
    // Still red, not the white of a missing picture: the whole screen now maps to the window, the
    // square's middle is still the window's.
    EXPECT_TRUE(near(at(135, 240), {255, 0, 0, 255})) << str(at(135, 240));
}

class TextRender : public UiRender {
  protected:
    // A black label on a white screen; returns the label.
    fb::Text& label(const std::string& text, fb::Text::Align align, float size = 400) {
        engine->findWithTag("MainCamera")->getComponent<fb::Camera>()->backgroundColor = Color::white();
        fb::SceneObject& o = addElement(*canvas, {0, 0}, {1000, 800});
        auto& t = o.addComponent<fb::Text>();
        t.text = text;
        t.fontSize = size;
        t.alignment = align;
        t.color = Color::black();
        return t;
    }
    struct Ink {
        int minX = 1 << 20, maxX = -1, minY = 1 << 20, maxY = -1;
        std::vector<int> rows;  // ink count per screen row
    };
    Ink ink() const {
        Ink k;
        k.rows.assign(size_t(shot.height), 0);
        for (int y = 0; y < shot.height; ++y)
            for (int x = 0; x < shot.width; ++x) {
                const Rgba c = at(x, y);
                if (c.r > 100) continue;
                k.minX = std::min(k.minX, x);
                k.maxX = std::max(k.maxX, x);
                k.minY = std::min(k.minY, y);
                k.maxY = std::max(k.maxY, y);
                ++k.rows[size_t(y)];
            }
        return k;
    }
};

TEST_F(TextRender, GlyphsStandUprightInsideTheirRectangle) {
    // The label rectangle is 250 x 200 pixels around the centre: x 10..260, y 140..340.
    struct Case {
        const char* text;
        bool heavyTop;  // the row with the most ink is in the upper half of the glyph
    };
    for (Case c : {Case{"T", true}, Case{"L", false}}) {
        fb::Text& t = label(c.text, fb::Text::Align::Center);
        draw();
        const Ink k = ink();
        ASSERT_GE(k.maxX, 0) << "no ink for " << c.text;
        EXPECT_GE(k.minX, 10);
        EXPECT_LE(k.maxX, 260);
        EXPECT_GE(k.minY, 140);
        EXPECT_LE(k.maxY, 340);
        const int heaviest = int(std::max_element(k.rows.begin(), k.rows.end()) - k.rows.begin());
        EXPECT_EQ(heaviest > (k.minY + k.maxY) / 2, c.heavyTop) << c.text << " is upside down";
        engine->destroy(&t.object());
    }
}

// On a screen of half the reference's density or less the glyphs go up at half size: their
// mip levels from the second on. Text drawn no larger than its natural size reads those levels
// only, so it shows the same, pixel for pixel, as from the whole atlas.
TEST_F(TextRender, TextAtItsNaturalSizeShowsTheSameFromTheHalfSizeGlyphs) {
    std::string error;
    std::shared_ptr<fb::FontAtlas> whole =
        fb::FontAtlas::load(fb::kDefaultFontPath, fb::kDefaultBoldFontPath, error);
    ASSERT_TRUE(whole) << error;
    whole->texture()->atReferenceScale = false;
    auto show = [&](std::shared_ptr<const fb::FontAtlas> font) {
        if (!window) SetUp();
        window->renderer().setFont(std::move(font));
        label("Fixbench <b>42</b> ok", fb::Text::Align::Center, 120).richText = true;
        return draw();
    };
    const fb::Texture halved = show(fbtest::testFont());
    EXPECT_EQ(window->renderer().stats().texturesAtHalfSize, 1);
    TearDown();
    const fb::Texture full = show(whole);
    EXPECT_EQ(window->renderer().stats().texturesAtHalfSize, 0);
    ASSERT_EQ(full.rgba.size(), halved.rgba.size());
    EXPECT_TRUE(full.rgba == halved.rgba);
    int inked = 0;
    for (size_t i = 0; i < full.rgba.size(); i += 4) inked += full.rgba[i] < 128;
    EXPECT_GT(inked, 100) << "no text was drawn";
}

TEST_F(TextRender, AlignmentMovesTheInkToTheRectanglesSide) {
    fb::Text& t = label("Fix", fb::Text::Align::Left, 200);
    draw();
    const Ink left = ink();
    t.alignment = fb::Text::Align::Right;
    draw();
    const Ink right = ink();
    EXPECT_LE(left.minX, 10 + 6);
    EXPECT_GE(right.maxX, 260 - 6);
    EXPECT_NEAR(left.maxX - left.minX, right.maxX - right.minX, 2);
    t.alignment = fb::Text::Align::Top;
    draw();
    EXPECT_GE(ink().maxY, 340 - 15);
}

TEST_F(TextRender, RichTextColoursAndInlineSpritesDrawInTheLine) {
    auto red = std::make_shared<fb::Texture>("red", 32, 32);
    for (size_t i = 0; i < red->rgba.size(); i += 4) red->rgba[i + 1] = red->rgba[i + 2] = 0;
    fb::Text& t = label("AB<sprite=0><color=#00ff00>C</color>", fb::Text::Align::Left, 200);
    t.spriteAsset = {fb::spriteFromTexture(red)};
    draw();
    int redFrom = 1 << 20, greenFrom = 1 << 20, blackTo = -1;
    for (int y = 0; y < shot.height; ++y)
        for (int x = 0; x < shot.width; ++x) {
            const Rgba c = at(x, y);
            if (c.r > 200 && c.g < 40 && c.b < 40) redFrom = std::min(redFrom, x);
            if (c.g > 150 && c.r < 60 && c.b < 60) greenFrom = std::min(greenFrom, x);
            if (c.r < 40 && c.g < 40 && c.b < 40) blackTo = std::max(blackTo, x);
        }
    ASSERT_GT(blackTo, 0);
    EXPECT_LT(blackTo, redFrom) << "the sprite follows \"AB\"";
    EXPECT_LT(redFrom, greenFrom) << "\"C\" follows the sprite, in green";
    EXPECT_LT(greenFrom, 1 << 20);
}

// A keypad (a background and a label per key, drawn in turn) is drawn in one call per texture;
// a panel over one key, drawn after the labels, still hides that key's label.
TEST_F(TextRender, AKeypadIsDrawnInACallPerTextureAndWhatOverlapsKeepsItsOrder) {
    engine->findWithTag("MainCamera")->getComponent<fb::Camera>()->backgroundColor = Color::white();
    const Vec2 keys[] = {{-300, -300}, {0, -300}, {300, -300}, {-300, 0}, {0, 0}, {300, 0}};
    for (Vec2 p : keys) {
        addElement(*canvas, p, {240, 240}).addComponent<Image>().color = Color(0.8f, 0.8f, 0.8f);
        auto& t = addElement(*canvas, p, {240, 240}).addComponent<fb::Text>();
        t.text = "8";
        t.fontSize = 200;
        t.alignment = fb::Text::Align::Center;
        t.color = Color::black();
    }
    // Ink within a key's 60 x 60 screen pixels.
    auto inked = [this](Vec2 p) {
        const int x0 = 135 + int(p.x / 4) - 30, y0 = 240 + int(p.y / 4) - 30;
        for (int y = y0; y < y0 + 60; ++y)
            for (int x = x0; x < x0 + 60; ++x)
                if (dark(at(x, y))) return true;
        return false;
    };
    draw();
    const fb::GlRenderer::Stats& stats = window->renderer().stats();
    EXPECT_EQ(stats.uiRuns, 12);
    EXPECT_EQ(stats.uiDrawCalls, 2);
    for (Vec2 p : keys) EXPECT_TRUE(inked(p)) << "no label on the key at " << p.x << ", " << p.y;

    addElement(*canvas, {0, 0}, {260, 260}).addComponent<Image>().color = Color(0, 0, 1);
    draw();
    EXPECT_EQ(stats.uiDrawCalls, 3);
    EXPECT_FALSE(inked({0, 0})) << "the panel drawn after the middle key's label hides it";
    EXPECT_TRUE(near(at(135, 240), {0, 0, 255, 255})) << str(at(135, 240));
    for (Vec2 p : keys) {
        if (p == Vec2(0, 0)) continue;
        EXPECT_TRUE(inked(p)) << "no label on the key at " << p.x << ", " << p.y;
    }
}

TEST_F(TextRender, CanvasGroupAlphaFadesText) {
    fb::Text& t = label("H", fb::Text::Align::Center);
    draw();
    const Ink full = ink();
    const int cx = (full.minX + full.maxX) / 2;
    int darkest = 255;
    for (int y = full.minY; y <= full.maxY; ++y) darkest = std::min(darkest, at(cx - 1, y).r);
    (void)darkest;
    auto& g = t.object().addComponent<fb::CanvasGroup>();
    g.alpha = 0;
    draw();
    EXPECT_EQ(ink().maxX, -1) << "invisible at alpha 0";
    g.alpha = 0.5f;
    draw();
    int faded = 255;
    for (int y = 0; y < shot.height; ++y)
        for (int x = 0; x < shot.width; ++x) faded = std::min(faded, at(x, y).r);
    EXPECT_NEAR(faded, 128, 8);
}

}  // namespace

namespace {

using fbtest::near;
using fbtest::Rgba;

class AdOverlay : public fbtest::GlTest {
  protected:
    void SetUp() override {
        open();
        addCamera(fb::Color::rgb8(40, 160, 40));
        ads = engine->services().localAds();
        ASSERT_NE(ads, nullptr);
        engine->settings().setInt("ads.interstitialEveryRequests", 1);  // the first request shows
        ads->initialise({});
        draw();  // the service becomes ready at the start of a frame
    }
    fb::LocalAdService* ads = nullptr;
};

TEST_F(AdOverlay, AFullScreenPlaceholderCoversTheGameAndTakesPressesUntilClosed) {
    const Rgba game = at(135, 240);
    EXPECT_FALSE(ads->takesPress({135, 240})) << "no ad up: the game gets the press";
    ads->showInterstitial();
    draw();
    ASSERT_TRUE(ads->overlay().fullScreen.has_value());
    EXPECT_FALSE(near(at(135, 240), game)) << "the ad panel is drawn over the game";
    EXPECT_LT(at(5, 5).g, game.g) << "the rest of the screen is dimmed";
    EXPECT_TRUE(ads->takesPress({20, 20}));
    EXPECT_TRUE(ads->overlay().fullScreen.has_value()) << "a press beside the close mark closes nothing";
    // The close mark sits at (920, 1540) on the reference canvas: (230, 385) on this screen.
    EXPECT_TRUE(ads->takesPress({230, 385}));
    draw();
    EXPECT_FALSE(ads->overlay().fullScreen.has_value());
    EXPECT_TRUE(near(at(135, 240), game)) << "closed: the game shows again";
}

TEST_F(AdOverlay, TheBannerIsAStripAlongItsEdge) {
    // A red panel along the bottom, taller than the banner (160 reference pixels: 40 rows here).
    fb::SceneObject& canvas = addCanvas();
    fb::SceneObject& strip = addElement(canvas, {0, 0}, {0, 0}, "strip");
    strip.getComponent<fb::RectTransform>()->stretch(0, 0, 0, 1920 - 200);
    strip.addComponent<fb::Image>().color = fb::Color::rgb8(220, 0, 0);
    ads->showBanner(fb::BannerPosition::Bottom, fb::BannerType::Adaptive);
    draw();
    EXPECT_GT(at(135, 5).g, 200) << "a light strip at the bottom";
    EXPECT_TRUE(near(at(135, 240), {40, 160, 40, 255})) << "the game above it";
    // What the banner hides is left out of the drawing, and nothing above it.
    EXPECT_TRUE(near(at(135, 40), {220, 0, 0, 255}))
        << "the first row above the banner: " << str(at(135, 40));
    EXPECT_TRUE(near(at(135, 49), {220, 0, 0, 255})) << str(at(135, 49));
    EXPECT_FALSE(ads->takesPress({135, 5})) << "a banner is not modal";
}

}  // namespace

namespace {

class WorldCanvas : public fbtest::GlTest {};

TEST_F(WorldCanvas, IsDrawnInTheSceneAndHiddenByNearerMeshes) {
    open();
    addCamera(fb::Color::black());
    // A 4 x 4 world-unit canvas at the origin facing the camera, one image filling it.
    fb::SceneObject& c = engine->createObject("WorldCanvas");
    auto& canvas = c.addComponent<fb::Canvas>();
    canvas.renderMode = fb::Canvas::RenderMode::WorldSpace;
    canvas.worldSize = {4, 4};
    auto& crt = c.addComponent<fb::RectTransform>();
    crt.sizeDelta = {4, 4};
    fb::SceneObject& img = addElement(c, {0, 0}, {4, 4});
    img.addComponent<fb::Image>().color = fb::Color(1, 0, 0);
    draw();
    EXPECT_TRUE(fbtest::near(at(135, 240), {255, 0, 0, 255})) << fbtest::str(at(135, 240));
    EXPECT_TRUE(fbtest::near(at(135 + 100, 240), {0, 0, 0, 255})) << "about 83 pixels either side";

    // A mesh in front of the canvas covers it; one behind it does not.
    fb::SceneObject& q = engine->createObject("Front");
    q.setPosition({0, 0, -1});
    auto& mr = q.addComponent<fb::MeshRenderer>();
    mr.mesh = fbtest::quadMesh(1);
    auto m = std::make_shared<fb::Material>("green", fb::Color(0, 1, 0));
    m->unlit = true;
    mr.setSharedMaterial(m);
    draw();
    EXPECT_TRUE(fbtest::near(at(135, 240), {0, 255, 0, 255})) << fbtest::str(at(135, 240));
    q.setPosition({0, 0, 1});
    draw();
    EXPECT_TRUE(fbtest::near(at(135, 240), {255, 0, 0, 255})) << fbtest::str(at(135, 240));
}

}  // namespace

namespace {

// An opaque full-screen panel hides what is drawn before it: the 3D pass under it is skipped, and
// it comes back as soon as the panel lets anything through.
TEST_F(UiRender, AnOpaqueFullScreenPanelHidesTheSceneAndSavesItsDrawing) {
    fb::SceneObject& cube = engine->createObject("cube");
    auto& mr = cube.addComponent<fb::MeshRenderer>();
    // A 10 x 10 grid of quads (200 triangles) facing the camera, so that its drawing shows in the
    // renderer's triangle count.
    auto mesh = std::make_shared<fb::Mesh>();
    for (int y = 0; y <= 10; ++y)
        for (int x = 0; x <= 10; ++x) {
            mesh->positions.push_back({-2.0f + 0.4f * x, -2.0f + 0.4f * y, 0});
            mesh->normals.push_back({0, 0, -1});
            mesh->uvs.push_back({0.1f * x, 1.0f - 0.1f * y});
        }
    for (uint32_t y = 0; y < 10; ++y)
        for (uint32_t x = 0; x < 10; ++x) {
            uint32_t a = y * 11 + x;
            mesh->indices.insert(mesh->indices.end(), {a, a + 12, a + 1, a, a + 11, a + 12});
        }
    mesh->recalculateBounds();
    mr.mesh = mesh;
    auto mat = std::make_shared<fb::Material>("red", Color(1, 0, 0, 1));
    mat->unlit = true;
    mr.setSharedMaterial(mat);

    fb::SceneObject& cover = addElement(*canvas, {0, 0}, {0, 0}, "cover");
    cover.getComponent<fb::RectTransform>()->stretch();
    auto& img = cover.addComponent<Image>();
    img.color = Color(0, 0, 1, 1);
    struct Case {
        const char* what;
        float alpha;
        float radius;
        Vec2 inset;  // from each edge, reference pixels
        bool covered;
    };
    const Case cases[] = {{"opaque, whole screen", 1.0f, 0, {0, 0}, true},
                          {"see-through", 0.9f, 0, {0, 0}, false},
                          {"rounded corners", 1.0f, 20, {0, 0}, false},
                          {"short of the edges", 1.0f, 0, {40, 40}, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        img.color.a = c.alpha;
        img.cornerRadius = c.radius;
        cover.getComponent<fb::RectTransform>()->stretch(c.inset.x, c.inset.y, c.inset.x, c.inset.y);
        draw();
        // The middle shows the panel's blue (mixed with the red grid behind when see-through).
        Rgba mid = atFraction(0.5f, 0.5f);
        EXPECT_GT(mid.b, 200);
        if (c.covered) {
            EXPECT_LT(mid.r, 5);
            EXPECT_LT(window->renderer().stats().triangles, 200);  // the grid was not drawn
        } else {
            EXPECT_GE(window->renderer().stats().triangles, 200);
        }
    }
}

// A texture that only the renderer reads hands its CPU copy over at its upload: it draws the same
// from the GL copy, still counts as opaque for the cover test, and gets its pixels back, byte for
// byte, when the renderer goes.
TEST_F(UiRender, ATextureThatOnlyTheRendererReadsHandsOverItsPixelsAndGetsThemBack) {
    struct Case {
        const char* what;
        fb::Texture::Format format;
        bool cover;  // shown by a full-screen image (else by a raw image in the square)
    };
    for (const Case& c : {Case{"colours, covering the screen", fb::Texture::Format::Rgba8, true},
                          Case{"one byte a pixel", fb::Texture::Format::Alpha8, false}}) {
        SCOPED_TRACE(c.what);
        if (!window) SetUp();
        auto tex = std::make_shared<fb::Texture>();
        tex->width = 4;
        tex->height = 3;
        tex->format = c.format;
        tex->filterLinear = false;
        tex->releaseAfterUpload = true;
        const size_t n = size_t(tex->width * tex->height * tex->bytesPerPixel());
        for (size_t i = 0; i < n; ++i) tex->rgba.push_back(uint8_t(c.cover && i % 4 == 3 ? 255 : 40 + i * 7));
        const std::vector<uint8_t> original = tex->rgba;
        const uint64_t version = tex->version;
        // A mesh behind, which a cover hides.
        fb::SceneObject& grid = engine->createObject("grid");
        auto& mr = grid.addComponent<fb::MeshRenderer>();
        mr.mesh = fbtest::quadMesh(4);
        mr.setSharedMaterial(std::make_shared<fb::Material>("red", Color(1, 0, 0, 1)));
        if (c.cover) {
            fb::SceneObject& o = addElement(*canvas, {0, 0}, {0, 0});
            o.getComponent<fb::RectTransform>()->stretch();
            o.addComponent<Image>().sprite = fb::spriteFromTexture(tex);
        } else {
            fb::SceneObject& o = addElement(*canvas, {0, 0}, {800, 800});
            o.addComponent<fb::RawImage>().texture = tex;
        }
        const fb::Texture first = draw();
        EXPECT_TRUE(tex->pixelsReleased());
        EXPECT_TRUE(tex->rgba.empty());
        EXPECT_EQ(tex->version, version);
        EXPECT_EQ(tex->allOpaque(), c.cover);
        const fb::Texture& again = draw();
        EXPECT_EQ(again.rgba, first.rgba) << "the picture changed once the CPU copy went";
        if (c.cover) {
            EXPECT_EQ(window->renderer().stats().triangles, 2) << "the mesh behind the cover was drawn";
        }
        TearDown();
        EXPECT_FALSE(tex->pixelsReleased());
        EXPECT_EQ(tex->rgba, original);
    }
}

// The game ends with its window: a renderer told so leaves the handed-over copies with the driver
// (read back at the end, they set the program's peak), and the picture stays released.
TEST_F(UiRender, ARendererThatEndsWithTheProgramGivesNoPixelsBack) {
    auto tex = std::make_shared<fb::Texture>("released", 4, 4);
    tex->releaseAfterUpload = true;
    fb::SceneObject& o = addElement(*canvas, {0, 0}, {800, 800});
    o.addComponent<fb::RawImage>().texture = tex;
    window->renderer().setRestorePixelsOnClose(false);
    draw();
    ASSERT_TRUE(tex->pixelsReleased());
    TearDown();
    EXPECT_TRUE(tex->pixelsReleased());
    EXPECT_TRUE(tex->rgba.empty());
}

}  // namespace

// A parked texture (its copy gone, a maker left to draw it again) is drawn again for its upload:
// the same picture as its pixels gave, in the UI and on a mesh (with mip levels), drawn once
// however many frames show it, still parked after, and with nothing handed back when the
// renderer goes.
TEST_F(UiRender, AParkedTextureIsDrawnAgainForItsUploadAndStaysParked) {
    auto makePixels = [] {
        std::vector<uint8_t> px;
        for (int i = 0; i < 96 * 96; ++i) {
            const bool odd = ((i % 96) / 12 + (i / 96) / 12) % 2 != 0;
            px.insert(px.end(),
                      {uint8_t(odd ? 230 : 20), uint8_t(40 + i % 96), uint8_t(odd ? 60 : 200), 255});
        }
        return px;
    };
    for (const bool onMesh : {false, true}) {
        SCOPED_TRACE(onMesh ? "a mesh's material" : "an image");
        auto tex = std::make_shared<fb::Texture>("parked", 96, 96);
        tex->rgba = makePixels();
        tex->releaseAfterUpload = true;
        auto show = [&] {
            if (!window) SetUp();
            if (onMesh) {
                auto& mr = engine->createObject("quad").addComponent<fb::MeshRenderer>();
                mr.mesh = fbtest::quadMesh(4);
                mr.setSharedMaterial(std::make_shared<fb::Material>("checks", Color::white(), tex));
            } else {
                fb::SceneObject& o = addElement(*canvas, {0, 0}, {800, 800});
                o.addComponent<Image>().sprite = fb::spriteFromTexture(tex);
            }
            return draw();
        };
        const fb::Texture held = show();
        TearDown();
        int remakes = 0;
        tex->remake = [&] {
            ++remakes;
            return makePixels();
        };
        ASSERT_TRUE(tex->park());
        ASSERT_TRUE(tex->parked());
        const fb::Texture remade = show();
        EXPECT_EQ(remade.rgba, held.rgba) << "the picture drawn again differs";
        draw();
        EXPECT_EQ(remakes, 1);
        EXPECT_TRUE(tex->parked());
        EXPECT_TRUE(tex->rgba.empty());
        TearDown();
        EXPECT_TRUE(tex->parked()) << "a copy that can be drawn again was read back";
        EXPECT_EQ(remakes, 1);
    }
}

// A UI picture drawn at the reference screen's scale goes up at half its size on a screen of half
// the reference's density or less, which shows the same there: cells of one colour inside, and
// edges within a little. It needs a maker to go back to its whole size when the screen grows,
// which then shows it as a picture that was never halved does; pictures that cannot be drawn
// again, are not marked, or have an odd side keep their size.
TEST_F(UiRender, AUiPictureGoesUpAtHalfSizeOnAScreenOfHalfTheDensityAndWholeWhenItGrows) {
    // 96 x 96 texels of 24-texel cells, with a clear column down the middle of each cell.
    auto makePixels = [] {
        std::vector<uint8_t> px;
        for (int y = 0; y < 96; ++y)
            for (int x = 0; x < 96; ++x) {
                const bool odd = (x / 24 + y / 24) % 2 != 0;
                const bool clear = x % 24 >= 10 && x % 24 < 14;
                px.insert(px.end(), {uint8_t(clear ? 0
                                             : odd ? 230
                                                   : 20),
                                     uint8_t(clear ? 0 : 90),
                                     uint8_t(clear ? 0
                                             : odd ? 60
                                                   : 200),
                                     uint8_t(clear ? 0 : 255)});
            }
        return px;
    };
    int remakes = 0;
    auto picture = [&](bool marked, bool remakeable, int width) {
        auto tex = std::make_shared<fb::Texture>("picture", width, 96);
        tex->rgba = makePixels();
        tex->rgba.resize(size_t(width) * 96 * 4, 255);
        tex->releaseAfterUpload = true;
        tex->atReferenceScale = marked;
        if (remakeable)
            tex->remake = [&remakes, makePixels, width] {
                ++remakes;
                std::vector<uint8_t> px = makePixels();
                px.resize(size_t(width) * 96 * 4, 255);
                return px;
            };
        return tex;
    };
    // Shown 384 units wide: 96 pixels on this 270 x 480 screen, a texel a pixel at the full size.
    auto show = [&](const fb::TextureRef& tex) {
        if (!window) SetUp();
        fb::SceneObject& o = addElement(*canvas, {0, 0}, {384, 384});
        o.addComponent<Image>().sprite = fb::spriteFromTexture(tex);
        return draw();
    };
    const fb::Texture whole = show(picture(false, false, 96));
    TearDown();

    struct Case {
        const char* what;
        bool marked, remakeable;
        int width;
        bool halved;
    };
    for (const Case& c :
         {Case{"marked, can be drawn again", true, true, 96, true},
          Case{"cannot be drawn again", true, false, 96, false}, Case{"not marked", false, true, 96, false},
          Case{"an odd width", true, true, 95, false}}) {
        SCOPED_TRACE(c.what);
        const fb::TextureRef tex = picture(c.marked, c.remakeable, c.width);
        const fb::Texture shot = show(tex);
        EXPECT_EQ(window->renderer().stats().texturesAtHalfSize, c.halved ? 1 : 0);
        if (c.width == 96) {
            int inside = 0, differs = 0, worst = 0;
            for (int y = 0; y < shot.height; ++y)
                for (int x = 0; x < shot.width; ++x) {
                    const uint8_t* p = shot.pixel(x, y);
                    const uint8_t* q = whole.pixel(x, y);
                    int d = 0;
                    for (int k = 0; k < 3; ++k) d = std::max(d, std::abs(int(p[k]) - int(q[k])));
                    worst = std::max(worst, d);
                    differs += d > 0;
                    // Away from every cell's edges and its clear column by two pixels.
                    const int u = x - (135 - 48), v = y - (240 - 48);
                    const bool deep = u >= 0 && u < 96 && v >= 0 && v < 96 && u % 24 >= 2 && u % 24 < 8 &&
                                      v % 24 >= 2 && v % 24 < 22;
                    if (deep) {
                        ++inside;
                        EXPECT_LE(d, 1) << "at " << x << ", " << y;
                    }
                }
            EXPECT_GT(inside, 1000);
            if (c.halved) {
                EXPECT_GT(differs, 0) << "the half-size picture was not the one drawn";
                EXPECT_LE(worst, 160) << "an edge went far from the whole picture's";
            } else {
                EXPECT_EQ(differs, 0);
            }
        }
        if (c.halved) {
            EXPECT_TRUE(tex->pixelsReleased());
            // The screen grows to the reference's: the whole picture is drawn again and shown.
            const int before = remakes;
            engine->setScreenSize(fb::kReferenceWidth, fb::kReferenceHeight);
            draw();
            EXPECT_EQ(window->renderer().stats().texturesAtHalfSize, 0);
            EXPECT_EQ(remakes, before + 1);
            draw();
            EXPECT_EQ(remakes, before + 1) << "drawn again for a frame that needed nothing new";
        }
        TearDown();
    }
}
