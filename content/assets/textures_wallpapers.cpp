// The phone's screen pictures: six wallpapers (a gradient with shapes over it) and the emoji faces.

#include <algorithm>
#include <array>
#include <iterator>

#include "content/assets/texture_makers.h"

namespace content::gen {

namespace {

// ---- wallpapers ---------------------------------------------------------------------------------

constexpr int kWallW = 180, kWallH = 390;
// Height over width, 390 / 180 = 2.167. The wallpapers draw with x from 0 to 1 across the width
// and the same scale on both axes, so y runs from 0 at the top to this value.
constexpr float kWallAspect = float(kWallH) / float(kWallW);

Canvas wallpaperCanvas(Vec4 top, Vec4 bottom) {
    Canvas c(kWallW, kWallH);
    for (int y = 0; y < kWallH; ++y) {
        Vec4 row = mix(top, bottom, (float(y) + 0.5f) / float(kWallH));
        for (int x = 0; x < kWallW; ++x) c.at(x, y) = row;  // opaque: the pixel is the colour
    }
    return c;
}

// A band under the curve y = base + amp * sin(freq * x + phase), with a correct edge width.
auto waveBand(float base, float amp, float freq, float phase) {
    // Captures by copy, because the returned function is called after these four parameters are
    // gone.
    return [=](Vec2 p) {
        float y = base + amp * std::sin(freq * p.x + phase);
        float slope = amp * freq * std::cos(freq * p.x + phase);
        // The plain height difference overstates the distance where the curve is steep, which
        // would make the edge too thin there. Dividing by the length of the gradient corrects it:
        // with amp 0.08 and freq 8 the steepest slope is 0.64 and the divisor 1.19. The result is
        // negative under the curve, since y grows downwards.
        return (y - p.y) / std::sqrt(1.0f + slope * slope);
    };
}

TextureRef wallpaperBubbles() {
    Canvas c = wallpaperCanvas(hex(0xff7eb9), hex(0xffc46b));
    View v = View::unit(kWallW);
    // The fixed seed gives the same bubbles on each run. They all draw from this one sequence, so
    // an added or dropped draw changes the bubbles after it.
    Random r(201);
    for (int i = 0; i < 22; ++i) {
        Vec2 p(rnd(r, -0.1f, 1.1f), rnd(r, 0.0f, kWallAspect));
        float rad = rnd(r, 0.04f, 0.22f);
        float a = rnd(r, 0.12f, 0.32f);
        fill(
            c, v, Box::around(p, rad), [&](Vec2 s) { return sdf::circle(s, p, rad); },
            withAlpha(col::white, a));
        // A rim 0.15 more opaque than the disc, so at most 0.32 + 0.15 = 0.47. Its radius is
        // pulled in by 0.006 to keep it inside the same box.
        fill(
            c, v, Box::around(p, rad), [&](Vec2 s) { return sdf::ring(s, p, rad - 0.006f, 0.006f); },
            withAlpha(col::white, a + 0.15f));
    }
    return c.toTexture("wallpaper_0");
}

TextureRef wallpaperWaves() {
    Canvas c = wallpaperCanvas(hex(0x46d0e8), hex(0x3d6dfd));
    View v = View::unit(kWallW);
    const Vec4 bands[] = {hex(0x7be0ad, 0.8f), hex(0x2ec4b6, 0.85f), hex(0x4fc3f7, 0.9f),
                          hex(0x2d6cdf, 0.95f)};
    for (int i = 0; i < 4; ++i) {
        float base = 1.1f + 0.22f * float(i);
        auto d = waveBand(base, 0.05f + 0.01f * float(i), 5.0f + float(i), 1.3f * float(i));
        // The box has to start above the highest crest, or the wave would be cut flat. The largest
        // amplitude is 0.08, in the last band, and the margin of 0.1 covers it.
        fill(c, v, Box{{0, base - 0.1f}, {1, kWallAspect}}, d, bands[i]);
    }
    fill(
        c, v, Box::around({0.72f, 0.42f}, 0.2f),
        [](Vec2 p) {
            return sdf::circle(p, {0.72f, 0.42f}, 0.14f);
        },
        withAlpha(hex(0xfff4b0), 0.95f));
    // A glow laid over the disc: a larger circle whose edge fades over 0.12 * 180 = 21.6 pixels.
    // The box is wider than the disc's to leave room for the fade, as 0.16 + 0.12 = 0.28 stays
    // under 0.3.
    fill(
        c, v, Box::around({0.72f, 0.42f}, 0.3f),
        [](Vec2 p) {
            return sdf::circle(p, {0.72f, 0.42f}, 0.16f);
        },
        withAlpha(hex(0xfff4b0), 0.35f), 0.12f * float(kWallW));
    return c.toTexture("wallpaper_1");
}

TextureRef wallpaperConfetti() {
    Canvas c = wallpaperCanvas(hex(0xc9b8ff), hex(0x8e6cef));
    View v = View::unit(kWallW);
    Random r(203);
    const Vec4 colors[] = {col::yellow, col::pink, col::mint, col::sky, col::white, col::orange};
    for (int i = 0; i < 90; ++i) {
        Vec2 p(r.value(), rnd(r, 0.0f, kWallAspect));
        // The six colours have the indexes 0 to 5, so this relies on range leaving out its upper
        // bound.
        Vec4 colr = colors[r.range(0, 6)];
        float angle = rnd(r, 0.0f, fb::kPi);
        if (r.value() < 0.5f) {
            Vec2 half(rnd(r, 0.012f, 0.02f), rnd(r, 0.025f, 0.04f));
            // Turning the sample about p instead of the shape lets an upright box do the work. The
            // corners of the largest piece, with half sides 0.02 and 0.04, are 0.045 from p, so a
            // box of 0.05 holds it at any angle.
            sdf::Rotation turn(p, angle);
            fill(
                c, v, Box::around(p, 0.05f), [&](Vec2 s) { return sdf::box(turn(s), p, half, 0.006f); },
                colr);
        } else {
            float rad = rnd(r, 0.01f, 0.022f);
            fill(
                c, v, Box::around(p, rad), [&](Vec2 s) { return sdf::circle(s, p, rad); }, colr);
        }
    }
    return c.toTexture("wallpaper_2");
}

TextureRef wallpaperBlobs() {
    Canvas c = wallpaperCanvas(hex(0xd6fff0), hex(0xb9e8ff));
    View v = View::unit(kWallW);
    struct Blob {
        Vec2 one, two;
        float radius;
        Vec4 colr;
    };
    const Blob blobs[] = {{{0.1f, 0.3f}, {0.45f, 0.45f}, 0.2f, hex(0xffc1a8, 0.9f)},
                          {{0.85f, 0.9f}, {0.6f, 1.2f}, 0.24f, hex(0xcab8ff, 0.9f)},
                          {{0.2f, 1.6f}, {0.5f, 1.85f}, 0.22f, hex(0xffe38a, 0.9f)},
                          {{0.9f, 1.95f}, {1.0f, 2.2f}, 0.16f, hex(0x8fe3c1, 0.9f)}};
    for (const auto& b : blobs) {
        auto d = [&](Vec2 p) {
            float one = sdf::circle(p, b.one, b.radius), two = sdf::circle(p, b.two, b.radius * 0.8f);
            return sdf::smoothUnite(one, two, 0.12f);
        };
        Box box = Box::around(b.one, b.radius).united(Box::around(b.two, b.radius)).grown(0.1f);
        fill(c, v, box, d, b.colr);
        // The highlight reuses the blob's own distance. Adding 0.03 to the sample moves the shape
        // up and to the left, and adding 0.05 to the result shrinks it, so the light patch stays
        // near the upper left of the blob.
        fill(
            c, v, box, [&](Vec2 p) { return d(p + Vec2(0.03f, 0.03f)) + 0.05f; },
            withAlpha(col::white, 0.25f), 0.06f * float(kWallW));
    }
    return c.toTexture("wallpaper_3");
}

TextureRef wallpaperRays() {
    Canvas c = wallpaperCanvas(hex(0xffd23f), hex(0xff8a3d));
    View v = View::unit(kWallW);
    Vec2 sun(0.5f, 0.7f);
    fill(
        c, v, Box{{0, 0}, {1, kWallAspect}},
        [&](Vec2 p) {
            Vec2 q = p - sun;
            float a = std::atan2(q.y, q.x);
            float sector = 2.0f * fb::kPi / 16.0f;
            // The angle from the middle of the sector that p lies in. Using floor keeps this right
            // for the negative half of atan2: a / sector = -0.25 gives -0.25 + 1 - 0.5 = 0.25, a
            // quarter sector past the middle.
            float m = (a / sector - std::floor(a / sector) - 0.5f) * sector;
            // An angle times the distance from the sun is an arc length, used here as the distance
            // to the ray's edge. It is negative within a quarter sector of the middle, so each ray
            // fills 11.25 of its sector's 22.5 degrees.
            return std::abs(m) * glm::length(q) - sector * 0.25f * glm::length(q);
        },
        withAlpha(col::white, 0.18f));
    fill(
        c, v, Box::around(sun, 0.25f), [&](Vec2 p) { return sdf::circle(p, sun, 0.17f); }, hex(0xfff6c2));
    fill(
        c, v, Box::around(sun, 0.35f), [&](Vec2 p) { return sdf::circle(p, sun, 0.2f); },
        withAlpha(hex(0xfff6c2), 0.5f), 0.1f * float(kWallW));
    auto hill = waveBand(1.75f, 0.06f, 4.0f, 0.5f);
    fill(c, v, Box{{0, 1.6f}, {1, kWallAspect}}, hill, hex(0xff6b6b, 0.85f));
    auto hill2 = waveBand(1.9f, 0.05f, 5.0f, 2.0f);
    fill(c, v, Box{{0, 1.8f}, {1, kWallAspect}}, hill2, hex(0xe0436a, 0.9f));
    return c.toTexture("wallpaper_4");
}

TextureRef wallpaperHills() {
    Canvas c = wallpaperCanvas(hex(0x6fc8ff), hex(0xd9f3ff));
    View v = View::unit(kWallW);
    fill(
        c, v, Box::around({0.3f, 0.45f}, 0.15f),
        [](Vec2 p) {
            return sdf::circle(p, {0.3f, 0.45f}, 0.11f);
        },
        hex(0xffe066));
    // Makes the distance function of a cloud at c0. Offsets and radii grow with s, while the blend
    // width stays 0.02. The inner function copies c0 and s because it outlives this call.
    auto cloud = [](Vec2 c0, float s) {
        return [=](Vec2 p) {
            float d = sdf::circle(p, c0, 0.06f * s);
            d = sdf::smoothUnite(d, sdf::circle(p, c0 + Vec2(0.07f, 0.02f) * s, 0.05f * s), 0.02f);
            d = sdf::smoothUnite(d, sdf::circle(p, c0 + Vec2(-0.07f, 0.025f) * s, 0.045f * s), 0.02f);
            return sdf::smoothUnite(
                d, sdf::box(p, c0 + Vec2(0, 0.045f) * s, Vec2(0.1f, 0.025f) * s, 0.025f * s), 0.02f);
        };
    };
    fill(c, v, Box::around({0.72f, 0.7f}, 0.2f), cloud({0.72f, 0.7f}, 1.2f), withAlpha(col::white, 0.95f));
    fill(c, v, Box::around({0.22f, 0.95f}, 0.15f), cloud({0.22f, 0.95f}, 0.8f), withAlpha(col::white, 0.9f));
    const Vec4 greens[] = {hex(0x9be15d), hex(0x5ccb5f), hex(0x36a86b)};
    for (int i = 0; i < 3; ++i) {
        float base = 1.45f + 0.22f * float(i);
        auto d = waveBand(base, 0.07f, 3.0f + float(i), 0.8f + 1.7f * float(i));
        fill(c, v, Box{{0, base - 0.1f}, {1, kWallAspect}}, d, greens[i]);
    }
    Random r(206);
    for (int i = 0; i < 12; ++i) {
        // Keeps the flowers off the sky: the first hill's curve reaches down to 1.45 + 0.07 = 1.52
        // at most, so a y of 1.75 or more is always on a hill.
        Vec2 p(r.value(), rnd(r, 1.75f, 2.1f));
        Vec4 petal = r.value() < 0.5f ? col::pink : col::yellow;
        // Five petals a fifth of a turn apart, 1.2566 being 2 * pi / 5. The white middle is drawn
        // after them and covers the place where they meet.
        for (int k = 0; k < 5; ++k) {
            Vec2 q = p + 0.012f * Vec2(std::cos(float(k) * 1.2566f), std::sin(float(k) * 1.2566f));
            fill(
                c, v, Box::around(q, 0.012f), [&](Vec2 s) { return sdf::circle(s, q, 0.009f); }, petal);
        }
        fill(
            c, v, Box::around(p, 0.01f), [&](Vec2 s) { return sdf::circle(s, p, 0.006f); }, col::white);
    }
    return c.toTexture("wallpaper_5");
}

// ---- emoji --------------------------------------------------------------------------------------

// An open laughing mouth below `centre`: a tongue at the bottom and the upper teeth along the top.
void mouthOpen(Canvas& c, const View& v, Vec2 centre, float r) {
    // The larger of two distances is the overlap of their shapes, here the circle and everything
    // below centre.y, which leaves the lower half disc.
    auto mouth = [=](Vec2 p) { return std::max(sdf::circle(p, centre, r), centre.y - p.y); };
    Box b{{centre.x - r, centre.y}, {centre.x + r, centre.y + r}};
    fill(c, v, b, mouth, hex(0x7a3416));
    // Taking the larger value with `mouth` clips the tongue to the mouth. With the centre at y
    // 0.58 and r 0.2 the tongue starts at 0.58 + 0.19 - 0.11 = 0.66 and the teeth end at 0.62, so
    // a dark gap stays between them.
    fill(
        c, v, b,
        [&](Vec2 p) { return std::max(mouth(p), sdf::circle(p, centre + Vec2(0, r * 0.95f), r * 0.55f)); },
        hex(0xff6f91));
    fill(
        c, v, b, [&](Vec2 p) { return std::max(mouth(p), p.y - (centre.y + r * 0.2f)); }, col::white);
}

// A soft blush on either cheek.
void cheeks(Canvas& c, const View& v) {
    for (float x : {0.24f, 0.76f})
        fill(
            c, v, Box::around({x, 0.6f}, 0.1f),
            [=](Vec2 p) {
                return sdf::circle(p, {x, 0.6f}, 0.055f);
            },
            withAlpha(hex(0xff6f6f), 0.35f), 0.06f * v.scale);
}

// Smiling eyes, an open laugh and blushing cheeks.
void drawHappy(Canvas& c, const View& v) {
    faceBase(c, v);
    for (float x : {0.34f, 0.66f})
        fill(c, v, Box::around({x, 0.42f}, 0.12f), sdf::Arc({x, 0.45f}, 0.075f, 0.025f, fb::kPi, fb::kPi),
             hex(0x7a3416));
    mouthOpen(c, v, {0.5f, 0.58f}, 0.2f);
    cheeks(c, v);
}

// Heart eyes and a smile.
void drawLove(Canvas& c, const View& v) {
    faceBase(c, v);
    for (float x : {0.33f, 0.67f}) {
        Vec2 e(x, 0.42f);
        // Subtracting 0.012 grows the heart by that much. It has to be drawn first, so that it
        // shows as a dark outline round the gradient heart laid over it.
        fill(
            c, v, Box::around(e, 0.14f), [=](Vec2 p) { return sdf::heart(p, e, 0.13f) - 0.012f; },
            hex(0xc8102e));
        fill(
            c, v, Box::around(e, 0.14f), [=](Vec2 p) { return sdf::heart(p, e, 0.13f); },
            Linear{e - Vec2(0, 0.12f), e + Vec2(0, 0.12f), hex(0xff6b81), hex(0xf0243f)});
        fill(
            c, v, Box::around(e, 0.1f),
            [=](Vec2 p) { return sdf::circle(p, e + Vec2(-0.055f, -0.045f), 0.022f); },
            withAlpha(col::white, 0.85f));
    }
    // The arc starts at 0.22 of half a turn and sweeps 0.56, ending at 0.78. Both ends are equally
    // far from straight down at 0.5, so the smile is even.
    fill(c, v, Box{{0.25f, 0.55f}, {0.75f, 0.85f}},
         sdf::Arc({0.5f, 0.56f}, 0.19f, 0.028f, 0.22f * fb::kPi, 0.56f * fb::kPi), hex(0x7a3416));
}

// Star eyes and an open laugh.
void drawStar(Canvas& c, const View& v) {
    faceBase(c, v);
    for (float x : {0.33f, 0.67f}) shinyStar(c, v, {x, 0.42f}, 0.13f, hex(0xffd23f), hex(0xe05a1a));
    mouthOpen(c, v, {0.5f, 0.6f}, 0.19f);
}

// Eyes squeezed shut, a wide open laugh and tears of joy.
void drawLaugh(Canvas& c, const View& v) {
    faceBase(c, v);
    // Squeezed-shut eyes: > and <.
    for (float side : {-1.0f, 1.0f}) {
        // Only the x of `back` is used. The two strokes end at their own heights, 0.35 and 0.49,
        // each 0.07 away from the tip at 0.42.
        Vec2 tip(0.5f + side * 0.1f, 0.42f), back(0.5f + side * 0.24f, 0.0f);
        fill(
            c, v, Box{{0.2f, 0.3f}, {0.8f, 0.52f}},
            [=](Vec2 p) {
                return std::min(sdf::capsule(p, tip, {back.x, 0.35f}, 0.026f),
                                sdf::capsule(p, tip, {back.x, 0.49f}, 0.026f));
            },
            hex(0x7a3416));
    }
    mouthOpen(c, v, {0.5f, 0.55f}, 0.25f);
    // Tears of joy.
    for (float side : {-1.0f, 1.0f}) {
        // Inside the canvas with their lean: the round end reaches at most 0.09 from d.
        Vec2 d(0.5f + side * 0.37f, 0.52f);
        sdf::Rotation lean(d, side * 0.5f);
        auto drop = [=](Vec2 p) {
            Vec2 q = lean(p);
            float round = sdf::circle(q, d + Vec2(0, 0.025f), 0.06f);
            // The lower corners sit just inside the round end: they are 0.057 across and 0.015 up
            // from its centre, 0.059 in all against a radius of 0.06, so the sides run into it
            // without a step.
            const Vec2 tip[] = {d + Vec2(-0.057f, 0.01f), d + Vec2(0, -0.1f), d + Vec2(0.057f, 0.01f)};
            return std::min(round, sdf::polygon(q, tip));
        };
        fill(c, v, Box::around(d, 0.16f), drop,
             Linear{d - Vec2(0, 0.1f), d + Vec2(0, 0.1f), hex(0xa8e6ff), col::sky});
        fill(
            c, v, Box::around(d, 0.16f),
            [&](Vec2 p) { return sdf::circle(p, d + Vec2(-0.02f, 0.02f), 0.02f); },
            withAlpha(col::white, 0.8f));
    }
}

// Sunglasses and a sideways smile.
void drawCool(Canvas& c, const View& v) {
    faceBase(c, v);
    auto glasses = [](Vec2 p) {
        float l = sdf::box(p, {0.33f, 0.42f}, {0.13f, 0.08f}, 0.06f);
        float r = sdf::box(p, {0.67f, 0.42f}, {0.13f, 0.08f}, 0.06f);
        float bridge = sdf::capsule(p, {0.15f, 0.37f}, {0.85f, 0.37f}, 0.018f);
        return std::min(std::min(l, r), bridge);
    };
    fill(c, v, Box{{0.1f, 0.25f}, {0.9f, 0.55f}}, glasses, hex(0x263040));
    for (float x : {0.29f, 0.63f})
        fill(
            c, v, Box::around({x, 0.4f}, 0.06f),
            [=](Vec2 p) {
                return sdf::capsule(p, {x, 0.43f}, {x + 0.05f, 0.38f}, 0.012f);
            },
            withAlpha(col::white, 0.7f));
    fill(c, v, Box{{0.3f, 0.55f}, {0.75f, 0.8f}},
         sdf::Arc({0.54f, 0.56f}, 0.16f, 0.026f, 0.2f * fb::kPi, 0.45f * fb::kPi), hex(0x7a3416));
}

// A yellow thumbs up with a blue cuff, no face.
void drawThumbsUp(Canvas& c, const View& v) {
    thumbsUp(c, v, hex(0xffc83d), hex(0xd9821a), col::blue);
}

// Each a 128-pixel square, in the order of AssetKit::Textures::emoji.
struct EmojiLook {
    const char* name;
    void (*draw)(Canvas& c, const View& v);
};
const EmojiLook kEmojiLooks[] = {{"emoji_happy", drawHappy}, {"emoji_love", drawLove},
                                 {"emoji_star", drawStar},   {"emoji_laugh", drawLaugh},
                                 {"emoji_cool", drawCool},   {"emoji_thumbs_up", drawThumbsUp}};

}  // namespace

// An index outside the table throws std::out_of_range, and so does a negative one, which the cast
// turns into a huge number. The list and kWallpaperCount must change together: a count larger than
// the list would leave null pointers at its end.
TextureRef makeWallpaper(int index) {
    // In the order of their names, wallpaper_0 to wallpaper_5.
    static constexpr std::array<TextureRef (*)(), kWallpaperCount> kMakers = {
        wallpaperBubbles, wallpaperWaves, wallpaperConfetti, wallpaperBlobs, wallpaperRays, wallpaperHills};
    return kMakers.at(size_t(index))();
}

// Unlike makeWallpaper, this pulls a bad index into the table: -1 gives the happy face and 9 the
// thumbs up.
TextureRef makeEmoji(int index) {
    const int n = 128;
    const EmojiLook& look = kEmojiLooks[std::clamp(index, 0, int(std::size(kEmojiLooks)) - 1)];
    Canvas c(n, n);
    look.draw(c, View::unit(n));
    return c.toTexture(look.name);
}

// Takes its length from the table, so a new row turns up here at the same position without a
// change.
std::vector<TextureRef> makeEmoji() {
    std::vector<TextureRef> out;
    for (int i = 0; i < int(std::size(kEmojiLooks)); ++i) out.push_back(makeEmoji(i));
    return out;
}

}  // namespace content::gen
