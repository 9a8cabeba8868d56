// Textures: dirt, glitter, gradients, wallpapers, emoji, damage, circuit boards, stickers, surfaces
// and the small UI shapes. Designs use a view whose unit is the texture's width.

#include <functional>

#include "content/assets/generators.h"
#include "content/assets/glyphs.h"
#include "content/assets/meshes.h"
#include "platform/core/random.h"

namespace content::gen {

using namespace raster;
using namespace glyph;
namespace col = glyph::colors;
using fb::Random;
using fb::TextureRef;

namespace {

float rnd(Random& r, float a, float b) {
    return r.rangeFloat(a, b);
}

// Calls fn(offset) once, and again for each copy needed so that a shape near an edge wraps round a
// tiling texture of unit size.
template <class Fn>
void wrapped(Vec2 p, float reach, Fn&& fn) {
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
            Vec2 o{float(dx), float(dy)};
            Vec2 q = p + o;
            if (q.x + reach < 0 || q.x - reach > 1 || q.y + reach < 0 || q.y - reach > 1) continue;
            fn(o);
        }
}

// ---- dirt ---------------------------------------------------------------------------------------

TextureRef makeDirt() {
    const int n = 256;
    Canvas c(n, n);
    // The noise is smooth, so it is sampled on a coarser grid and read back between its points.
    Noise shapeNoise(101), toneNoise(102);
    Field shape(128, [&](float u, float v) { return shapeNoise.fbm(u * 4, v * 4, 4, 4); });
    Field tone(64, [&](float u, float v) { return toneNoise.at(u * 8, v * 8, 8); });
    float inv = 1.0f / float(n);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            float u = (float(x) + 0.5f) * inv, v = (float(y) + 0.5f) * inv;
            float f = shape(u, v);
            float cover = smoothstep(-0.05f, 0.25f, f);
            if (cover <= 0) continue;
            float t = 0.5f + 0.5f * tone(u, v);
            Vec4 mud = mix(hex(0x5c3d22), hex(0xa07a48), t);
            // Drier, lighter rims where the mud thins out.
            mud = mix(lighten(mud, 0.25f), mud, smoothstep(0.0f, 0.35f, f));
            c.blend(x, y, withAlpha(mud, 0.93f), cover);
        }
    Random r(103);
    for (int i = 0; i < 160; ++i) {
        Vec2 p(r.value(), r.value());
        float rad = rnd(r, 0.003f, 0.011f);
        Vec4 colr = withAlpha(mix(hex(0x3e2814), hex(0x7a5630), r.value()), rnd(r, 0.5f, 0.9f));
        wrapped(p, rad, [&](Vec2 o) {
            Vec2 q = p + o;
            fill(
                c, View::unit(n), Box::around(q, rad), [&](Vec2 s) { return sdf::circle(s, q, rad); }, colr);
        });
    }
    return c.toTexture("dirt", true);
}

TextureRef makeGrime() {
    const int n = 256;
    Canvas c(n, n);
    Noise filmNoise(111), grain(112);
    Field film(128, [&](float u, float v) { return filmNoise.fbm(u * 4, v * 4, 4, 3); });
    Field speckle(128, [&](float u, float v) { return grain.at(u * 32, v * 32, 32); });
    float inv = 1.0f / float(n);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            float u = (float(x) + 0.5f) * inv, v = (float(y) + 0.5f) * inv;
            float f = film(u, v);
            float g = speckle(u, v);
            float a = smoothstep(-0.15f, 0.35f, f) * 0.45f + 0.06f * g;
            if (a <= 0) continue;
            c.blend(x, y, withAlpha(mix(hex(0x6f6d58), hex(0x9a967c), 0.5f + 0.5f * g), a), 1.0f);
        }
    // Greasy fingerprints: rings of ridges fading towards their edge.
    Random r(113);
    View view = View::unit(n);
    for (int i = 0; i < 3; ++i) {
        Vec2 centre(rnd(r, 0.2f, 0.8f), rnd(r, 0.2f, 0.8f));
        float angle = rnd(r, 0.0f, fb::kPi);
        Vec2 half(0.09f, 0.12f);
        sdf::Rotation turn(centre, angle);
        fill(
            c, view, Box::around(centre, 0.13f), [&](Vec2 p) { return sdf::circle(p, centre, 0.125f); },
            [&](Vec2 p) {
                Vec2 q = turn(p) - centre;
                float e = glm::length(q / half);
                float ridge = 0.5f + 0.5f * std::sin(e * 34.0f + 2.0f * grain.at(p.x * 40, p.y * 40, 40));
                float fade = 1.0f - smoothstep(0.6f, 1.0f, e);
                return withAlpha(hex(0x5e5a48), 0.3f * ridge * fade);
            });
    }
    for (int i = 0; i < 260; ++i) {
        Vec2 p(r.value(), r.value());
        float rad = rnd(r, 0.002f, 0.006f);
        Vec4 colr = r.value() < 0.5f ? withAlpha(hex(0xd8d4c0), 0.7f) : withAlpha(hex(0x4a4636), 0.6f);
        wrapped(p, rad, [&](Vec2 o) {
            Vec2 q = p + o;
            fill(
                c, view, Box::around(q, rad), [&](Vec2 s) { return sdf::circle(s, q, rad); }, colr);
        });
    }
    return c.toTexture("grime", true);
}

// ---- glitter ------------------------------------------------------------------------------------

struct GlitterLook {
    const char* name;
    Vec4 dark, light;
    Vec4 flakes[4];
};

TextureRef makeGlitter(const GlitterLook& look, uint32_t seed) {
    const int n = 128;
    Canvas c(n, n);
    Noise baseNoise(seed);
    Field base(32, [&](float u, float v) { return baseNoise.at(u * 4, v * 4, 4); });
    float inv = 1.0f / float(n);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            float t = 0.5f + 0.5f * base((float(x) + 0.5f) * inv, (float(y) + 0.5f) * inv);
            c.at(x, y) = mix(look.dark, look.light, t);  // opaque: the pixel is the colour
        }
    Random r(seed + 1);
    // Flakes: a pixel or two each, stamped as small squares (wrapping round the tile's edges).
    auto stamp = [&](Vec2 centre, Vec2 half, Vec4 colr, Blend mode) {
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                Vec2 q = (centre + Vec2(float(dx), float(dy))) * float(n);
                Vec2 h = half * float(n);
                if (q.x + h.x < 0 || q.x - h.x > float(n) || q.y + h.y < 0 || q.y - h.y > float(n)) continue;
                c.stampRect(q.x - h.x, q.y - h.y, q.x + h.x, q.y + h.y, colr, mode);
            }
    };
    for (int i = 0; i < 650; ++i) {
        Vec2 p(r.value(), r.value());
        float size = rnd(r, 0.004f, 0.009f);
        Vec4 colr = glm::min(shade(look.flakes[r.range(0, 4)], rnd(r, 0.75f, 1.25f)), Vec4(1));
        stamp(p, Vec2(size), colr, Blend::Over);
    }
    // Glints: a short cross of light, brighter towards the middle, round a soft glow.
    View view = View::unit(float(n));
    for (int i = 0; i < 20; ++i) {
        Vec2 p(r.value(), r.value());
        float size = rnd(r, 0.018f, 0.04f);
        float strength = rnd(r, 0.55f, 1.0f);
        float w = 0.5f / float(n);
        stamp(p, {size, w}, withAlpha(col::white, strength * 0.55f), Blend::Add);
        stamp(p, {w, size}, withAlpha(col::white, strength * 0.55f), Blend::Add);
        stamp(p, {size * 0.45f, w}, withAlpha(col::white, strength * 0.45f), Blend::Add);
        stamp(p, {w, size * 0.45f}, withAlpha(col::white, strength * 0.45f), Blend::Add);
        wrapped(p, size * 0.6f, [&](Vec2 o) {
            Vec2 q = p + o;
            fill(
                c, view, Box::around(q, size * 0.6f), [&](Vec2 s) { return sdf::circle(s, q, size * 0.12f); },
                withAlpha(col::white, strength * 0.7f), size * 0.5f * float(n), Blend::Add);
        });
    }
    return c.toTexture(look.name, true);
}

// ---- gradients and small shapes -------------------------------------------------------------------

TextureRef makeRamp(const char* name, int w, int h, bool vertical) {
    Canvas c(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            float t = vertical ? (float(y) + 0.5f) / float(h) : (float(x) + 0.5f) / float(w);
            c.blend(x, y, withAlpha(col::white, 1.0f - t), 1.0f);
        }
    return c.toTexture(name);
}

TextureRef makeRadial(const char* name, int n, float power, float peak) {
    Canvas c(n, n);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            Vec2 p((float(x) + 0.5f) / float(n) - 0.5f, (float(y) + 0.5f) / float(n) - 0.5f);
            float r = fb::clamp01(glm::length(p) * 2.0f);
            float a = std::pow(1.0f - r * r, power) * peak;
            c.blend(x, y, withAlpha(col::white, a), 1.0f);
        }
    return c.toTexture(name);
}

TextureRef makeShadowBlob() {
    const int n = 128;
    Canvas c(n, n);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            Vec2 p((float(x) + 0.5f) / float(n) - 0.5f, (float(y) + 0.5f) / float(n) - 0.5f);
            float r2 = glm::dot(p, p) * 4.0f;
            float a = r2 >= 1.0f ? 0.0f : std::exp(-3.5f * r2) * (1.0f - r2) * 0.7f;
            c.blend(x, y, Vec4(0.05f, 0.06f, 0.12f, a), 1.0f);
        }
    return c.toTexture("shadow_blob");
}

TextureRef makeRoundedRectTexture() {
    const int n = 128;
    Canvas c(n, n);
    fill(
        c, View::unit(n), Box{{0, 0}, {1, 1}},
        [](Vec2 p) {
            return sdf::box(p, {0.5f, 0.5f}, {0.5f, 0.5f}, 0.25f);
        },
        col::white);
    return c.toTexture("ui_rounded_rect");
}

TextureRef makeCircleTexture() {
    const int n = 128;
    Canvas c(n, n);
    fill(
        c, View::unit(n), Box{{0, 0}, {1, 1}},
        [](Vec2 p) {
            return sdf::circle(p, {0.5f, 0.5f}, 0.5f);
        },
        col::white);
    return c.toTexture("ui_circle");
}

// ---- wallpapers ---------------------------------------------------------------------------------

constexpr int kWallW = 180, kWallH = 390;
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
    return [=](Vec2 p) {
        float y = base + amp * std::sin(freq * p.x + phase);
        float slope = amp * freq * std::cos(freq * p.x + phase);
        return (y - p.y) / std::sqrt(1.0f + slope * slope);
    };
}

TextureRef wallpaperBubbles() {
    Canvas c = wallpaperCanvas(hex(0xff7eb9), hex(0xffc46b));
    View v = View::unit(kWallW);
    Random r(201);
    for (int i = 0; i < 22; ++i) {
        Vec2 p(rnd(r, -0.1f, 1.1f), rnd(r, 0.0f, kWallAspect));
        float rad = rnd(r, 0.04f, 0.22f);
        float a = rnd(r, 0.12f, 0.32f);
        fill(
            c, v, Box::around(p, rad), [&](Vec2 s) { return sdf::circle(s, p, rad); },
            withAlpha(col::white, a));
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
        fill(c, v, Box{{0, base - 0.1f}, {1, kWallAspect}}, d, bands[i]);
    }
    fill(
        c, v, Box::around({0.72f, 0.42f}, 0.2f),
        [](Vec2 p) {
            return sdf::circle(p, {0.72f, 0.42f}, 0.14f);
        },
        withAlpha(hex(0xfff4b0), 0.95f));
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
        Vec4 colr = colors[r.range(0, 6)];
        float angle = rnd(r, 0.0f, fb::kPi);
        if (r.value() < 0.5f) {
            Vec2 half(rnd(r, 0.012f, 0.02f), rnd(r, 0.025f, 0.04f));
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
            float m = (a / sector - std::floor(a / sector) - 0.5f) * sector;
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
        Vec2 p(r.value(), rnd(r, 1.75f, 2.1f));
        Vec4 petal = r.value() < 0.5f ? col::pink : col::yellow;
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

constexpr int kEmoji = 128;

void mouthOpen(Canvas& c, const View& v, Vec2 centre, float r) {
    auto mouth = [=](Vec2 p) { return std::max(sdf::circle(p, centre, r), centre.y - p.y); };
    Box b{{centre.x - r, centre.y}, {centre.x + r, centre.y + r}};
    fill(c, v, b, mouth, hex(0x7a3416));
    fill(
        c, v, b,
        [&](Vec2 p) { return std::max(mouth(p), sdf::circle(p, centre + Vec2(0, r * 0.95f), r * 0.55f)); },
        hex(0xff6f91));
    fill(
        c, v, b, [&](Vec2 p) { return std::max(mouth(p), p.y - (centre.y + r * 0.2f)); }, col::white);
}

void cheeks(Canvas& c, const View& v) {
    for (float x : {0.24f, 0.76f})
        fill(
            c, v, Box::around({x, 0.6f}, 0.1f),
            [=](Vec2 p) {
                return sdf::circle(p, {x, 0.6f}, 0.055f);
            },
            withAlpha(hex(0xff6f6f), 0.35f), 0.06f * v.scale);
}

TextureRef emojiHappy() {
    Canvas c(kEmoji, kEmoji);
    View v = View::unit(kEmoji);
    faceBase(c, v);
    for (float x : {0.34f, 0.66f})
        fill(c, v, Box::around({x, 0.42f}, 0.12f), sdf::Arc({x, 0.45f}, 0.075f, 0.025f, fb::kPi, fb::kPi),
             hex(0x7a3416));
    mouthOpen(c, v, {0.5f, 0.58f}, 0.2f);
    cheeks(c, v);
    return c.toTexture("emoji_happy");
}

TextureRef emojiLove() {
    Canvas c(kEmoji, kEmoji);
    View v = View::unit(kEmoji);
    faceBase(c, v);
    for (float x : {0.33f, 0.67f}) {
        Vec2 e(x, 0.42f);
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
    fill(c, v, Box{{0.25f, 0.55f}, {0.75f, 0.85f}},
         sdf::Arc({0.5f, 0.56f}, 0.19f, 0.028f, 0.22f * fb::kPi, 0.56f * fb::kPi), hex(0x7a3416));
    return c.toTexture("emoji_love");
}

TextureRef emojiStar() {
    Canvas c(kEmoji, kEmoji);
    View v = View::unit(kEmoji);
    faceBase(c, v);
    for (float x : {0.33f, 0.67f}) shinyStar(c, v, {x, 0.42f}, 0.13f, hex(0xffd23f), hex(0xe05a1a));
    mouthOpen(c, v, {0.5f, 0.6f}, 0.19f);
    return c.toTexture("emoji_star");
}

TextureRef emojiLaugh() {
    Canvas c(kEmoji, kEmoji);
    View v = View::unit(kEmoji);
    faceBase(c, v);
    // Squeezed-shut eyes: > and <.
    for (float side : {-1.0f, 1.0f}) {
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
    return c.toTexture("emoji_laugh");
}

TextureRef emojiCool() {
    Canvas c(kEmoji, kEmoji);
    View v = View::unit(kEmoji);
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
    return c.toTexture("emoji_cool");
}

TextureRef emojiThumbsUp() {
    Canvas c(kEmoji, kEmoji);
    View v = View::unit(kEmoji);
    thumbsUp(c, v, hex(0xffc83d), hex(0xd9821a), col::blue);
    return c.toTexture("emoji_thumbs_up");
}

// ---- damage -------------------------------------------------------------------------------------

void drawCracks(Canvas& c, const View& v, Vec2 impact, uint32_t seed, float scale, float alpha) {
    Random r(seed);
    struct Line {
        Vec2 from, to;
        float width;
    };
    std::vector<Line> lines;
    int spokes = 9;
    std::vector<std::vector<Vec2>> paths;
    for (int i = 0; i < spokes; ++i) {
        float angle = (float(i) + rnd(r, -0.3f, 0.3f)) * 2.0f * fb::kPi / float(spokes);
        Vec2 p = impact;
        std::vector<Vec2> path{p};
        float len = rnd(r, 0.35f, 0.7f) * scale;
        int steps = 7;
        for (int s = 0; s < steps; ++s) {
            angle += rnd(r, -0.35f, 0.35f);
            Vec2 q = p + (len / float(steps)) * Vec2(std::cos(angle), std::sin(angle));
            lines.push_back({p, q, 0.006f * (1.0f - float(s) / float(steps)) + 0.002f});
            // Now and then a short branch.
            if (r.value() < 0.35f) {
                float ba = angle + (r.value() < 0.5f ? -1.0f : 1.0f) * rnd(r, 0.5f, 1.0f);
                Vec2 e = q + rnd(r, 0.04f, 0.1f) * scale * Vec2(std::cos(ba), std::sin(ba));
                lines.push_back({q, e, 0.0025f});
            }
            p = q;
            path.push_back(p);
        }
        paths.push_back(path);
    }
    // Rings joining neighbouring spokes, broken here and there.
    for (float ring : {0.08f, 0.2f}) {
        for (int i = 0; i < spokes; ++i) {
            if (r.value() < 0.3f) continue;
            const auto& a = paths[size_t(i)];
            const auto& b = paths[size_t((i + 1) % spokes)];
            size_t k = std::min(a.size() - 1, size_t(ring / (0.5f * scale / 7.0f)));
            lines.push_back({a[k], b[std::min(k, b.size() - 1)], 0.0025f});
        }
    }
    for (const auto& l : lines) {
        Box box = Box{glm::min(l.from, l.to), glm::max(l.from, l.to)}.grown(l.width + 0.01f);
        fill(
            c, v, box,
            [&](Vec2 p) { return sdf::capsule(p, l.from + Vec2(0.003f), l.to + Vec2(0.003f), l.width); },
            withAlpha(col::white, 0.55f * alpha));
        fill(
            c, v, box, [&](Vec2 p) { return sdf::capsule(p, l.from, l.to, l.width); },
            Vec4(0.1f, 0.1f, 0.14f, 0.85f * alpha));
    }
    fill(
        c, v, Box::around(impact, 0.06f * scale),
        [&](Vec2 p) { return sdf::circle(p, impact, 0.03f * scale); }, Vec4(1, 1, 1, 0.35f * alpha),
        0.04f * scale * v.scale);
}

TextureRef makeCrack() {
    const int n = 256;
    Canvas c(n, n);
    drawCracks(c, View::unit(n), {0.56f, 0.44f}, 301, 1.0f, 1.0f);
    return c.toTexture("crack_overlay");
}

// ---- circuit boards -----------------------------------------------------------------------------

constexpr Vec4 kBoard = hex(0x1f9e74), kTrace = hex(0x3fcf98), kPad = hex(0xf2c14e);

void board(Canvas& c, const View& v, float aspect, uint32_t seed) {
    paintAll(c, v, Linear{{0, 0}, {1, aspect}, hex(0x24b383), hex(0x17855f)});
    Random r(seed);
    // Traces run in straight lines with 45-degree bends, ending in pads.
    for (int i = 0; i < 14; ++i) {
        Vec2 p(rnd(r, 0.05f, 0.95f), rnd(r, 0.05f, aspect - 0.05f));
        Vec2 dir = r.value() < 0.5f ? Vec2(1, 0) : Vec2(0, 1);
        if (r.value() < 0.5f) dir = -dir;
        for (int s = 0; s < 3; ++s) {
            Vec2 q = p + dir * rnd(r, 0.1f, 0.3f);
            q = glm::clamp(q, Vec2(0.04f), Vec2(0.96f, aspect - 0.04f));
            Box b = Box{glm::min(p, q), glm::max(p, q)}.grown(0.02f);
            fill(
                c, v, b, [&](Vec2 t) { return sdf::capsule(t, p, q, 0.008f); }, withAlpha(kTrace, 0.8f));
            p = q;
            float turn = r.value() < 0.5f ? 0.7853982f : -0.7853982f;
            dir = glm::normalize(Vec2(dir.x * std::cos(turn) - dir.y * std::sin(turn),
                                      dir.x * std::sin(turn) + dir.y * std::cos(turn)));
        }
        fill(
            c, v, Box::around(p, 0.03f), [&](Vec2 t) { return sdf::ring(t, p, 0.014f, 0.007f); }, kPad);
    }
    for (int i = 0; i < 10; ++i) {
        Vec2 p(rnd(r, 0.05f, 0.95f), rnd(r, 0.05f, aspect - 0.05f));
        fill(
            c, v, Box::around(p, 0.02f), [&](Vec2 t) { return sdf::ring(t, p, 0.01f, 0.004f); },
            withAlpha(kPad, 0.9f));
    }
}

// A small part on the board: a box with a lighter top edge.
void part(Canvas& c, const View& v, Vec2 centre, Vec2 half, float round, Vec4 colr) {
    auto d = [=](Vec2 p) { return sdf::box(p, centre, half, round); };
    Box b = Box::around(centre, half).grown(0.03f);
    dropShadow(c, v, b, d, 0.008f, 3.0f, 0.35f);
    fill(c, v, b, d, Linear{centre - Vec2(0, half.y), centre + Vec2(0, half.y), lighten(colr, 0.18f), colr});
}

void screwHole(Canvas& c, const View& v, Vec2 p, float r) {
    fill(
        c, v, Box::around(p, r * 1.3f), [=](Vec2 t) { return sdf::circle(t, p, r); }, hex(0xd9dde3));
    fill(
        c, v, Box::around(p, r), [=](Vec2 t) { return sdf::circle(t, p, r * 0.55f); }, hex(0x3a4150));
}

void flex(Canvas& c, const View& v, Vec2 a, Vec2 b, float width) {
    fill(
        c, v, Box{glm::min(a, b), glm::max(a, b)}.grown(width),
        [=](Vec2 p) { return sdf::capsule(p, a, b, width); }, hex(0xe89b2c));
    for (int k = -1; k <= 1; ++k) {
        Vec2 o = Vec2(b.y - a.y, a.x - b.x);
        o = glm::normalize(o) * (width * 0.45f * float(k));
        fill(
            c, v, Box{glm::min(a, b), glm::max(a, b)}.grown(width),
            [=](Vec2 p) { return sdf::capsule(p, a + o, b + o, width * 0.08f); },
            withAlpha(hex(0xffd27a), 0.8f));
    }
}

TextureRef componentBattery(const char* name) {
    const int w = 128, h = 192;
    Canvas c(w, h);
    View v = View::unit(w);
    float aspect = float(h) / float(w);
    board(c, v, aspect, 401);
    Vec2 centre(0.5f, 0.8f);
    Vec2 half(0.4f, 0.62f);
    auto cell = [&](Vec2 p) { return sdf::box(p, centre, half, 0.07f); };
    dropShadow(c, v, Box::around(centre, half), cell, 0.015f, 6.0f, 0.45f);
    fill(c, v, Box::around(centre, half), cell, Linear{{0.1f, 0}, {0.9f, 0}, hex(0x3a4563), hex(0x252d45)});
    auto label = [&](Vec2 p) {
        return sdf::box(p, centre + Vec2(0, 0.05f), half - Vec2(0.07f, 0.18f), 0.04f);
    };
    fill(c, v, Box::around(centre, half), label, Linear{{0, 0.3f}, {0, 1.3f}, hex(0x6fb1ff), hex(0x3d6dfd)});
    const Vec2 bolt[] = {{0.54f, 0.5f}, {0.38f, 0.86f}, {0.5f, 0.86f},
                         {0.45f, 1.1f}, {0.62f, 0.74f}, {0.5f, 0.74f}};
    fill(
        c, v, Box{{0.3f, 0.45f}, {0.7f, 1.15f}}, [&](Vec2 p) { return sdf::polygon(p, bolt) - 0.008f; },
        col::white);
    fill(
        c, v, Box{{0.2f, 0.2f}, {0.8f, 0.4f}},
        [](Vec2 p) {
            return sdf::box(p, {0.5f, 0.29f}, {0.12f, 0.035f}, 0.01f);
        },
        kPad);
    flex(c, v, {0.5f, 0.15f}, {0.5f, 0.04f}, 0.05f);
    return c.toTexture(name);
}

TextureRef componentCamera(const char* name) {
    const int n = 128;
    Canvas c(n, n);
    View v = View::unit(n);
    board(c, v, 1.0f, 402);
    part(c, v, {0.5f, 0.5f}, {0.36f, 0.36f}, 0.1f, hex(0x2b3245));
    for (Vec2 p : {Vec2(0.36f, 0.36f), Vec2(0.36f, 0.64f)}) {
        fill(
            c, v, Box::around(p, 0.14f), [=](Vec2 t) { return sdf::circle(t, p, 0.12f); }, hex(0x9aa3b5));
        fill(
            c, v, Box::around(p, 0.12f), [=](Vec2 t) { return sdf::circle(t, p, 0.1f); }, hex(0x141826));
        fill(
            c, v, Box::around(p, 0.1f), [=](Vec2 t) { return sdf::circle(t, p, 0.065f); },
            Radial{p - Vec2(0.02f), 0.08f, hex(0x5c7cff), hex(0x1b2250)});
        fill(
            c, v, Box::around(p, 0.05f),
            [=](Vec2 t) { return sdf::circle(t, p + Vec2(-0.025f, -0.025f), 0.016f); },
            withAlpha(col::white, 0.85f));
    }
    fill(
        c, v, Box::around({0.66f, 0.36f}, 0.08f),
        [](Vec2 t) {
            return sdf::box(t, {0.66f, 0.36f}, {0.06f, 0.04f}, 0.02f);
        },
        Linear{{0.66f, 0.32f}, {0.66f, 0.4f}, hex(0xfffbe0), hex(0xffd87a)});
    fill(
        c, v, Box::around({0.66f, 0.62f}, 0.04f),
        [](Vec2 t) {
            return sdf::circle(t, {0.66f, 0.62f}, 0.025f);
        },
        hex(0x141826));
    return c.toTexture(name);
}

TextureRef componentSpeaker(const char* name) {
    const int n = 128;
    Canvas c(n, n);
    View v = View::unit(n);
    board(c, v, 1.0f, 403);
    part(c, v, {0.5f, 0.5f}, {0.38f, 0.26f}, 0.12f, hex(0x2e3447));
    fill(
        c, v, Box::around({0.5f, 0.5f}, Vec2(0.36f, 0.24f)),
        [](Vec2 p) {
            return sdf::box(p, {0.5f, 0.5f}, {0.3f, 0.18f}, 0.1f);
        },
        hex(0x1b2030));
    for (int gy = 0; gy < 5; ++gy)
        for (int gx = 0; gx < 9; ++gx) {
            Vec2 p(0.26f + 0.06f * float(gx), 0.38f + 0.06f * float(gy));
            if (sdf::box(p, {0.5f, 0.5f}, {0.28f, 0.16f}, 0.09f) > 0) continue;
            fill(
                c, v, Box::around(p, 0.025f), [=](Vec2 t) { return sdf::circle(t, p, 0.017f); },
                hex(0x5d6680));
        }
    for (float x : {0.3f, 0.7f})
        fill(
            c, v, Box::around({x, 0.86f}, 0.06f),
            [=](Vec2 t) {
                return sdf::box(t, {x, 0.86f}, {0.06f, 0.03f}, 0.01f);
            },
            kPad);
    screwHole(c, v, {0.1f, 0.12f}, 0.04f);
    screwHole(c, v, {0.9f, 0.12f}, 0.04f);
    return c.toTexture(name);
}

TextureRef componentChargingPort(const char* name) {
    const int n = 128;
    Canvas c(n, n);
    View v = View::unit(n);
    board(c, v, 1.0f, 404);
    flex(c, v, {0.5f, 0.5f}, {0.5f, 0.05f}, 0.08f);
    part(c, v, {0.5f, 0.7f}, {0.38f, 0.14f}, 0.06f, hex(0x2b3245));
    auto port = [](Vec2 p) { return sdf::box(p, {0.5f, 0.72f}, {0.22f, 0.075f}, 0.075f); };
    fill(c, v, Box::around({0.5f, 0.72f}, Vec2(0.25f, 0.1f)), port,
         Linear{{0, 0.64f}, {0, 0.8f}, hex(0xeef1f6), hex(0x9aa3b5)});
    fill(
        c, v, Box::around({0.5f, 0.72f}, Vec2(0.25f, 0.1f)),
        [](Vec2 p) {
            return sdf::box(p, {0.5f, 0.72f}, {0.17f, 0.035f}, 0.035f);
        },
        hex(0x141826));
    fill(
        c, v, Box::around({0.5f, 0.72f}, Vec2(0.15f, 0.02f)),
        [](Vec2 p) {
            return sdf::box(p, {0.5f, 0.72f}, {0.11f, 0.008f}, 0.004f);
        },
        kPad);
    screwHole(c, v, {0.17f, 0.42f}, 0.045f);
    screwHole(c, v, {0.83f, 0.42f}, 0.045f);
    return c.toTexture(name);
}

TextureRef componentChip(const char* name) {
    const int n = 128;
    Canvas c(n, n);
    View v = View::unit(n);
    board(c, v, 1.0f, 405);
    // The processor, its pins, and small parts around it.
    for (int k = 0; k < 7; ++k) {
        float t = 0.34f + 0.055f * float(k);
        for (Vec2 pin : {Vec2(t, 0.26f), Vec2(t, 0.74f), Vec2(0.26f, t), Vec2(0.74f, t)})
            fill(
                c, v, Box::around(pin, 0.03f),
                [=](Vec2 p) {
                    return sdf::box(p, pin, {0.012f, 0.012f}, 0.003f);
                },
                hex(0xd8dde6));
    }
    part(c, v, {0.5f, 0.5f}, {0.22f, 0.22f}, 0.03f, hex(0x2a3040));
    fill(
        c, v, Box::around({0.5f, 0.5f}, 0.2f),
        [](Vec2 p) {
            return sdf::box(p, {0.5f, 0.5f}, {0.17f, 0.17f}, 0.02f);
        },
        Linear{{0.33f, 0.33f}, {0.67f, 0.67f}, hex(0x4a5670), hex(0x262c3b)});
    fill(
        c, v, Box::around({0.5f, 0.5f}, 0.08f),
        [](Vec2 p) {
            return sdf::ring(p, {0.5f, 0.5f}, 0.055f, 0.012f);
        },
        withAlpha(col::white, 0.5f));
    fill(
        c, v, Box::around({0.38f, 0.38f}, 0.03f),
        [](Vec2 p) {
            return sdf::circle(p, {0.38f, 0.38f}, 0.015f);
        },
        withAlpha(col::white, 0.45f));
    part(c, v, {0.14f, 0.86f}, {0.06f, 0.05f}, 0.01f, hex(0x2a3040));
    part(c, v, {0.86f, 0.14f}, {0.07f, 0.04f}, 0.01f, hex(0x2a3040));
    for (int k = 0; k < 4; ++k) {
        Vec2 p(0.62f + 0.08f * float(k), 0.9f);
        part(c, v, p, {0.025f, 0.015f}, 0.004f, k % 2 ? hex(0xc98e55) : hex(0x8e95a3));
    }
    return c.toTexture(name);
}

// The same board, cracked, scorched and dulled.
TextureRef damaged(const TextureRef& clean, const char* name, uint32_t seed) {
    Canvas c(clean->width, clean->height);
    for (int y = 0; y < c.height(); ++y)
        for (int x = 0; x < c.width(); ++x) {
            const uint8_t* s = clean->pixel(x, y);
            Vec4 colr(float(s[0]) / 255.0f, float(s[1]) / 255.0f, float(s[2]) / 255.0f, float(s[3]) / 255.0f);
            float grey = 0.3f * colr.x + 0.59f * colr.y + 0.11f * colr.z;
            Vec3 dull = glm::mix(Vec3(colr), Vec3(grey), 0.45f) * 0.85f;
            c.blend(x, y, Vec4(dull, colr.w), 1.0f);
        }
    View v = View::unit(float(clean->width));
    float aspect = float(clean->height) / float(clean->width);
    Random r(seed);
    for (int i = 0; i < 3; ++i) {
        Vec2 p(rnd(r, 0.2f, 0.8f), rnd(r, 0.2f, aspect - 0.2f));
        float rad = rnd(r, 0.1f, 0.2f);
        fill(
            c, v, Box::around(p, rad * 1.6f), [=](Vec2 t) { return sdf::circle(t, p, rad * 0.6f); },
            Vec4(0.12f, 0.07f, 0.03f, 0.75f), rad * 1.2f * v.scale);
    }
    drawCracks(c, v, {rnd(r, 0.35f, 0.65f), rnd(r, 0.3f, aspect - 0.3f)}, seed + 1, 0.9f, 1.0f);
    return c.toTexture(name);
}

// ---- stickers -----------------------------------------------------------------------------------

constexpr int kStickerCell = 128;
constexpr int kStickerColumns = 4;

// Draws a sticker whose outline is `silhouette`: a soft shadow, the white die-cut edge, then the art.
template <class Silhouette, class Art>
void sticker(Canvas& c, int index, Silhouette&& silhouette, Art&& art) {
    int x0 = (index % kStickerColumns) * kStickerCell, y0 = (index / kStickerColumns) * kStickerCell;
    View v{{float(x0), float(y0)}, float(kStickerCell)};
    Canvas edge(kStickerCell, kStickerCell);
    fill(
        edge, View::unit(kStickerCell), Box{{0.02f, 0.02f}, {0.98f, 0.98f}},
        [&](Vec2 p) { return silhouette(p) - 0.045f; }, col::white);
    c.composite(edge.shadow(0, 2, 5, Vec4(0.08f, 0.1f, 0.2f, 0.3f)), x0, y0);
    c.composite(edge, x0, y0);
    art(v);
}

TextureRef makeStickers() {
    Canvas c(kStickerCell * kStickerColumns, kStickerCell * 3);
    Box all{{0, 0}, {1, 1}};
    auto eyes = [&](const View& v, Vec2 l, Vec2 r, float size) {
        for (Vec2 e : {l, r}) {
            fill(
                c, v, Box::around(e, size * 2), [=](Vec2 p) { return sdf::circle(p, e, size); }, col::ink);
            fill(
                c, v, Box::around(e, size),
                [=](Vec2 p) { return sdf::circle(p, e - Vec2(size * 0.35f), size * 0.35f); }, col::white);
        }
    };
    auto smile = [&](const View& v, Vec2 centre, float r) {
        fill(c, v, Box::around(centre, r * 1.5f),
             sdf::Arc(centre, r, r * 0.22f, 0.2f * fb::kPi, 0.6f * fb::kPi), col::ink);
    };

    // 0 heart
    auto heart = [](Vec2 p) { return sdf::heart(p, {0.5f, 0.52f}, 0.36f); };
    sticker(c, 0, heart, [&](const View& v) {
        fill(c, v, all, heart, Linear{{0.5f, 0.2f}, {0.5f, 0.9f}, hex(0xff8fa3), hex(0xf0244a)});
        fill(
            c, v, all,
            [](Vec2 p) {
                return sdf::capsule(p, {0.3f, 0.36f}, {0.36f, 0.3f}, 0.035f);
            },
            withAlpha(col::white, 0.75f));
    });
    // 1 star
    Star big = star({0.5f, 0.54f}, 0.4f, 0.2f, 5, 0.03f);
    sticker(c, 1, big, [&](const View& v) {
        shinyStar(c, v, {0.5f, 0.54f}, 0.4f, col::yellow, hex(0xf08a1a));
    });
    // 2 cat
    auto catHead = [](Vec2 p) {
        float head = sdf::circle(p, {0.5f, 0.58f}, 0.3f);
        Vec2 q(std::abs(p.x - 0.5f) + 0.5f, p.y);
        const Vec2 ear[] = {{0.24f, 0.45f}, {0.28f, 0.14f}, {0.48f, 0.32f}};
        return sdf::smoothUnite(head, sdf::polygon(q, ear) - 0.02f, 0.03f);
    };
    sticker(c, 2, catHead, [&](const View& v) {
        fill(c, v, all, catHead, Radial{{0.45f, 0.45f}, 0.5f, hex(0xffc06b), hex(0xff8f2e)});
        for (float side : {-1.0f, 1.0f}) {
            const Vec2 inner[] = {
                {0.5f + side * 0.22f, 0.38f}, {0.5f + side * 0.205f, 0.22f}, {0.5f + side * 0.1f, 0.32f}};
            fill(
                c, v, all, [&](Vec2 p) { return sdf::polygon(p, inner); }, hex(0xff9fb5));
            for (float dy : {-0.03f, 0.03f})
                fill(
                    c, v, all,
                    [=](Vec2 p) {
                        return sdf::capsule(p, {0.5f + side * 0.18f, 0.67f},
                                            {0.5f + side * 0.36f, 0.66f + dy * 2}, 0.008f);
                    },
                    col::ink);
        }
        eyes(v, {0.39f, 0.55f}, {0.61f, 0.55f}, 0.045f);
        const Vec2 nose[] = {{0.46f, 0.64f}, {0.54f, 0.64f}, {0.5f, 0.69f}};
        fill(
            c, v, all, [&](Vec2 p) { return sdf::polygon(p, nose) - 0.008f; }, hex(0xff6f91));
        smile(v, {0.46f, 0.68f}, 0.04f);
        smile(v, {0.54f, 0.68f}, 0.04f);
    });
    // 3 rainbow
    auto rainbow = [](Vec2 p) {
        float band = std::max(sdf::ring(p, {0.5f, 0.68f}, 0.27f, 0.125f), p.y - 0.68f);
        float cloudL = sdf::smoothUnite(sdf::circle(p, {0.2f, 0.7f}, 0.09f),
                                        sdf::circle(p, {0.3f, 0.74f}, 0.07f), 0.03f);
        float cloudR = sdf::smoothUnite(sdf::circle(p, {0.8f, 0.7f}, 0.09f),
                                        sdf::circle(p, {0.7f, 0.74f}, 0.07f), 0.03f);
        return std::min(band, std::min(cloudL, cloudR));
    };
    sticker(c, 3, rainbow, [&](const View& v) {
        const Vec4 bands[] = {hex(0xff6b6b), hex(0xffb340), hex(0xffe14d), hex(0x5ccb5f), hex(0x4f9dfd)};
        for (int i = 0; i < 5; ++i) {
            float r = 0.37f - 0.05f * float(i);
            fill(
                c, v, all,
                [=](Vec2 p) {
                    return std::max(sdf::ring(p, {0.5f, 0.68f}, r, 0.026f), p.y - 0.68f);
                },
                bands[i]);
        }
        for (float x : {0.2f, 0.8f}) {
            float s = x < 0.5f ? 1.0f : -1.0f;
            fill(
                c, v, all,
                [=](Vec2 p) {
                    return sdf::smoothUnite(sdf::circle(p, {x, 0.7f}, 0.09f),
                                            sdf::circle(p, {x + s * 0.1f, 0.74f}, 0.07f), 0.03f);
                },
                Linear{{0, 0.6f}, {0, 0.82f}, col::white, hex(0xdfe9ff)});
        }
    });
    // 4 flower
    auto flower = [](Vec2 p) {
        float d = 1e9f;
        for (int k = 0; k < 6; ++k) {
            float a = float(k) * fb::kPi / 3.0f;
            d = std::min(d, sdf::circle(p, Vec2(0.5f, 0.5f) + 0.2f * Vec2(std::cos(a), std::sin(a)), 0.15f));
        }
        return d;
    };
    sticker(c, 4, flower, [&](const View& v) {
        for (int k = 0; k < 6; ++k) {
            float a = float(k) * fb::kPi / 3.0f;
            Vec2 pc = Vec2(0.5f, 0.5f) + 0.2f * Vec2(std::cos(a), std::sin(a));
            fill(
                c, v, all, [=](Vec2 p) { return sdf::circle(p, pc, 0.15f); },
                Radial{{0.5f, 0.5f}, 0.36f, hex(0xffd1e8), k % 2 ? hex(0xff7eb9) : hex(0xe07bff)});
        }
        fill(
            c, v, all,
            [](Vec2 p) {
                return sdf::circle(p, {0.5f, 0.5f}, 0.13f);
            },
            Radial{{0.46f, 0.46f}, 0.15f, hex(0xfff08a), hex(0xffb627)});
        eyes(v, {0.45f, 0.48f}, {0.55f, 0.48f}, 0.02f);
        smile(v, {0.5f, 0.52f}, 0.035f);
    });
    // 5 cloud with a face
    auto cloud = [](Vec2 p) {
        float d = sdf::circle(p, {0.5f, 0.45f}, 0.2f);
        d = sdf::smoothUnite(d, sdf::circle(p, {0.28f, 0.56f}, 0.14f), 0.05f);
        d = sdf::smoothUnite(d, sdf::circle(p, {0.73f, 0.55f}, 0.15f), 0.05f);
        return sdf::smoothUnite(d, sdf::box(p, {0.5f, 0.64f}, {0.3f, 0.08f}, 0.08f), 0.05f);
    };
    sticker(c, 5, cloud, [&](const View& v) {
        fill(c, v, all, cloud, Linear{{0, 0.25f}, {0, 0.75f}, hex(0xf2f9ff), hex(0xa9dcff)});
        eyes(v, {0.42f, 0.52f}, {0.58f, 0.52f}, 0.03f);
        smile(v, {0.5f, 0.56f}, 0.05f);
        for (float x : {0.34f, 0.66f})
            fill(
                c, v, all,
                [=](Vec2 p) {
                    return sdf::circle(p, {x, 0.6f}, 0.03f);
                },
                withAlpha(col::pink, 0.6f));
    });
    // 6 donut
    auto donut = [](Vec2 p) { return sdf::circle(p, {0.5f, 0.5f}, 0.36f); };
    sticker(c, 6, donut, [&](const View& v) {
        auto hole = [](Vec2 p) { return sdf::circle(p, {0.5f, 0.5f}, 0.1f); };
        fill(
            c, v, all, [&](Vec2 p) { return sdf::subtract(donut(p), hole(p)); },
            Radial{{0.5f, 0.5f}, 0.36f, hex(0xf6c58a), hex(0xd08d4f)});
        auto icing = [&](Vec2 p) {
            Vec2 q = p - Vec2(0.5f, 0.5f);
            float a = std::atan2(q.y, q.x);
            float r = 0.29f + 0.025f * std::sin(7.0f * a);
            return sdf::subtract(glm::length(q) - r, hole(p) - 0.03f);
        };
        fill(c, v, all, icing, Linear{{0, 0.2f}, {0, 0.8f}, hex(0xffa6d2), hex(0xff6fae)});
        Random r(606);
        const Vec4 sprinkles[] = {col::yellow, col::sky, col::white, col::mint, col::purple};
        for (int i = 0; i < 22; ++i) {
            float a = rnd(r, 0.0f, 2 * fb::kPi), rad = rnd(r, 0.16f, 0.26f);
            Vec2 p = Vec2(0.5f) + rad * Vec2(std::cos(a), std::sin(a));
            float t = rnd(r, 0.0f, fb::kPi);
            Vec2 d = 0.02f * Vec2(std::cos(t), std::sin(t));
            fill(
                c, v, Box::around(p, 0.04f), [=](Vec2 s) { return sdf::capsule(s, p - d, p + d, 0.01f); },
                sprinkles[r.range(0, 5)]);
        }
        fill(c, v, all, sdf::Arc({0.5f, 0.5f}, 0.3f, 0.015f, 3.5f, 1.1f), withAlpha(col::white, 0.55f));
    });
    // 7 lightning bolt
    const Vec2 boltPts[] = {{0.57f, 0.12f}, {0.26f, 0.55f}, {0.46f, 0.55f},
                            {0.39f, 0.88f}, {0.74f, 0.43f}, {0.54f, 0.43f}};
    auto bolt = [&](Vec2 p) { return sdf::polygon(p, boltPts) - 0.015f; };
    sticker(c, 7, bolt, [&](const View& v) {
        fill(c, v, all, bolt, hex(0xf08a1a));
        fill(
            c, v, all, [&](Vec2 p) { return bolt(p) + 0.03f; },
            Linear{{0.3f, 0.1f}, {0.7f, 0.9f}, hex(0xfff27a), hex(0xffc21f)});
    });
    // 8 paw
    auto paw = [](Vec2 p) {
        float pad = sdf::smoothUnite(sdf::circle(p, {0.5f, 0.66f}, 0.17f),
                                     sdf::box(p, {0.5f, 0.74f}, {0.2f, 0.08f}, 0.08f), 0.05f);
        const Vec2 toes[] = {{0.22f, 0.43f}, {0.38f, 0.26f}, {0.62f, 0.26f}, {0.78f, 0.43f}};
        for (Vec2 t : toes) pad = std::min(pad, sdf::circle(p, t, 0.09f));
        return pad;
    };
    sticker(c, 8, paw, [&](const View& v) {
        fill(c, v, all, paw, Linear{{0, 0.15f}, {0, 0.9f}, hex(0xc3a6ff), col::purple});
        fill(
            c, v, all,
            [](Vec2 p) {
                return sdf::circle(p, {0.5f, 0.7f}, 0.09f);
            },
            withAlpha(hex(0xffb3d9), 0.9f));
    });
    // 9 crown
    const Vec2 crownPts[] = {{0.16f, 0.74f}, {0.12f, 0.32f}, {0.33f, 0.5f}, {0.5f, 0.22f},
                             {0.67f, 0.5f},  {0.88f, 0.32f}, {0.84f, 0.74f}};
    auto crown = [&](Vec2 p) {
        float d = sdf::polygon(p, crownPts) - 0.02f;
        for (Vec2 t : {Vec2(0.12f, 0.3f), Vec2(0.5f, 0.2f), Vec2(0.88f, 0.3f)})
            d = std::min(d, sdf::circle(p, t, 0.05f));
        return d;
    };
    sticker(c, 9, crown, [&](const View& v) {
        fill(c, v, all, crown, Linear{{0, 0.2f}, {0, 0.8f}, hex(0xffe066), hex(0xf0a020)});
        fill(
            c, v, all,
            [](Vec2 p) {
                return sdf::box(p, {0.5f, 0.7f}, {0.34f, 0.035f}, 0.02f);
            },
            hex(0xf0a020));
        const Vec4 gems[] = {col::red, col::blue, col::green};
        for (int i = 0; i < 3; ++i) {
            Vec2 g(0.32f + 0.18f * float(i), 0.6f);
            fill(
                c, v, all, [=](Vec2 p) { return sdf::circle(p, g, 0.045f); }, gems[i]);
            fill(
                c, v, all, [=](Vec2 p) { return sdf::circle(p, g - Vec2(0.015f), 0.012f); },
                withAlpha(col::white, 0.8f));
        }
    });
    // 10 ice cream
    const Vec2 conePts[] = {{0.31f, 0.5f}, {0.69f, 0.5f}, {0.5f, 0.87f}};
    auto iceCream = [&](Vec2 p) {
        float cone = sdf::polygon(p, conePts) - 0.02f;
        float scoops =
            sdf::smoothUnite(sdf::circle(p, {0.5f, 0.36f}, 0.17f), sdf::circle(p, {0.5f, 0.5f}, 0.2f), 0.04f);
        return std::min(std::min(cone, scoops), sdf::circle(p, {0.56f, 0.14f}, 0.06f));
    };
    sticker(c, 10, iceCream, [&](const View& v) {
        fill(
            c, v, all, [&](Vec2 p) { return sdf::polygon(p, conePts) - 0.02f; }, hex(0xe8a862));
        for (int k = -3; k <= 3; ++k) {
            float x = 0.5f + 0.07f * float(k);
            fill(
                c, v, all,
                [&, x](Vec2 p) {
                    return std::max(sdf::capsule(p, {x - 0.2f, 0.5f}, {x + 0.2f, 0.95f}, 0.006f),
                                    sdf::polygon(p, conePts));
                },
                hex(0xc07a3a));
        }
        fill(
            c, v, all,
            [](Vec2 p) {
                return sdf::circle(p, {0.5f, 0.5f}, 0.2f);
            },
            Radial{{0.45f, 0.45f}, 0.25f, hex(0xc6ffe6), hex(0x6fdcae)});
        fill(
            c, v, all,
            [](Vec2 p) {
                return sdf::circle(p, {0.5f, 0.34f}, 0.16f);
            },
            Radial{{0.45f, 0.3f}, 0.2f, hex(0xffd1e8), hex(0xff86bb)});
        fill(
            c, v, all,
            [](Vec2 p) {
                return sdf::circle(p, {0.56f, 0.14f}, 0.055f);
            },
            col::red);
        fill(
            c, v, all,
            [](Vec2 p) {
                return sdf::circle(p, {0.54f, 0.12f}, 0.015f);
            },
            withAlpha(col::white, 0.8f));
    });
    // 11 planet
    const sdf::Rotation tilt({0.5f, 0.5f}, -0.4f);
    auto ringDist = [&](Vec2 p) { return sdf::ellipseRing(tilt(p) - Vec2(0.5f), 0.4f, 3.2f, 0.045f); };
    auto planet = [&](Vec2 p) { return std::min(sdf::circle(p, {0.5f, 0.5f}, 0.25f), ringDist(p)); };
    sticker(c, 11, planet, [&](const View& v) {
        auto behind = [&](Vec2 p) {
            Vec2 q = tilt(p) - Vec2(0.5f);
            return std::max(ringDist(p), q.y);
        };
        fill(c, v, all, behind, hex(0xffb340));
        fill(
            c, v, all,
            [](Vec2 p) {
                return sdf::circle(p, {0.5f, 0.5f}, 0.25f);
            },
            Radial{{0.42f, 0.42f}, 0.32f, hex(0x8fd3ff), hex(0x3d6dfd)});
        fill(
            c, v, all,
            [&](Vec2 p) {
                Vec2 q = tilt(p) - Vec2(0.5f);
                return std::max(ringDist(p), -q.y);
            },
            hex(0xffd24d));
    });
    return c.toTexture("stickers");
}

// ---- surfaces -----------------------------------------------------------------------------------

TextureRef makeProtectorSheen() {
    const int w = 128, h = 256;
    Canvas c(w, h);
    View v = View::unit(w);
    c.clear(withAlpha(col::white, 0.06f));
    auto band = [](float offset, float width) {
        return [=](Vec2 p) { return (std::abs((p.x + p.y * 0.6f) - offset) - width) * 0.8575f; };
    };
    fill(c, v, Box{{0, 0}, {1, 2}}, band(0.55f, 0.12f), withAlpha(col::white, 0.22f), 0.1f * float(w));
    fill(c, v, Box{{0, 0}, {1, 2}}, band(0.85f, 0.04f), withAlpha(col::white, 0.18f), 0.05f * float(w));
    fill(c, v, Box{{0, 0}, {1, 2}}, band(1.5f, 0.08f), withAlpha(col::white, 0.12f), 0.1f * float(w));
    fill(
        c, v, Box{{0, 0}, {1, 2}},
        [](Vec2 p) {
            return -sdf::box(p, {0.5f, 1.0f}, {0.47f, 0.97f}, 0.1f);
        },
        withAlpha(col::white, 0.3f), 3.0f);
    return c.toTexture("protector_sheen");
}

TextureRef makeWood() {
    const int n = 256;
    Canvas c(n, n);
    Noise grain(701), figureNoise(702);
    Field figure(64, [&](float u, float v) { return figureNoise.fbm(u * 2, v * 2, 2, 2); });
    Random r(703);
    constexpr int planks = 4;
    float shadeOf[planks], joint[planks];
    for (int i = 0; i < planks; ++i) {
        shadeOf[i] = rnd(r, 0.9f, 1.08f);
        joint[i] = r.value();
    }
    float inv = 1.0f / float(n);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            float u = (float(x) + 0.5f) * inv, v = (float(y) + 0.5f) * inv;
            int plank = std::min(planks - 1, int(v * planks));
            float local = v * planks - float(plank);
            float warp = figure(u, v);
            float rings =
                0.5f + 0.5f * std::sin((local * 7.0f + warp * 2.5f + float(plank) * 1.7f) * 2.0f * fb::kPi);
            float fine = grain.at(u * 64, v * 4 * planks, 64);
            Vec4 wood = mix(hex(0xe7b47c), hex(0xcf925a), rings * 0.6f + 0.2f * fine);
            wood = shade(wood, shadeOf[plank]);
            // Gaps between planks and at each plank's end joint.
            float edge = std::min(local, 1.0f - local) * float(n) / float(planks);
            float du = std::abs(u - joint[plank]);
            du = std::min(du, 1.0f - du) * float(n);
            float gap = std::min(edge, du);
            wood = mix(shade(wood, 0.62f), wood, smoothstep(0.5f, 2.0f, gap));
            c.blend(x, y, glm::min(wood, Vec4(1)), 1.0f);
        }
    return c.toTexture("wood", true);
}

TextureRef makeCloth() {
    const int n = 128;
    Canvas c(n, n);
    Noise fibre(711);
    float inv = 1.0f / float(n);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            float u = (float(x) + 0.5f) * inv, v = (float(y) + 0.5f) * inv;
            float weave = 0.5f + 0.25f * std::sin(u * 64 * fb::kPi) * std::sin(v * 64 * fb::kPi);
            float f = fibre.at(u * 16, v * 16, 16);
            Vec4 base = mix(hex(0x4f9de8), hex(0x7cc0ff), fb::clamp01(weave + 0.3f * f));
            c.blend(x, y, base, 1.0f);
        }
    return c.toTexture("cloth", true);
}

TextureRef makeSprayDrops() {
    const int n = 256;
    Canvas c(n, n);
    View v = View::unit(n);
    Random r(721);
    for (int i = 0; i < 46; ++i) {
        Vec2 p(rnd(r, 0.05f, 0.95f), rnd(r, 0.05f, 0.95f));
        float rad = rnd(r, 0.012f, 0.04f);
        auto drop = [=](Vec2 s) { return sdf::circle(s, p, rad); };
        Box b = Box::around(p, rad * 1.3f);
        fill(c, v, b, drop, withAlpha(hex(0xcdeeff), 0.35f));
        fill(
            c, v, b, [=](Vec2 s) { return std::max(sdf::ring(s, p, rad * 0.85f, rad * 0.15f), p.y - s.y); },
            withAlpha(hex(0x5f8fb5), 0.45f));
        fill(
            c, v, b, [=](Vec2 s) { return sdf::circle(s, p - Vec2(rad * 0.35f), rad * 0.25f); },
            withAlpha(col::white, 0.9f));
    }
    return c.toTexture("spray_drops");
}

TextureRef makePalette(bool mask) {
    const int cell = 16, n = cell * kPaletteCells;
    Canvas c(n, n);
    for (int i = 0; i < kSwatchCount; ++i) {
        Vec4 colr =
            mask ? (Swatch(i) == Swatch::Tint ? col::white : Vec4(1, 1, 1, 0)) : swatchColor(Swatch(i));
        int x0 = (i % kPaletteCells) * cell, y0 = (i / kPaletteCells) * cell;
        for (int y = 0; y < cell; ++y)
            for (int x = 0; x < cell; ++x) c.blend(x0 + x, y0 + y, colr, 1.0f);
    }
    return c.toTexture(mask ? "palette_tint_mask" : "palette", false, false);
}

TextureRef makeMissing() {
    const int n = 32;
    Canvas c(n, n);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x)
            c.blend(x, y, ((x / 8 + y / 8) % 2) ? hex(0xff00ff) : hex(0x200020), 1.0f);
    return c.toTexture("missing", true, false);
}

}  // namespace

void addTextureJobs(AssetKit::Textures& t, Jobs& jobs) {
    // The costly ones first, so that no long job starts last.
    jobs.push_back([&t] { t.stickers = makeStickers(); });
    jobs.push_back([&t] { t.dirt = makeDirt(); });
    jobs.push_back([&t] { t.grime = makeGrime(); });
    jobs.push_back([&t] { t.wood = makeWood(); });
    jobs.push_back([&t] {
        t.battery = componentBattery("component_battery");
        t.batteryDamaged = damaged(t.battery, "component_battery_damaged", 411);
        t.camera = componentCamera("component_camera");
        t.cameraDamaged = damaged(t.camera, "component_camera_damaged", 412);
        t.speaker = componentSpeaker("component_speaker");
        t.speakerDamaged = damaged(t.speaker, "component_speaker_damaged", 413);
    });
    jobs.push_back([&t] {
        t.chargingPort = componentChargingPort("component_charging_port");
        t.chargingPortDamaged = damaged(t.chargingPort, "component_charging_port_damaged", 414);
        t.chip = componentChip("component_chip");
        t.chipDamaged = damaged(t.chip, "component_chip_damaged", 415);
        t.crack = makeCrack();
    });
    t.wallpapers.resize(6);
    jobs.push_back([&t] {
        t.wallpapers[0] = wallpaperBubbles();
        t.wallpapers[1] = wallpaperWaves();
        t.wallpapers[2] = wallpaperConfetti();
    });
    jobs.push_back([&t] {
        t.wallpapers[3] = wallpaperBlobs();
        t.wallpapers[4] = wallpaperRays();
        t.wallpapers[5] = wallpaperHills();
    });
    static const GlitterLook looks[] = {
        {"glitter",
         hex(0xb87a10),
         hex(0xffd766),
         {hex(0xfff1a8), hex(0xffb627), hex(0xff8fc8), hex(0x9ff0ff)}},
        {"glitter_1",
         hex(0xb8246a),
         hex(0xff8fc8),
         {hex(0xffd1e8), hex(0xff5fa8), hex(0xffffff), hex(0xe07bff)}},
        {"glitter_2",
         hex(0x7d8494),
         hex(0xe4e8f0),
         {hex(0xffffff), hex(0xc8d0e0), hex(0xaee8ff), hex(0xffd1f0)}},
        {"glitter_3",
         hex(0x1a4fb5),
         hex(0x6fb1ff),
         {hex(0xbfe3ff), hex(0x3d8bfd), hex(0xffffff), hex(0x7be0ff)}},
        {"glitter_4",
         hex(0x1d8a4a),
         hex(0x7be0ad),
         {hex(0xd4ffb0), hex(0x5ccb5f), hex(0xffffff), hex(0xfff27a)}},
        {"glitter_5",
         hex(0x5a2fb5),
         hex(0xb8a9ff),
         {hex(0xe6dcff), hex(0x8e6cef), hex(0xffffff), hex(0xff9fe0)}},
    };
    t.glitter.resize(std::size(looks));
    t.emoji.resize(6);
    jobs.push_back([&t] {
        for (size_t i = 0; i < std::size(looks); ++i)
            t.glitter[i] = makeGlitter(looks[i], 123 + 2 * uint32_t(i));
        t.emoji = {emojiHappy(), emojiLove(), emojiStar(), emojiLaugh(), emojiCool(), emojiThumbsUp()};
    });
    jobs.push_back([&t] {
        t.gradientVertical = makeRamp("gradient_vertical", 32, 256, true);
        t.gradientHorizontal = makeRamp("gradient_horizontal", 256, 32, false);
        t.gradientRadial = makeRadial("gradient_radial", 128, 1.0f, 1.0f);
        t.protectorSheen = makeProtectorSheen();
        t.cloth = makeCloth();
        t.shadowBlob = makeShadowBlob();
        t.roundedRect = makeRoundedRectTexture();
        t.circle = makeCircleTexture();
        t.softDot = makeRadial("soft_dot", 64, 2.0f, 1.0f);
        t.sprayDrops = makeSprayDrops();
        t.palette = makePalette(false);
        t.paletteTintMask = makePalette(true);
        t.missing = makeMissing();
    });
}

}  // namespace content::gen
