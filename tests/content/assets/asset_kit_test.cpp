// The asset kit as the game uses it: every asset the content asks for by name is there and
// well-formed (pixels, sprite rectangles, sound samples), unknown names degrade to a visible
// placeholder, loops join without a click, and two builds hold identical data, even when every
// pooled canvas buffer is poisoned.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "content/assets/asset_kit.h"
#include "content/assets/raster.h"
#include "support/log_watch.h"

namespace {

using content::AssetKit;

const AssetKit& kit() {
    return AssetKit::get();
}

// ---- names ------------------------------------------------------------------------------------

TEST(AssetKitNames, EveryNameTheGameUsesIsThereAndMatchesItsTypedAccessor) {
    const char* meshes[] = {"box",      "rounded_box",  "cylinder",  "quad",      "disc",
                            "screw",    "spray_bottle", "spray_can", "cloth_pad", "screwdriver",
                            "heat_gun", "laser_pen",    "workbench", "bowl",      "fan"};
    const char* textures[] = {"dirt",
                              "grime",
                              "glitter",
                              "glitter_1",
                              "gradient_vertical",
                              "gradient_horizontal",
                              "gradient_radial",
                              "wallpaper_0",
                              "wallpaper_5",
                              "emoji_happy",
                              "emoji_love",
                              "emoji_star",
                              "emoji_laugh",
                              "emoji_cool",
                              "emoji_thumbs_up",
                              "crack_overlay",
                              "component_battery",
                              "component_camera",
                              "component_speaker",
                              "component_charging_port",
                              "component_chip",
                              "component_chip_damaged",
                              "stickers",
                              "protector_sheen",
                              "wood",
                              "cloth",
                              "shadow_blob",
                              "ui_rounded_rect",
                              "ui_circle",
                              "soft_dot",
                              "spray_drops",
                              "palette",
                              "palette_tint_mask",
                              "ui_atlas"};
    const char* sprites[] = {"hand",
                             "screw_cross",
                             "screw_slot",
                             "star_filled",
                             "star_empty",
                             "icon_settings",
                             "icon_home",
                             "icon_skip",
                             "icon_sound_on",
                             "icon_sound_off",
                             "icon_music_on",
                             "icon_music_off",
                             "icon_share",
                             "icon_restart",
                             "icon_next",
                             "icon_close",
                             "icon_lock",
                             "icon_unlock",
                             "icon_like",
                             "icon_check",
                             "padlock_badge",
                             "lock_overlay",
                             "panel",
                             "button",
                             "progress_back",
                             "progress_fill",
                             "ribbon",
                             "sunburst",
                             "keypad_button",
                             "passcode_empty",
                             "passcode_filled",
                             "sticker_0",
                             "sticker_11",
                             "emoji_happy",
                             "dirt"};
    const char* clips[] = {"click",   "chime",   "star_pop",  "fanfare",    "error",      "spray",
                           "scrub",   "peel",    "ratchet",   "laser",      "whoosh",     "music",
                           "deliver", "keypad",  "snap",      "thud",       "pick",       "heat_gun",
                           "tick",    "sparkle", "metal_tap", "metal_drop", "screw_ting", "slide"};
    for (const char* n : meshes) EXPECT_NE(kit().findMesh(n), nullptr) << n;
    for (const char* n : textures) EXPECT_NE(kit().findTexture(n), nullptr) << n;
    for (const char* n : sprites) EXPECT_NE(kit().findSprite(n), nullptr) << n;
    for (const char* n : clips) EXPECT_NE(kit().findClip(n), nullptr) << n;

    // The typed members are the very objects the names give.
    EXPECT_EQ(kit().meshes().roundedBox, kit().mesh("rounded_box"));
    EXPECT_EQ(kit().textures().wood, kit().texture("wood"));
    EXPECT_EQ(kit().sprites().hand, kit().sprite("hand"));
    EXPECT_EQ(kit().clips().music, kit().clip("music"));
    EXPECT_EQ(kit().textures().emoji.size(), 6u);
    EXPECT_GE(kit().textures().wallpapers.size(), 4u);
    EXPECT_GE(kit().textures().glitter.size(), 3u);
    EXPECT_EQ(kit().textures().glitter[0]->name, "glitter");
}

TEST(AssetKitNames, UnknownNamesGivePlaceholdersAndFindGivesNull) {
    fbtest::ExpectLog expected("showing the placeholder");
    EXPECT_EQ(kit().findTexture("no_such_texture"), nullptr);
    EXPECT_EQ(kit().findMesh("no_such_mesh"), nullptr);
    EXPECT_EQ(kit().findSprite(""), nullptr);
    EXPECT_EQ(kit().findClip("no_such_clip"), nullptr);
    // Asking anyway shows something instead of crashing, and it is the kit's own placeholder.
    EXPECT_EQ(kit().texture("no_such_texture"), kit().textures().missing);
    EXPECT_EQ(kit().mesh("no_such_mesh"), kit().meshes().box);
    EXPECT_EQ(kit().sprite(""), kit().sprites().missing);
    auto silent = kit().clip("no_such_clip");
    ASSERT_NE(silent, nullptr);
    EXPECT_FALSE(silent->samples.empty());
    EXPECT_TRUE(
        std::all_of(silent->samples.begin(), silent->samples.end(), [](int16_t s) { return s == 0; }));
    EXPECT_FALSE(kit().loops("no_such_clip"));
    EXPECT_EQ(kit().sliceBorder("no_such_sprite"), content::SliceBorder{});
}

TEST(AssetKitNames, HouseAdFolderHoldsFifteenIconsNumberedBeforeTheirCapitalA) {
    // The house ads find their icons by folder and sort them by the number in front of the first
    // capital "A" of each name.
    auto icons = kit().spritesInFolder("Ads/");
    ASSERT_EQ(icons.size(), 15u);
    EXPECT_EQ(kit().spritesInFolder("Ads").size(), 15u);
    EXPECT_TRUE(kit().spritesInFolder("Nothing/").empty());
    std::set<int> numbers;
    for (const auto& s : icons) {
        size_t a = s->name.find('A');
        ASSERT_NE(a, std::string::npos) << s->name;
        ASSERT_GT(a, 0u) << s->name;
        numbers.insert(std::stoi(s->name.substr(0, a)));
    }
    EXPECT_EQ(numbers.size(), 15u);
    EXPECT_EQ(*numbers.begin(), 0);
    EXPECT_EQ(*numbers.rbegin(), 14);
    ASSERT_EQ(kit().sprites().houseAds.size(), 15u);
    EXPECT_EQ(kit().sprites().houseAds[10]->name.substr(0, 3), "10A");
}

// ---- pixels -------------------------------------------------------------------------------------

TEST(AssetKitPixels, TexturesHoldTheirPixelsAndClearEdgesCarryTheirNeighboursColour) {
    for (const auto& name : kit().textureNames()) {
        SCOPED_TRACE(name);
        const fb::Texture& t = *kit().findTexture(name);
        ASSERT_GT(t.width, 0);
        ASSERT_GT(t.height, 0);
        ASSERT_EQ(t.rgba.size(), size_t(t.width) * size_t(t.height) * 4);
        bool visible = false;
        for (size_t i = 3; i < t.rgba.size(); i += 4) visible = visible || t.rgba[i] > 0;
        EXPECT_TRUE(visible);
        // A clear pixel beside a visible one is sampled by filtering at the edge: its colour must
        // come from its visible neighbours, never from black.
        int bad = 0;
        for (int y = 0; y < t.height; ++y)
            for (int x = 0; x < t.width; ++x) {
                const uint8_t* p = t.pixel(x, y);
                if (p[3] != 0) continue;
                int lo[3] = {255, 255, 255}, hi[3] = {0, 0, 0};
                bool near = false;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) {
                        int nx = x + dx, ny = y + dy;
                        if (t.repeat) nx = (nx + t.width) % t.width, ny = (ny + t.height) % t.height;
                        if (nx < 0 || ny < 0 || nx >= t.width || ny >= t.height) continue;
                        const uint8_t* q = t.pixel(nx, ny);
                        if (q[3] == 0) continue;
                        near = true;
                        for (int k = 0; k < 3; ++k)
                            lo[k] = std::min(lo[k], int(q[k])), hi[k] = std::max(hi[k], int(q[k]));
                    }
                if (!near) continue;
                for (int k = 0; k < 3; ++k)
                    if (p[k] + 1 < lo[k] || p[k] > hi[k] + 1) ++bad;
            }
        EXPECT_EQ(bad, 0);
    }
}

TEST(AssetKitPixels, TilingTexturesHaveNoSeamAtTheirEdges) {
    // Across the wrap the visible colour changes no more than it does between neighbouring columns
    // inside.
    auto step = [](const fb::Texture& t, int x0, int x1, bool columns) {
        // Premultiplied: the colour of a clear pixel shows nowhere.
        double sum = 0;
        int n = columns ? t.height : t.width;
        for (int i = 0; i < n; ++i) {
            const uint8_t* a = columns ? t.pixel(x0, i) : t.pixel(i, x0);
            const uint8_t* b = columns ? t.pixel(x1, i) : t.pixel(i, x1);
            for (int k = 0; k < 3; ++k) sum += std::abs(a[k] * a[3] - b[k] * b[3]) / 255.0;
            sum += std::abs(int(a[3]) - int(b[3]));
        }
        return sum / n;
    };
    int tiling = 0;
    for (const auto& name : kit().textureNames()) {
        const fb::Texture& t = *kit().findTexture(name);
        if (!t.repeat || name == "missing") continue;
        SCOPED_TRACE(name);
        ++tiling;
        double insideX = 0, insideY = 0;
        for (int x = 1; x < t.width; ++x) insideX += step(t, x - 1, x, true);
        for (int y = 1; y < t.height; ++y) insideY += step(t, y - 1, y, false);
        insideX /= t.width - 1;
        insideY /= t.height - 1;
        EXPECT_LE(step(t, t.width - 1, 0, true), 2.5 * insideX + 2.0);
        EXPECT_LE(step(t, t.height - 1, 0, false), 2.5 * insideY + 2.0);
    }
    EXPECT_GE(tiling, 4);  // dirt, grime, the glitters, wood, cloth
}

TEST(AssetKitPixels, SpritesLieInsideTheirTexturesWithoutOverlapping) {
    std::map<const fb::Texture*, std::vector<const fb::Sprite*>> byTexture;
    for (const auto& name : kit().spriteNames()) {
        SCOPED_TRACE(name);
        const fb::Sprite& s = *kit().findSprite(name);
        ASSERT_NE(s.texture, nullptr);
        EXPECT_GT(s.width, 0);
        EXPECT_GT(s.height, 0);
        EXPECT_GE(s.x, 0);
        EXPECT_GE(s.y, 0);
        EXPECT_LE(s.x + s.width, s.texture->width);
        EXPECT_LE(s.y + s.height, s.texture->height);
        EXPECT_TRUE(s.pivot.x >= 0 && s.pivot.x <= 1 && s.pivot.y >= 0 && s.pivot.y <= 1);
        EXPECT_GT(s.pixelsPerUnit, 0);
        auto border = kit().sliceBorder(name);
        EXPECT_LT(border.left + border.right, s.width);
        EXPECT_LE(border.top + border.bottom, s.height);
        auto& list = byTexture[s.texture.get()];
        // The same sprite listed under two names (a folder entry) is one rectangle, not a clash.
        if (std::find(list.begin(), list.end(), &s) == list.end()) list.push_back(&s);
    }
    for (const auto& [tex, list] : byTexture) {
        if (tex != kit().textures().atlas.get() && tex != kit().textures().stickers.get()) continue;
        SCOPED_TRACE(tex->name);
        for (size_t i = 0; i < list.size(); ++i)
            for (size_t j = i + 1; j < list.size(); ++j) {
                const fb::Sprite &a = *list[i], &b = *list[j];
                bool apart = a.x + a.width <= b.x || b.x + b.width <= a.x || a.y + a.height <= b.y ||
                             b.y + b.height <= a.y;
                EXPECT_TRUE(apart) << a.name << " overlaps " << b.name;
            }
    }
    // The sticker buttons are named by sprite number; numbers 7 and above darken the backing sheet.
    EXPECT_GE(kit().sprites().stickers.size(), 8u);
    const auto& hand = *kit().sprites().hand;
    EXPECT_GT(hand.pivot.y, 0.9f);  // the hint points with its fingertip
    EXPECT_NE(kit().sliceBorder("panel"), content::SliceBorder{});
}

TEST(AssetKitPixels, CutOutPicturesAreNotClippedAtTheirEdges) {
    // A shape drawn too close to its canvas's edge is cut off there: its outermost ring of pixels
    // is then not clear. Pictures meant to fill their rectangle (nine-sliced panels and bars, whole
    // textures used as layers) are left out.
    const std::set<std::string> filling = {"missing",       "ui_circle", "ui_rounded_rect",
                                           "dirt",          "grime",     "spray_drops",
                                           "crack_overlay", "soft_dot",  "shadow_blob"};
    int checked = 0;
    for (const auto& name : kit().spriteNames()) {
        if (filling.count(name) || kit().sliceBorder(name) != content::SliceBorder{}) continue;
        SCOPED_TRACE(name);
        const fb::Sprite& s = *kit().findSprite(name);
        int worst = 0;
        for (int y = s.y; y < s.y + s.height; ++y)
            for (int x = s.x; x < s.x + s.width; ++x) {
                bool frame = x == s.x || y == s.y || x == s.x + s.width - 1 || y == s.y + s.height - 1;
                if (frame) worst = std::max(worst, int(s.texture->pixel(x, y)[3]));
            }
        EXPECT_LE(worst, 8);
        ++checked;
    }
    EXPECT_GT(checked, 50);
}

// The sunburst is drawn as its shape's triangles: they must show the texture's picture. Sampled
// on a grid of texel centres, the alpha the triangles give (interpolated within the one that holds
// the point; nothing outside them) is close to the texture's everywhere but along the rays' soft
// edges, and about the same on average, so rays turned, missing or faded differently show.
TEST(AssetKitPixels, TheSunburstsShapeShowsItsTexturesPicture) {
    const fb::Sprite& s = *kit().sprites().sunburst;
    ASSERT_TRUE(s.shape && s.shape->valid());
    const fb::SpriteShape& shape = *s.shape;
    auto shapeAlpha = [&shape](fb::Vec2 p) {
        for (size_t i = 0; i + 2 < shape.indices.size(); i += 3) {
            const fb::Vec2 a = shape.points[shape.indices[i]], b = shape.points[shape.indices[i + 1]],
                           c = shape.points[shape.indices[i + 2]];
            const float area = (b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y);
            if (std::abs(area) < 1e-12f) continue;
            const float wb = ((p.x - a.x) * (c.y - a.y) - (c.x - a.x) * (p.y - a.y)) / area;
            const float wc = ((b.x - a.x) * (p.y - a.y) - (p.x - a.x) * (b.y - a.y)) / area;
            const float wa = 1 - wb - wc;
            if (wa < -1e-5f || wb < -1e-5f || wc < -1e-5f) continue;
            return wa * shape.colors[shape.indices[i]].a + wb * shape.colors[shape.indices[i + 1]].a +
                   wc * shape.colors[shape.indices[i + 2]].a;
        }
        return 0.0f;
    };
    double sumDiff = 0, sumAlpha = 0;
    int samples = 0, far = 0;
    for (int y = 1; y < s.height; y += 3)
        for (int x = 1; x < s.width; x += 3) {
            // Texture rows run down from the top; the shape's points up from the bottom.
            const fb::Vec2 p{(float(x) + 0.5f) / float(s.width), 1.0f - (float(y) + 0.5f) / float(s.height)};
            const float texture = float(s.texture->pixel(s.x + x, s.y + y)[3]);
            const float diff = std::abs(shapeAlpha(p) * 255.0f - texture);
            sumDiff += diff;
            sumAlpha += texture;
            far += diff > 6.0f;
            ++samples;
        }
    EXPECT_GT(sumAlpha / samples, 10.0);  // there is a picture to match
    EXPECT_LT(sumDiff / samples, 1.5);
    EXPECT_LT(double(far) / samples, 0.04);
}

// The sunburst's fill (drawn only when the shape stands in for the sky under it) shows nothing,
// and every point of its solid disc, which reaches past the picture's square, lies in one of the
// shape's triangles: a hole there would show the background through the opaque shape.
TEST(AssetKitPixels, TheSunburstsFillIsClearAndLeavesNoHoleInItsSolidDisc) {
    const fb::SpriteShape& shape = *kit().sprites().sunburst->shape;
    ASSERT_LT(shape.fillFrom, shape.indices.size());
    EXPECT_GT(shape.solidRadius, 0.9f);
    for (size_t i = shape.fillFrom; i < shape.indices.size(); ++i)
        EXPECT_EQ(shape.colors[shape.indices[i]].a, 0.0f) << "index " << i;
    auto inside = [&shape](fb::Vec2 p) {
        for (size_t i = 0; i + 2 < shape.indices.size(); i += 3) {
            const fb::Vec2 a = shape.points[shape.indices[i]], b = shape.points[shape.indices[i + 1]],
                           c = shape.points[shape.indices[i + 2]];
            auto side = [&p](fb::Vec2 u, fb::Vec2 v) {
                return (v.x - u.x) * (p.y - u.y) - (p.x - u.x) * (v.y - u.y);
            };
            const float s0 = side(a, b), s1 = side(b, c), s2 = side(c, a);
            const float eps = 1e-7f;
            if ((s0 >= -eps && s1 >= -eps && s2 >= -eps) || (s0 <= eps && s1 <= eps && s2 <= eps)) {
                const float area = (b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y);
                if (std::abs(area) > 1e-12f) return true;
            }
        }
        return false;
    };
    int outside = 0, tried = 0;
    const int n = 120;
    for (int y = 0; y <= n; ++y)
        for (int x = 0; x <= n; ++x) {
            // A grid over the disc's square, a little off the points so that no sample sits on a seam's end.
            const fb::Vec2 p =
                shape.solidCentre +
                (fb::Vec2(float(x), float(y)) / float(n) * 2.0f - fb::Vec2(1.0f)) * shape.solidRadius +
                fb::Vec2(1.3e-4f, 0.7e-4f);
            if (glm::length(p - shape.solidCentre) > shape.solidRadius * 0.999f) continue;
            ++tried;
            outside += !inside(p);
        }
    EXPECT_GT(tried, 10000);
    EXPECT_EQ(outside, 0);
}

// A damaged component reads as broken at a glance, not only dimmer: a share of it is charred (near
// black) where the clean picture is not, and the char reaches its middle, where the eye lands on a
// part a few tens of pixels wide.
TEST(AssetKitPixels, DamagedComponentsAreCharredWhereTheCleanOnesAreNot) {
    const auto& t = kit().textures();
    struct Pair {
        const char* what;
        const fb::TextureRef& clean;
        const fb::TextureRef& damaged;
    };
    // The share of pixels, over the whole picture or its middle third, that are opaque and near
    // black in the damaged picture and were not in the clean one.
    auto charred = [](const fb::Texture& clean, const fb::Texture& damaged, bool middle) {
        auto luma = [](const uint8_t* p) { return (0.3f * p[0] + 0.59f * p[1] + 0.11f * p[2]) / 255.0f; };
        int dark = 0, all = 0;
        for (int y = 0; y < damaged.height; ++y)
            for (int x = 0; x < damaged.width; ++x) {
                if (middle && (3 * x < damaged.width || 3 * x >= 2 * damaged.width ||
                               3 * y < damaged.height || 3 * y >= 2 * damaged.height))
                    continue;
                all += 1;
                const uint8_t* d = damaged.pixel(x, y);
                if (d[3] > 128 && luma(d) < 0.12f && luma(clean.pixel(x, y)) > 0.2f) dark += 1;
            }
        return double(dark) / double(std::max(all, 1));
    };
    for (const Pair& p :
         {Pair{"battery", t.battery, t.batteryDamaged}, Pair{"camera", t.camera, t.cameraDamaged},
          Pair{"speaker", t.speaker, t.speakerDamaged},
          Pair{"charging port", t.chargingPort, t.chargingPortDamaged},
          Pair{"chip", t.chip, t.chipDamaged}}) {
        SCOPED_TRACE(p.what);
        ASSERT_EQ(p.clean->width, p.damaged->width);
        ASSERT_EQ(p.clean->height, p.damaged->height);
        const double whole = charred(*p.clean, *p.damaged, false),
                     middle = charred(*p.clean, *p.damaged, true);
        // The clean pictures dulled alone turn at most a hundredth of their pixels this dark.
        EXPECT_GT(whole, 0.015);
        EXPECT_GT(middle, 0.05);
    }
}

// ---- sound --------------------------------------------------------------------------------------

// A click is a break in the wave's course. A loop's seam straddles its last and first samples, and
// there the wave may bend (its second difference) no more sharply than it does in the few
// milliseconds on either side: a ringing note cut at the loop point shows, a noise that runs on
// does not.
// A clip's samples as values in [-1, 1).
std::vector<float> values(const fb::AudioClip& c) {
    std::vector<float> out(c.samples.size());
    for (size_t i = 0; i < out.size(); ++i) out[i] = c.at(i);
    return out;
}

double seamRatio(const std::vector<float>& s) {
    size_t n = s.size(), window = 220;
    auto bend = [&](size_t i) { return std::abs(double(s[(i + 1) % n]) - 2.0 * s[i] + s[(i + n - 1) % n]); };
    double around = 0;
    for (size_t k = 2; k <= window; ++k) around = std::max({around, bend(n - k), bend(k - 1)});
    return std::max(bend(n - 1), bend(0)) / std::max(around, 1e-12);
}

TEST(AssetKitSound, ClipsAreAudibleInRangeAndStartAndStopWithoutAClick) {
    for (const auto& name : kit().clipNames()) {
        if (name == "missing") continue;
        SCOPED_TRACE(name);
        const fb::AudioClip& c = *kit().findClip(name);
        EXPECT_EQ(c.name, name);
        EXPECT_EQ(c.sampleRate, 44100);
        ASSERT_GT(c.samples.size(), 1000u);
        float peak = 0;
        bool finite = true;
        for (float s : values(c)) {
            finite = finite && std::isfinite(s);
            peak = std::max(peak, std::abs(s));
        }
        EXPECT_TRUE(finite);
        EXPECT_LE(peak, 1.0f);
        EXPECT_GT(peak, 0.2f);
        if (!kit().loops(name)) {
            EXPECT_LT(std::abs(c.at(0)), 0.01f);
            EXPECT_LT(std::abs(c.at(c.samples.size() - 1)), 0.01f);
        }
    }
}

TEST(AssetKitSound, LoopsJoinEndToStartWithoutAClick) {
    // The measure itself: a tone cut mid-swing fails it, a tone of whole cycles passes.
    std::vector<float> cut(44100), whole(44100);
    for (size_t i = 0; i < cut.size(); ++i) {
        cut[i] = 0.5f * std::sin(2 * 3.14159265f * 440.25f * float(i) / 44100.0f);
        whole[i] = 0.5f * std::sin(2 * 3.14159265f * 440.0f * float(i) / 44100.0f);
    }
    EXPECT_GT(seamRatio(cut), 10.0);
    EXPECT_LE(seamRatio(whole), 1.5);

    std::set<std::string> loops;
    for (const auto& name : kit().clipNames())
        if (kit().loops(name)) loops.insert(name);
    EXPECT_TRUE(loops.count("music") && loops.count("laser") && loops.count("spray"));
    for (const auto& name : loops) {
        SCOPED_TRACE(name);
        EXPECT_LE(seamRatio(values(*kit().findClip(name))), 1.5);
    }
    // The music is a few bars: long enough not to nag, short enough to build at start-up.
    float length = kit().clips().music->length();
    EXPECT_GE(length, 4.0f);
    EXPECT_LE(length, 20.0f);
}

// ---- determinism --------------------------------------------------------------------------------

// Every asset of `a` holds the same data as its namesake in `b`.
void expectSameData(const AssetKit& a, const AssetKit& b) {
    ASSERT_EQ(a.meshNames(), b.meshNames());
    ASSERT_EQ(a.textureNames(), b.textureNames());
    ASSERT_EQ(a.spriteNames(), b.spriteNames());
    ASSERT_EQ(a.clipNames(), b.clipNames());
    for (const auto& n : a.meshNames()) {
        const fb::Mesh &x = *a.findMesh(n), &y = *b.findMesh(n);
        EXPECT_TRUE(x.positions == y.positions && x.normals == y.normals && x.uvs == y.uvs &&
                    x.indices == y.indices)
            << n;
    }
    for (const auto& n : a.textureNames()) EXPECT_TRUE(a.findTexture(n)->rgba == b.findTexture(n)->rgba) << n;
    for (const auto& n : a.spriteNames()) {
        const fb::Sprite &x = *a.findSprite(n), &y = *b.findSprite(n);
        EXPECT_TRUE(x.x == y.x && x.y == y.y && x.width == y.width && x.height == y.height &&
                    x.pivot == y.pivot && x.texture->name == y.texture->name)
            << n;
    }
    for (const auto& n : a.clipNames()) EXPECT_TRUE(a.findClip(n)->samples == b.findClip(n)->samples) << n;
}

TEST(AssetKitDeterminism, TwoBuildsHoldIdenticalDataWhateverTheThreads) {
    // The shared kit was built with worker threads; this one on the calling thread alone.
    AssetKit a = AssetKit::build(1);
    const AssetKit& b = kit();
    expectSameData(a, b);
    // Separate builds share nothing: changing one kit's pixels leaves the other's alone.
    EXPECT_NE(a.textures().dirt, b.textures().dirt);
}

TEST(AssetKitDeterminism, NoAssetReadsPixelsItsCanvasNeverCleared) {
    // Canvases reuse pooled buffers, which stay allocated, so a read past a canvas's pixels or of a
    // buffer already given back passes no sanitizer and silently copies an earlier picture. With the
    // pool poisoned such a read gives NaN instead, and the kit comes out different from a plain one.
    const AssetKit& plain = kit();  // built first, unpoisoned
    struct Poisoned {
        Poisoned() { content::raster::scratch::setPoison(true); }
        ~Poisoned() { content::raster::scratch::setPoison(false); }
    };
    // One thread puts every canvas through one pool, so buffers are reused the most.
    AssetKit poisoned = [] {
        Poisoned on;
        return AssetKit::build(1);
    }();
    expectSameData(poisoned, plain);
}

}  // namespace

// A window parks the pictures that can be drawn again and its renderer draws them again for their
// upload, on another thread than the build's and after other canvases: each must come back byte
// for byte, and parked it must still answer the cover test as it did.
TEST(AssetKitDeterminism, ParkedTexturesAreDrawnAgainByteForByte) {
    AssetKit own = AssetKit::build();
    const auto& t = own.textures();
    const std::set<std::string> expected = {
        t.stickers->name,       t.wood->name, t.crack->name,       t.battery->name,
        t.batteryDamaged->name, t.chip->name, t.chipDamaged->name, t.wallpapers.front()->name,
        t.emoji.back()->name};
    std::set<std::string> remakeable;
    std::vector<std::pair<fb::TextureRef, std::vector<uint8_t>>> held;
    std::vector<std::pair<fb::TextureRef, bool>> opaque;
    for (const auto& name : own.textureNames()) {
        fb::TextureRef tex = own.findTexture(name);
        if (!tex->remake) continue;
        remakeable.insert(name);
        if (!tex->parkable) continue;
        held.emplace_back(tex, tex->rgba);
        opaque.emplace_back(tex, tex->allOpaque());
    }
    for (const auto& name : expected) EXPECT_TRUE(remakeable.count(name)) << name << " cannot be drawn again";
    // Read by the game's code, so never parked.
    for (const auto& kept : {t.dirt, t.grime, t.glitter.front(), t.gradientRadial})
        EXPECT_FALSE(kept->remake) << kept->name;
    // The UI atlas can be drawn again (for a screen of another density) but is too slow to draw
    // for its first showing: it keeps its pixels until a renderer holds them.
    const std::vector<uint8_t> atlas = t.atlas->rgba;
    EXPECT_TRUE(remakeable.count(t.atlas->name));
    EXPECT_FALSE(t.atlas->parkable);

    size_t bytes = 0;
    for (const auto& [tex, pixels] : held) bytes += pixels.size();
    EXPECT_EQ(own.parkRemakeable(), bytes);
    EXPECT_EQ(own.parkRemakeable(), 0u) << "a parked texture was parked twice";
    for (const auto& [tex, isOpaque] : opaque) {
        EXPECT_TRUE(tex->parked()) << tex->name;
        EXPECT_FALSE(tex->hasPixels()) << tex->name;
        EXPECT_EQ(tex->allOpaque(), isOpaque) << tex->name;
    }
    // In reverse, so that each is drawn after canvases the build never had before it.
    for (auto it = held.rbegin(); it != held.rend(); ++it)
        EXPECT_TRUE(it->first->remake() == it->second) << it->first->name << " came back different";
    EXPECT_FALSE(t.atlas->parked());
    EXPECT_TRUE(t.atlas->remake() == atlas) << "the atlas came back different";
}
