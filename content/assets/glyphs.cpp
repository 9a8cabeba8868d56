/*
 * Paints the glyphs as stacks of fills, each given a signed distance function, a bounding box and
 * a paint. Fills blend over what the canvas already holds, so they run from back to front and
 * their order is part of the design. Nothing is kept between calls. Soft edges are given in
 * pixels, hence the unit lengths multiplied by `v.scale`, while `withShadow` works on a finished
 * canvas and so comes last.
 */
#include "content/assets/glyphs.h"

namespace content::glyph {

using namespace raster;

// The shadow goes into a new canvas and the shape is composited over it, so `shape` itself stays
// unchanged.
Canvas withShadow(const Canvas& shape, int offsetPx, int blurPx, float alpha) {
    Canvas out = shape.shadow(0, offsetPx, blurPx, Vec4(0.08f, 0.1f, 0.2f, alpha));
    out.composite(shape, 0, 0);
    return out;
}

Star star(Vec2 c, float outer, float inner, int points, float round, float rotation) {
    Star s;
    // A star has an outer and an inner corner per point, so 8 points fill the 16 slots of `pts`;
    // the copy below checks no bounds and relies on this clamp.
    points = std::clamp(points, 3, 8);
    auto pts = sdf::starPoints(c, outer, inner, points, rotation);
    s.count = int(pts.size());
    std::copy(pts.begin(), pts.end(), s.pts.begin());
    s.round = round;
    s.centre = c;
    s.reach = outer;
    return s;
}

void shinyStar(Canvas& c, const View& v, Vec2 centre, float r, Vec4 fillColor, Vec4 rim) {
    // The rounding grows the outline, so the tips reach about 0.92r + 0.08r = r; the rim behind
    // adds another 0.08r.
    Star s = star(centre, r * 0.92f, r * 0.47f, 5, r * 0.08f);
    float line = r * 0.08f;
    fill(
        c, v, s.box().grown(line), [&](Vec2 p) { return s(p) - line; }, rim);
    Linear ramp{centre - Vec2(0, r), centre + Vec2(0, r), lighten(fillColor, 0.35f), fillColor};
    fill(c, v, s.box(), s, ramp);
    Star shine = star(centre - Vec2(0, r * 0.08f), r * 0.5f, r * 0.26f, 5, r * 0.05f);
    fill(c, v, shine.box(), shine, withAlpha(colors::white, 0.35f), r * 0.12f * v.scale);
}

void faceBase(Canvas& c, const View& v) {
    Vec2 o(0.5f, 0.5f);
    // Only the ring between the radii 0.455 and 0.43 stays visible once the skin covers this disc.
    fill(
        c, v, Box::around(o, 0.46f), [&](Vec2 p) { return sdf::circle(p, o, 0.455f); }, hex(0xe8901a));
    Radial skin{{0.4f, 0.33f}, 0.62f, hex(0xffe77a), hex(0xffac1c)};
    fill(
        c, v, Box::around(o, 0.44f), [&](Vec2 p) { return sdf::circle(p, o, 0.43f); }, skin);
    fill(
        c, v, Box::around({0.34f, 0.25f}, 0.2f),
        [](Vec2 p) {
            return sdf::circle(p, {0.34f, 0.25f}, 0.1f);
        },
        withAlpha(colors::white, 0.45f), 0.12f * v.scale);
}

void thumbsUp(Canvas& c, const View& v, Vec4 skin, Vec4 line, Vec4 cuff) {
    auto hand = [](Vec2 p) {
        float fist = sdf::box(p, {0.57f, 0.67f}, {0.22f, 0.21f}, 0.1f);
        float thumb = sdf::capsule(p, {0.44f, 0.52f}, {0.52f, 0.17f}, 0.085f);
        return sdf::smoothUnite(fist, thumb, 0.05f);
    };
    auto sleeve = [](Vec2 p) { return sdf::box(p, {0.22f, 0.67f}, {0.09f, 0.22f}, 0.04f); };
    float lw = 0.03f;
    Box all{{0.08f, 0.05f}, {0.82f, 0.92f}};
    // Without a line colour the glyph is a cut-out: creases and the cuff's edge are erased.
    bool cut = line.w <= 0.0f;
    if (!cut)
        fill(
            c, v, all, [&](Vec2 p) { return std::min(hand(p), sleeve(p)) - lw; }, line);
    fill(c, v, all, sleeve, cuff);
    // Clears a margin of 0.03 round the hand so the cuff stays apart from it. It must follow the
    // sleeve and precede the hand, which it would otherwise wipe out; anything already on the
    // canvas there goes too.
    if (cut)
        fill(
            c, v, all, [&](Vec2 p) { return hand(p) - lw; }, Vec4(1), 1.0f, Blend::Erase);
    fill(c, v, all, hand, skin);
    // Curled fingers: creases between them on the knuckle side.
    for (int k = 0; k < 3; ++k) {
        float y = 0.59f + 0.1f * float(k);
        fill(
            c, v, Box{{0.55f, y - 0.03f}, {0.82f, y + 0.03f}},
            [&](Vec2 p) {
                return sdf::capsule(p, {0.6f, y}, {0.79f, y}, cut ? 0.018f : 0.012f);
            },
            cut ? Vec4(1) : line, 1.0f, cut ? Blend::Erase : Blend::Over);
    }
    fill(
        c, v, Box::around({0.36f, 0.3f}, 0.1f),
        [](Vec2 p) {
            return sdf::circle(p, {0.48f, 0.3f}, 0.03f);
        },
        withAlpha(colors::white, 0.5f), 0.04f * v.scale);
}

void padlock(Canvas& c, const View& v, Vec4 body, bool open, Vec4 keyhole) {
    float lift = open ? 0.12f : 0.0f;
    Vec2 top(0.5f, 0.4f - lift);
    sdf::Arc arch(top, 0.17f, 0.06f, fb::kPi, fb::kPi);
    auto shackle = [&](Vec2 p) {
        float bow = arch(p);
        float left = sdf::capsule(p, {0.33f, top.y}, {0.33f, 0.52f}, 0.06f);
        // Open, `top.y` is 0.28, so this leg ends at 0.32 + 0.06 = 0.38, short of the body's top
        // edge at 0.42, while the left leg still reaches into the body.
        float right = sdf::capsule(p, {0.67f, top.y}, {0.67f, open ? top.y + 0.04f : 0.52f}, 0.06f);
        return std::min(bow, std::min(left, right));
    };
    auto hole = [](Vec2 p) {
        float round = sdf::circle(p, {0.5f, 0.6f}, 0.065f);
        const Vec2 stem[] = {{0.47f, 0.62f}, {0.53f, 0.62f}, {0.55f, 0.76f}, {0.45f, 0.76f}};
        return std::min(round, sdf::polygon(p, stem));
    };
    auto shell = [](Vec2 p) { return sdf::box(p, {0.5f, 0.65f}, {0.3f, 0.23f}, 0.08f); };
    bool cut = keyhole.w <= 0.0f;
    Box all{{0.1f, 0.1f - lift}, {0.9f, 0.92f}};
    fill(c, v, all, shackle, body);
    // The hole is left unpainted rather than erased, so the canvas beneath shows through; the
    // shackle legs end clear of it.
    fill(
        c, v, all, [&](Vec2 p) { return cut ? sdf::subtract(shell(p), hole(p)) : shell(p); }, body);
    if (!cut) fill(c, v, all, hole, keyhole);
}

}  // namespace content::glyph
