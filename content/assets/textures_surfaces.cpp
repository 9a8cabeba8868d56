// Surfaces: the dirt layers, glitter paints, ramps and radial falloffs, the small UI shapes, the
// screen protector's sheen, wood, cloth, spray drops, the tool palette and the placeholder.

#include "content/assets/meshes.h"
#include "content/assets/texture_makers.h"

namespace content::gen {

namespace {

// Calls fn(offset) once, and again for each copy needed so that a shape near an edge wraps round a
// tiling texture of unit size.
template <class Fn>
void wrapped(Vec2 p, float reach, Fn&& fn) {
    // The nine offsets include (0, 0), the shape itself. One step each way is enough while p lies
    // in the unit square and the reach is below 1.
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
            Vec2 o{float(dx), float(dy)};
            Vec2 q = p + o;
            // Copies that miss the tile are skipped. For p = (0.99, 0.5) and a reach of 0.02,
            // offsets (0, 0) and (-1, 0) pass, the second putting the spill at the left edge. A
            // shape over a corner gets four calls.
            if (q.x + reach < 0 || q.x - reach > 1 || q.y + reach < 0 || q.y - reach > 1) continue;
            fn(o);
        }
}

// A dot on a tiling texture, drawn again across each edge it overlaps.
void tiledDot(Canvas& c, const View& v, Vec2 p, float rad, Vec4 colr) {
    wrapped(p, rad, [&](Vec2 o) {
        Vec2 q = p + o;
        fill(
            c, v, Box::around(q, rad), [&](Vec2 s) { return sdf::circle(s, q, rad); }, colr);
    });
}

// Calls fn(x, y, u, v) for every pixel of a square canvas, (u, v) being the pixel's centre in the
// unit square: the loop of the textures made pixel by pixel from noise.
template <class Fn>
void eachTexel(const Canvas& c, Fn&& fn) {
    // Only the width is read, so the canvas has to be square; the rows of a taller one would be
    // left undone.
    const int n = c.width();
    // Sampling at pixel centres keeps u and v strictly between 0 and 1: for 256 pixels they run
    // from about 0.002 to 0.998.
    float inv = 1.0f / float(n);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) fn(x, y, (float(x) + 0.5f) * inv, (float(y) + 0.5f) * inv);
}

// A white shape filling a square, for the UI to tint.
template <class Dist>
TextureRef whiteShape(const char* name, Dist&& dist) {
    const int n = 128;
    Canvas c(n, n);
    fill(c, View::unit(n), Box{{0, 0}, {1, 1}}, dist, col::white);
    return c.toTexture(name);
}

// ---- glitter ------------------------------------------------------------------------------------

// Colours as 0xRRGGBB: the base runs from `dark` to `light`, the flakes take the four others.
struct GlitterLook {
    const char* name;
    uint32_t dark, light;
    uint32_t flakes[4];
};

TextureRef makeGlitter(const GlitterLook& look, uint32_t seed) {
    const int n = 128;
    Canvas c(n, n);
    Noise baseNoise(seed);
    // The period of 4 matches the scale of 4, so the noise at u = 1 continues the noise at u = 0
    // and the tile has no seam. Change the two together.
    Field base(32, [&](float u, float v) { return baseNoise.at(u * 4, v * 4, 4); });
    const Vec4 dark = hex(look.dark), light = hex(look.light);
    eachTexel(c, [&](int x, int y, float u, float v) {
        // Noise centred on zero is moved to the mixing range: -1 gives `dark`, 0 the midpoint and
        // 1 `light`.
        float t = 0.5f + 0.5f * base(u, v);
        c.at(x, y) = mix(dark, light, t);  // opaque: the pixel is the colour
    });
    Random r(seed + 1);
    // Flakes: a pixel or two each, stamped as small squares (wrapping round the tile's edges).
    auto stamp = [&](Vec2 centre, Vec2 half, Vec4 colr, Blend mode) {
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                // The stamps work in pixels, with a half size for each axis. That suits the long
                // thin arms of the glints as well as the square flakes.
                Vec2 q = (centre + Vec2(float(dx), float(dy))) * float(n);
                Vec2 h = half * float(n);
                if (q.x + h.x < 0 || q.x - h.x > float(n) || q.y + h.y < 0 || q.y - h.y > float(n)) continue;
                c.stampRect(q.x - h.x, q.y - h.y, q.x + h.x, q.y + h.y, colr, mode);
            }
    };
    for (int i = 0; i < 650; ++i) {
        Vec2 p(r.value(), r.value());
        // This is half a side: 0.004 to 0.009 of 128 pixels makes a flake about 1.0 to 2.3 pixels
        // wide.
        float size = rnd(r, 0.004f, 0.009f);
        // The factor can go above 1, so the minimum holds the brightened channels at full.
        Vec4 colr = glm::min(shade(hex(look.flakes[r.range(0, 4)]), rnd(r, 0.75f, 1.25f)), Vec4(1));
        stamp(p, Vec2(size), colr, Blend::Over);
    }
    // Glints: a short cross of light, brighter towards the middle, round a soft glow.
    View view = View::unit(float(n));
    for (int i = 0; i < 20; ++i) {
        Vec2 p(r.value(), r.value());
        float size = rnd(r, 0.018f, 0.04f);
        float strength = rnd(r, 0.55f, 1.0f);
        // Half a pixel to either side gives the arms a width of one pixel.
        float w = 0.5f / float(n);
        // The long arms carry 0.55 of the strength and the short ones add 0.45 over their inner
        // part, so an arm steps up to the full strength near the middle.
        stamp(p, {size, w}, withAlpha(col::white, strength * 0.55f), Blend::Add);
        stamp(p, {w, size}, withAlpha(col::white, strength * 0.55f), Blend::Add);
        stamp(p, {size * 0.45f, w}, withAlpha(col::white, strength * 0.45f), Blend::Add);
        stamp(p, {w, size * 0.45f}, withAlpha(col::white, strength * 0.45f), Blend::Add);
        // The disc itself is small, 0.12 of the size. The glow comes from the wide soft edge given
        // in pixels, and the larger reach leaves room for it both in the box and in the wrapping.
        wrapped(p, size * 0.6f, [&](Vec2 o) {
            Vec2 q = p + o;
            fill(
                c, view, Box::around(q, size * 0.6f), [&](Vec2 s) { return sdf::circle(s, q, size * 0.12f); },
                withAlpha(col::white, strength * 0.7f), size * 0.5f * float(n), Blend::Add);
        });
    }
    return c.toTexture(look.name, true);
}

// Glitter paint i is drawn from seed 123 + 2 i (its flakes and glints from the next seed up).
const GlitterLook kGlitterLooks[] = {
    {"glitter", 0xb87a10, 0xffd766, {0xfff1a8, 0xffb627, 0xff8fc8, 0x9ff0ff}},
    {"glitter_1", 0xb8246a, 0xff8fc8, {0xffd1e8, 0xff5fa8, 0xffffff, 0xe07bff}},
    {"glitter_2", 0x7d8494, 0xe4e8f0, {0xffffff, 0xc8d0e0, 0xaee8ff, 0xffd1f0}},
    {"glitter_3", 0x1a4fb5, 0x6fb1ff, {0xbfe3ff, 0x3d8bfd, 0xffffff, 0x7be0ff}},
    {"glitter_4", 0x1d8a4a, 0x7be0ad, {0xd4ffb0, 0x5ccb5f, 0xffffff, 0xfff27a}},
    {"glitter_5", 0x5a2fb5, 0xb8a9ff, {0xe6dcff, 0x8e6cef, 0xffffff, 0xff9fe0}},
};

}  // namespace

// ---- dirt ---------------------------------------------------------------------------------------

TextureRef makeDirt() {
    const int n = 256;
    Canvas c(n, n);
    // The noise is smooth, so it is sampled on a coarser grid and read back between its points.
    Noise shapeNoise(101), toneNoise(102);
    Field shape(128, [&](float u, float v) { return shapeNoise.fbm(u * 4, v * 4, 4, 4); });
    Field tone(64, [&](float u, float v) { return toneNoise.at(u * 8, v * 8, 8); });
    eachTexel(c, [&](int x, int y, float u, float v) {
        float f = shape(u, v);
        // Mud starts at a noise value of -0.05 and covers fully from 0.25; at 0.1, halfway
        // between, it covers half. Pixels below the start are left as they were.
        float cover = smoothstep(-0.05f, 0.25f, f);
        if (cover <= 0) return;
        float t = 0.5f + 0.5f * tone(u, v);
        Vec4 mud = mix(hex(0x5c3d22), hex(0xa07a48), t);
        // Drier, lighter rims where the mud thins out.
        mud = mix(lighten(mud, 0.25f), mud, smoothstep(0.0f, 0.35f, f));
        // Thickness goes in as coverage, on top of an alpha of 0.93, so even the thickest mud is
        // not quite opaque.
        c.blend(x, y, withAlpha(mud, 0.93f), cover);
    });
    // The specks have a seed of their own, so they can be changed without moving the patches of
    // mud. They are drawn last and also land between the patches.
    Random r(103);
    for (int i = 0; i < 160; ++i) {
        Vec2 p(r.value(), r.value());
        float rad = rnd(r, 0.003f, 0.011f);
        Vec4 colr = withAlpha(mix(hex(0x3e2814), hex(0x7a5630), r.value()), rnd(r, 0.5f, 0.9f));
        tiledDot(c, View::unit(n), p, rad, colr);
    }
    return c.toTexture("dirt", true);
}

TextureRef makeGrime() {
    const int n = 256;
    Canvas c(n, n);
    Noise filmNoise(111), grain(112);
    Field film(128, [&](float u, float v) { return filmNoise.fbm(u * 4, v * 4, 4, 3); });
    Field speckle(128, [&](float u, float v) { return grain.at(u * 32, v * 32, 32); });
    eachTexel(c, [&](int x, int y, float u, float v) {
        float f = film(u, v);
        float g = speckle(u, v);
        // The film gives up to 0.45 of alpha and the speckle shifts it either way by about 0.06.
        // Where the film is absent a negative speckle takes the sum below zero, hence the test
        // that follows.
        float a = smoothstep(-0.15f, 0.35f, f) * 0.45f + 0.06f * g;
        if (a <= 0) return;
        c.blend(x, y, withAlpha(mix(hex(0x6f6d58), hex(0x9a967c), 0.5f + 0.5f * g), a), 1.0f);
    });
    // Greasy fingerprints: rings of ridges fading towards their edge.
    Random r(113);
    View view = View::unit(n);
    for (int i = 0; i < 3; ++i) {
        // A print reaches at most 0.13 from its centre, so it stays between 0.07 and 0.93 and
        // needs no copies across the edges.
        Vec2 centre(rnd(r, 0.2f, 0.8f), rnd(r, 0.2f, 0.8f));
        float angle = rnd(r, 0.0f, fb::kPi);
        Vec2 half(0.09f, 0.12f);
        sdf::Rotation turn(centre, angle);
        // The circle is merely the area to paint: at radius 0.125 it holds the 0.09 by 0.12 oval
        // at any angle. The paint has faded to nothing by the oval's rim, so the circle's own edge
        // does not show.
        fill(
            c, view, Box::around(centre, 0.13f), [&](Vec2 p) { return sdf::circle(p, centre, 0.125f); },
            [&](Vec2 p) {
                Vec2 q = turn(p) - centre;
                // Dividing by the half sizes makes `e` 0 at the centre and 1 on the oval's rim, so
                // the ridges follow the oval.
                float e = glm::length(q / half);
                // A phase of 34 radians from centre to rim makes about 5.4 ridges. The noise
                // shifts that phase from place to place, which makes the lines waver.
                float ridge = 0.5f + 0.5f * std::sin(e * 34.0f + 2.0f * grain.at(p.x * 40, p.y * 40, 40));
                float fade = 1.0f - smoothstep(0.6f, 1.0f, e);
                return withAlpha(hex(0x5e5a48), 0.3f * ridge * fade);
            });
    }
    for (int i = 0; i < 260; ++i) {
        Vec2 p(r.value(), r.value());
        float rad = rnd(r, 0.002f, 0.006f);
        Vec4 colr = r.value() < 0.5f ? withAlpha(hex(0xd8d4c0), 0.7f) : withAlpha(hex(0x4a4636), 0.6f);
        tiledDot(c, view, p, rad, colr);
    }
    return c.toTexture("grime", true);
}

// ---- glitter ------------------------------------------------------------------------------------

std::vector<TextureRef> makeGlitters() {
    std::vector<TextureRef> out;
    // The step of two leaves a free seed for each paint's flakes: the first uses 123 and 124, the
    // second 125 and 126.
    for (size_t i = 0; i < std::size(kGlitterLooks); ++i)
        out.push_back(makeGlitter(kGlitterLooks[i], 123 + 2 * uint32_t(i)));
    return out;
}

// ---- gradients and small shapes -------------------------------------------------------------------

TextureRef makeRamp(const char* name, int w, int h, bool vertical) {
    Canvas c(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Alpha falls from the top or the left. Taken at pixel centres it does not quite reach
            // either end: four pixels give 0.875, 0.625, 0.375 and 0.125.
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
            // The radius is 1 at the middle of each side and would be about 1.4 in the corners.
            // Clamping it keeps the base of the power below from going negative, which would give
            // NaN for a fractional power.
            float r = fb::clamp01(glm::length(p) * 2.0f);
            // A higher power narrows the glow: at half radius the base is 0.75, so power 1 leaves
            // 0.75 and power 2 leaves 0.56, before `peak` scales it. The power has to be above
            // zero, or the corners would not fade out.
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
            // The exponential alone would still be 0.03 at the rim and show as a faint edge; the
            // factor 1 - r2 brings it to zero. The centre has alpha 0.7.
            float a = r2 >= 1.0f ? 0.0f : std::exp(-3.5f * r2) * (1.0f - r2) * 0.7f;
            c.blend(x, y, Vec4(0.05f, 0.06f, 0.12f, a), 1.0f);
        }
    return c.toTexture("shadow_blob");
}

TextureRef makeRoundedRectTexture() {
    return whiteShape("ui_rounded_rect", [](Vec2 p) {
        // Half sizes of 0.5 fill the whole texture, and the corner radius of 0.25 is 32 of its 128
        // pixels.
        return sdf::box(p, {0.5f, 0.5f}, {0.5f, 0.5f}, 0.25f);
    });
}

TextureRef makeCircleTexture() {
    return whiteShape("ui_circle", [](Vec2 p) { return sdf::circle(p, {0.5f, 0.5f}, 0.5f); });
}

// ---- surfaces -----------------------------------------------------------------------------------

TextureRef makeProtectorSheen() {
    const int w = 128, h = 256;
    Canvas c(w, h);
    // One unit is the width, so y runs from 0 to 2 over the height. That is why the boxes below
    // end at (1, 2).
    View v = View::unit(w);
    c.clear(withAlpha(col::white, 0.06f));
    auto band = [](float offset, float width) {
        // x + 0.6 y is constant along a slanted line, and `offset` is where the middle of the band
        // meets the top edge. The factor 0.8575 is 1 / sqrt(1 + 0.6 * 0.6), which turns the value
        // into a true distance so the soft edges get the width asked for.
        return [=](Vec2 p) { return (std::abs((p.x + p.y * 0.6f) - offset) - width) * 0.8575f; };
    };
    fill(c, v, Box{{0, 0}, {1, 2}}, band(0.55f, 0.12f), withAlpha(col::white, 0.22f), 0.1f * float(w));
    fill(c, v, Box{{0, 0}, {1, 2}}, band(0.85f, 0.04f), withAlpha(col::white, 0.18f), 0.05f * float(w));
    fill(c, v, Box{{0, 0}, {1, 2}}, band(1.5f, 0.08f), withAlpha(col::white, 0.12f), 0.1f * float(w));
    fill(
        c, v, Box{{0, 0}, {1, 2}},
        [](Vec2 p) {
            // The minus sign swaps inside and outside, so the fill lands beyond the inset rounded
            // box: a bright rim 0.03 wide, nearly 4 pixels, and fuller in the corners.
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
    eachTexel(c, [&](int x, int y, float u, float v) {
        // v = 0.6 gives 2.4: plank 2, with `local` at 0.4 across it. The minimum keeps the index
        // inside the arrays should v ever reach 1.
        int plank = std::min(planks - 1, int(v * planks));
        float local = v * planks - float(plank);
        float warp = figure(u, v);
        // Each plank has seven rings across it, bent by the slow noise in `warp`. The plank number
        // shifts the phase so that the pattern does not simply repeat.
        float rings =
            0.5f + 0.5f * std::sin((local * 7.0f + warp * 2.5f + float(plank) * 1.7f) * 2.0f * fb::kPi);
        float fine = grain.at(u * 64, v * 4 * planks, 64);
        Vec4 wood = mix(hex(0xe7b47c), hex(0xcf925a), rings * 0.6f + 0.2f * fine);
        wood = shade(wood, shadeOf[plank]);
        // Gaps between planks and at each plank's end joint.
        float edge = std::min(local, 1.0f - local) * float(n) / float(planks);
        float du = std::abs(u - joint[plank]);
        // The distance to the joint is measured round the tile: for u = 0.02 and a joint at 0.97,
        // 0.95 becomes 0.05, or 12.8 pixels. Without this a joint near the side would be cut off
        // at the seam.
        du = std::min(du, 1.0f - du) * float(n);
        float gap = std::min(edge, du);
        // `gap` is in pixels: the wood is darkest within half a pixel of a gap and back to its own
        // shade at two.
        wood = mix(shade(wood, 0.62f), wood, smoothstep(0.5f, 2.0f, gap));
        c.blend(x, y, glm::min(wood, Vec4(1)), 1.0f);
    });
    return c.toTexture("wood", true);
}

TextureRef makeCloth() {
    const int n = 128;
    Canvas c(n, n);
    Noise fibre(711);
    eachTexel(c, [&](int x, int y, float u, float v) {
        // Each sine makes 32 whole waves across the tile, four pixels each, so the weave meets
        // itself at the edges. Their product gives the chequered over and under.
        float weave = 0.5f + 0.25f * std::sin(u * 64 * fb::kPi) * std::sin(v * 64 * fb::kPi);
        float f = fibre.at(u * 16, v * 16, 16);
        // The weave reaches 0.75 and the fibre noise can add 0.3, so the sum is clamped before
        // mixing.
        Vec4 base = mix(hex(0x4f9de8), hex(0x7cc0ff), fb::clamp01(weave + 0.3f * f));
        c.blend(x, y, base, 1.0f);
    });
    return c.toTexture("cloth", true);
}

TextureRef makeSprayDrops() {
    const int n = 256;
    Canvas c(n, n);
    View v = View::unit(n);
    Random r(721);
    for (int i = 0; i < 46; ++i) {
        // The margin of 0.05 exceeds the largest radius of 0.04, so no drop is cut by the edge.
        Vec2 p(rnd(r, 0.05f, 0.95f), rnd(r, 0.05f, 0.95f));
        float rad = rnd(r, 0.012f, 0.04f);
        auto drop = [=](Vec2 s) { return sdf::circle(s, p, rad); };
        Box b = Box::around(p, rad * 1.3f);
        fill(c, v, b, drop, withAlpha(hex(0xcdeeff), 0.35f));
        // The ring covers 0.7 to 1.0 of the radius, and the maximum keeps the half below the
        // centre, which shades the underside of the drop.
        fill(
            c, v, b, [=](Vec2 s) { return std::max(sdf::ring(s, p, rad * 0.85f, rad * 0.15f), p.y - s.y); },
            withAlpha(hex(0x5f8fb5), 0.45f));
        // The highlight goes on last, up and to the left, and stays within three quarters of the
        // radius.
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
        // The mask uses the same layout as the colours, so one set of texture coordinates serves
        // both: alpha is 1 in the Tint cell and 0 in the other swatches.
        Vec4 colr =
            mask ? (Swatch(i) == Swatch::Tint ? col::white : Vec4(1, 1, 1, 0)) : swatchColor(Swatch(i));
        // Swatches fill the grid row by row, so kSwatchCount may not exceed kPaletteCells squared.
        int x0 = (i % kPaletteCells) * cell, y0 = (i / kPaletteCells) * cell;
        for (int y = 0; y < cell; ++y)
            for (int x = 0; x < cell; ++x) c.blend(x0 + x, y0 + y, colr, 1.0f);
    }
    return c.toTexture(mask ? "palette_tint_mask" : "palette", false, false);
}

TextureRef makeMissing() {
    const int n = 32;
    Canvas c(n, n);
    // Checks are 8 pixels wide, four to a side. The even number lets the pattern carry on when the
    // tile repeats.
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x)
            c.blend(x, y, ((x / 8 + y / 8) % 2) ? hex(0xff00ff) : hex(0x200020), 1.0f);
    return c.toTexture("missing", true, false);
}

}  // namespace content::gen
