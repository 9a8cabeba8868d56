// Circuit boards: the five components the repairs swap, each on its own patch of board, their
// damaged looks, and the cracks of a broken screen (drawn by the same hand as the boards' cracks).

#include "content/assets/texture_makers.h"

namespace content::gen {

namespace {

// ---- damage -------------------------------------------------------------------------------------

// `thickness` widens every line: 1 for a screen, more for a small texture seen from afar.
void drawCracks(Canvas& c, const View& v, Vec2 impact, uint32_t seed, float scale, float alpha,
                float thickness = 1.0f) {
    // Works in two passes: the first gathers every crack segment from the seed, the second paints
    // them. The same seed, impact and scale thus give the same pattern whatever `alpha` and
    // `thickness` are.
    Random r(seed);
    struct Line {
        Vec2 from, to;
        float width;
    };
    // Spokes, branches and ring pieces all land in this one list, while `paths` keeps only the
    // points of the spokes, which the rings need to find their ends.
    std::vector<Line> lines;
    int spokes = 9;
    std::vector<std::vector<Vec2>> paths;
    for (int i = 0; i < spokes; ++i) {
        // Nine spokes share the circle at 40 degrees each, and each strays by up to 0.3 of that.
        // Neighbours therefore start between 16 and 64 degrees apart and never swap places, which
        // the rings rely on when they join spoke i to spoke i + 1.
        float angle = (float(i) + rnd(r, -0.3f, 0.3f)) * 2.0f * fb::kPi / float(spokes);
        Vec2 p = impact;
        std::vector<Vec2> path{p};
        float len = rnd(r, 0.35f, 0.7f) * scale;
        int steps = 7;
        for (int s = 0; s < steps; ++s) {
            angle += rnd(r, -0.35f, 0.35f);
            Vec2 q = p + (len / float(steps)) * Vec2(std::cos(angle), std::sin(angle));
            // The spoke tapers outwards: at thickness 1 the first step is 0.008 wide and the last
            // 0.006 / 7 + 0.002, about 0.0029.
            lines.push_back({p, q, (0.006f * (1.0f - float(s) / float(steps)) + 0.002f) * thickness});
            // Now and then a short branch.
            if (r.value() < 0.35f) {
                float ba = angle + (r.value() < 0.5f ? -1.0f : 1.0f) * rnd(r, 0.5f, 1.0f);
                Vec2 e = q + rnd(r, 0.04f, 0.1f) * scale * Vec2(std::cos(ba), std::sin(ba));
                lines.push_back({q, e, 0.0025f * thickness});
            }
            p = q;
            // The path starts with the impact, so a finished one holds 8 points and index k is the
            // point k steps out.
            path.push_back(p);
        }
        paths.push_back(path);
    }
    // Rings joining neighbouring spokes, broken here and there.
    for (float ring : {0.08f, 0.2f}) {
        for (int i = 0; i < spokes; ++i) {
            if (r.value() < 0.3f) continue;
            const auto& a = paths[size_t(i)];
            // The modulo closes the ring by joining the last spoke to the first.
            const auto& b = paths[size_t((i + 1) % spokes)];
            // Turns a ring's radius into a step index, taking 0.5 * scale as a typical spoke
            // length. At scale 1 a step is about 0.071, so 0.08 gives index 1 and 0.2 gives index
            // 2 (2.8 cut down). Real spokes differ in length, so the rings come out uneven.
            size_t k = std::min(a.size() - 1, size_t(ring / (0.5f * scale / 7.0f)));
            lines.push_back({a[k], b[std::min(k, b.size() - 1)], 0.0025f * thickness});
        }
    }
    for (const auto& l : lines) {
        // The margin of 0.01 has to hold the shifted pale copy below. At the largest thickness
        // used here, 2.6, the shift is 0.0078; from about 3.3 upwards the box would cut into it.
        Box box = Box{glm::min(l.from, l.to), glm::max(l.from, l.to)}.grown(l.width + 0.01f);
        // A pale copy shifted by 0.003 goes down first and the dark line over it, so that only a
        // thin light edge shows beside the crack.
        fill(
            c, v, box,
            [&](Vec2 p) {
                return sdf::capsule(p, l.from + Vec2(0.003f * thickness), l.to + Vec2(0.003f * thickness),
                                    l.width);
            },
            withAlpha(col::white, 0.55f * alpha));
        fill(
            c, v, box, [&](Vec2 p) { return sdf::capsule(p, l.from, l.to, l.width); },
            Vec4(0.1f, 0.1f, 0.14f, 0.85f * alpha));
    }
    // A soft white bloom over the point of impact, painted last so that it lies on top of the
    // lines meeting there. Its softness is multiplied by v.scale, so it grows with the texture as
    // the circle does.
    fill(
        c, v, Box::around(impact, 0.06f * scale),
        [&](Vec2 p) { return sdf::circle(p, impact, 0.03f * scale); }, Vec4(1, 1, 1, 0.35f * alpha),
        0.04f * scale * v.scale);
}

// ---- circuit boards -----------------------------------------------------------------------------

constexpr Vec4 kTrace = hex(0x3fcf98), kPad = hex(0xf2c14e);

// Paints the whole canvas, so it has to run before anything that sits on the board. `aspect` is
// height over width: x runs from 0 to 1 and y from 0 to `aspect`, 1.5 for the battery.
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
            // Each axis is clamped by itself, so a diagonal run that meets the margin loses its
            // exact 45 degrees: (1.04, 0.64) becomes (0.96, 0.64). `dir` is left alone, and the
            // next turn starts from the unclamped heading.
            q = glm::clamp(q, Vec2(0.04f), Vec2(0.96f, aspect - 0.04f));
            Box b = Box{glm::min(p, q), glm::max(p, q)}.grown(0.02f);
            fill(
                c, v, b, [&](Vec2 t) { return sdf::capsule(t, p, q, 0.008f); }, withAlpha(kTrace, 0.8f));
            p = q;
            float turn = r.value() < 0.5f ? 0.7853982f : -0.7853982f;
            // Rotates the heading by 45 degrees (pi / 4) either way. Normalizing keeps rounding
            // from changing the length of the runs.
            dir = glm::normalize(Vec2(dir.x * std::cos(turn) - dir.y * std::sin(turn),
                                      dir.x * std::sin(turn) + dir.y * std::cos(turn)));
        }
        fill(
            c, v, Box::around(p, 0.03f), [&](Vec2 t) { return sdf::ring(t, p, 0.014f, 0.007f); }, kPad);
    }
    // Loose pads that belong to no trace, drawn after the traces and so on top of any they meet.
    for (int i = 0; i < 10; ++i) {
        Vec2 p(rnd(r, 0.05f, 0.95f), rnd(r, 0.05f, aspect - 0.05f));
        fill(
            c, v, Box::around(p, 0.02f), [&](Vec2 t) { return sdf::ring(t, p, 0.01f, 0.004f); },
            withAlpha(kPad, 0.9f));
    }
}

// A small part on the board: a box with a lighter top edge.
void part(Canvas& c, const View& v, Vec2 centre, Vec2 half, float round, Vec4 colr) {
    // One distance function serves both the shadow and the body, so the two cannot drift apart in
    // shape.
    auto d = [=](Vec2 p) { return sdf::box(p, centre, half, round); };
    // Grown beyond the part to leave room for the shadow, which reaches outside the body.
    Box b = Box::around(centre, half).grown(0.03f);
    dropShadow(c, v, b, d, 0.008f, 3.0f, 0.35f);
    fill(c, v, b, d, Linear{centre - Vec2(0, half.y), centre + Vec2(0, half.y), lighten(colr, 0.18f), colr});
}

// A gold contact: a rounded box, drawn inside `bounds`.
void contact(Canvas& c, const View& v, Box bounds, Vec2 centre, Vec2 half, float round) {
    // `bounds` has to enclose the whole contact, since nothing is painted outside it. The
    // battery's terminal spans 0.38 to 0.62 by 0.255 to 0.325, well within the box it passes.
    fill(
        c, v, bounds, [=](Vec2 p) { return sdf::box(p, centre, half, round); }, kPad);
}

// A light disc with a dark one of 0.55 times its radius on top, which leaves a rim of 0.45 r:
// 0.018 wide for a radius of 0.04.
void screwHole(Canvas& c, const View& v, Vec2 p, float r) {
    fill(
        c, v, Box::around(p, r * 1.3f), [=](Vec2 t) { return sdf::circle(t, p, r); }, hex(0xd9dde3));
    fill(
        c, v, Box::around(p, r), [=](Vec2 t) { return sdf::circle(t, p, r * 0.55f); }, hex(0x3a4150));
}

// A band with round ends that reach `width` beyond `a` and `b`, so `width` is half the breadth of
// the band. The two points must differ, because the strands are set off along the normalized
// perpendicular.
void flex(Canvas& c, const View& v, Vec2 a, Vec2 b, float width) {
    fill(
        c, v, Box{glm::min(a, b), glm::max(a, b)}.grown(width),
        [=](Vec2 p) { return sdf::capsule(p, a, b, width); }, hex(0xe89b2c));
    for (int k = -1; k <= 1; ++k) {
        Vec2 o = Vec2(b.y - a.y, a.x - b.x);
        // Strands lie at -0.45, 0 and 0.45 of `width` from the middle line. For the battery's
        // width of 0.05 that is x = 0.4775, 0.5 and 0.5225, inside the band's edges.
        o = glm::normalize(o) * (width * 0.45f * float(k));
        fill(
            c, v, Box{glm::min(a, b), glm::max(a, b)}.grown(width),
            [=](Vec2 p) { return sdf::capsule(p, a + o, b + o, width * 0.08f); },
            withAlpha(hex(0xffd27a), 0.8f));
    }
}

// A battery cell with a bolt on its label, its terminal and its flex.
void drawBattery(Canvas& c, const View& v) {
    // Laid out for a picture 1.5 times as high as wide: the cell runs from y = 0.18 to 1.42 and
    // would be cut off on a square one.
    Vec2 centre(0.5f, 0.8f);
    Vec2 half(0.4f, 0.62f);
    auto cell = [&](Vec2 p) { return sdf::box(p, centre, half, 0.07f); };
    dropShadow(c, v, Box::around(centre, half), cell, 0.015f, 6.0f, 0.45f);
    fill(c, v, Box::around(centre, half), cell, Linear{{0.1f, 0}, {0.9f, 0}, hex(0x3a4563), hex(0x252d45)});
    // The label sits lower than the cell's centre, from y = 0.41 to 1.29. That leaves the upper
    // strip of the cell bare for the contact at y = 0.29.
    auto label = [&](Vec2 p) {
        return sdf::box(p, centre + Vec2(0, 0.05f), half - Vec2(0.07f, 0.18f), 0.04f);
    };
    fill(c, v, Box::around(centre, half), label, Linear{{0, 0.3f}, {0, 1.3f}, hex(0x6fb1ff), hex(0x3d6dfd)});
    const Vec2 bolt[] = {{0.54f, 0.5f}, {0.38f, 0.86f}, {0.5f, 0.86f},
                         {0.45f, 1.1f}, {0.62f, 0.74f}, {0.5f, 0.74f}};
    // Subtracting 0.008 from the distance swells the polygon by that much and rounds its outer
    // corners.
    fill(
        c, v, Box{{0.3f, 0.45f}, {0.7f, 1.15f}}, [&](Vec2 p) { return sdf::polygon(p, bolt) - 0.008f; },
        col::white);
    contact(c, v, Box{{0.2f, 0.2f}, {0.8f, 0.4f}}, {0.5f, 0.29f}, {0.12f, 0.035f}, 0.01f);
    // Drawn after the cell because its round end reaches down to y = 0.2, just over the cell's
    // edge at 0.18.
    flex(c, v, {0.5f, 0.15f}, {0.5f, 0.04f}, 0.05f);
}

// The camera module: two lenses, the flash and a small sensor window.
void drawCamera(Canvas& c, const View& v) {
    part(c, v, {0.5f, 0.5f}, {0.36f, 0.36f}, 0.1f, hex(0x2b3245));
    // Each lens is built from the outside in: rim, dark barrel, glass, highlight. The later discs
    // are smaller and cover the middle of the earlier ones, so the order matters.
    for (Vec2 p : {Vec2(0.36f, 0.36f), Vec2(0.36f, 0.64f)}) {
        fill(
            c, v, Box::around(p, 0.14f), [=](Vec2 t) { return sdf::circle(t, p, 0.12f); }, hex(0x9aa3b5));
        fill(
            c, v, Box::around(p, 0.12f), [=](Vec2 t) { return sdf::circle(t, p, 0.1f); }, hex(0x141826));
        // The gradient's centre is moved off the lens's by 0.02 towards the highlight, so the
        // glass looks lit from that side.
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
}

// The speaker: a grille of holes in a dark housing, two contacts and two screw holes.
void drawSpeaker(Canvas& c, const View& v) {
    part(c, v, {0.5f, 0.5f}, {0.38f, 0.26f}, 0.12f, hex(0x2e3447));
    fill(
        c, v, Box::around({0.5f, 0.5f}, Vec2(0.36f, 0.24f)),
        [](Vec2 p) {
            return sdf::box(p, {0.5f, 0.5f}, {0.3f, 0.18f}, 0.1f);
        },
        hex(0x1b2030));
    // Hole centres run from 0.26 to 0.74 across and 0.38 to 0.62 down, 0.06 apart. With a radius
    // of 0.017 neighbours stay clear of each other.
    for (int gy = 0; gy < 5; ++gy)
        for (int gx = 0; gx < 9; ++gx) {
            Vec2 p(0.26f + 0.06f * float(gx), 0.38f + 0.06f * float(gy));
            if (sdf::box(p, {0.5f, 0.5f}, {0.28f, 0.16f}, 0.09f) > 0) continue;
            fill(
                c, v, Box::around(p, 0.025f), [=](Vec2 t) { return sdf::circle(t, p, 0.017f); },
                hex(0x5d6680));
        }
    // The contacts lie straight on the board, since the housing ends at y = 0.76 and they begin at
    // 0.83.
    for (float x : {0.3f, 0.7f})
        contact(c, v, Box::around({x, 0.86f}, 0.06f), {x, 0.86f}, {0.06f, 0.03f}, 0.01f);
    screwHole(c, v, {0.1f, 0.12f}, 0.04f);
    screwHole(c, v, {0.9f, 0.12f}, 0.04f);
}

// The charging port on its flex, with a screw hole either side.
void drawChargingPort(Canvas& c, const View& v) {
    // The flex goes first so that the housing hides its end: its round cap reaches y = 0.58 and
    // the housing starts at 0.56.
    flex(c, v, {0.5f, 0.5f}, {0.5f, 0.05f}, 0.08f);
    part(c, v, {0.5f, 0.7f}, {0.38f, 0.14f}, 0.06f, hex(0x2b3245));
    // The rounding equals the half height, which makes the short sides full half circles. The dark
    // slot below does the same with 0.035.
    auto port = [](Vec2 p) { return sdf::box(p, {0.5f, 0.72f}, {0.22f, 0.075f}, 0.075f); };
    fill(c, v, Box::around({0.5f, 0.72f}, Vec2(0.25f, 0.1f)), port,
         Linear{{0, 0.64f}, {0, 0.8f}, hex(0xeef1f6), hex(0x9aa3b5)});
    fill(
        c, v, Box::around({0.5f, 0.72f}, Vec2(0.25f, 0.1f)),
        [](Vec2 p) {
            return sdf::box(p, {0.5f, 0.72f}, {0.17f, 0.035f}, 0.035f);
        },
        hex(0x141826));
    // The tongue inside the slot, a contact thin enough (0.008 against 0.035) to leave dark space
    // on both sides.
    contact(c, v, Box::around({0.5f, 0.72f}, Vec2(0.15f, 0.02f)), {0.5f, 0.72f}, {0.11f, 0.008f}, 0.004f);
    screwHole(c, v, {0.17f, 0.42f}, 0.045f);
    screwHole(c, v, {0.83f, 0.42f}, 0.045f);
}

// The processor, its pins, and small parts around it.
void drawChip(Canvas& c, const View& v) {
    // Each step places one pin on all four sides, at the same distance `t` along them. The pins
    // sit at 0.26 and 0.74, just outside the body that is drawn next and spans 0.28 to 0.72.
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
    // Even ones are grey and odd ones copper-coloured, in a row from x = 0.62 to 0.86.
    for (int k = 0; k < 4; ++k) {
        Vec2 p(0.62f + 0.08f * float(k), 0.9f);
        part(c, v, p, {0.025f, 0.015f}, 0.004f, k % 2 ? hex(0xc98e55) : hex(0x8e95a3));
    }
}

// A component's picture dulled, scorched (from `seed`) and cracked (from seed + 1). It must read
// as broken at a glance on a part a few tens of pixels wide: the burns are large, black at the
// core with a brown and orange rim and soot round them, and the cracks are drawn thick enough
// to survive the texture's small size.
TextureRef damaged(const TextureRef& clean, const char* name, uint32_t seed) {
    // The clean picture is only read; the damage goes onto a new canvas of the same size.
    Canvas c(clean->width, clean->height);
    for (int y = 0; y < c.height(); ++y)
        for (int x = 0; x < c.width(); ++x) {
            const uint8_t* s = clean->pixel(x, y);
            Vec4 colr(float(s[0]) / 255.0f, float(s[1]) / 255.0f, float(s[2]) / 255.0f, float(s[3]) / 255.0f);
            // The weights add up to 1, so a grey pixel keeps its value here and is only darkened
            // by the next line. Pure red has a grey of 0.3 and ends near (0.48, 0.13, 0.13).
            float grey = 0.3f * colr.x + 0.59f * colr.y + 0.11f * colr.z;
            Vec3 dull = glm::mix(Vec3(colr), Vec3(grey), 0.55f) * 0.78f;
            c.blend(x, y, Vec4(dull, colr.w), 1.0f);
        }
    View v = View::unit(float(clean->width));
    float aspect = float(clean->height) / float(clean->width);
    Random r(seed);
    // The first burn sits near the middle, where the eye lands; one or two smaller ones beside it.
    const int burns = 2 + int(r.value() < 0.5f);
    for (int i = 0; i < burns; ++i) {
        // The margins are taken off `aspect` too, so the first burn falls between y = 0.4 and 0.6
        // on a square picture and between 0.4 and 1.1 on the battery. A picture with an aspect
        // below 0.8 would turn that range around.
        Vec2 p = i == 0 ? Vec2(rnd(r, 0.4f, 0.6f), rnd(r, 0.4f, aspect - 0.4f))
                        : Vec2(rnd(r, 0.2f, 0.8f), rnd(r, 0.2f, aspect - 0.2f));
        float rad = i == 0 ? rnd(r, 0.2f, 0.26f) : rnd(r, 0.1f, 0.16f);
        // Soot, then the scorched rim, then the charred core.
        fill(
            c, v, Box::around(p, rad * 2.0f), [=](Vec2 t) { return sdf::circle(t, p, rad); },
            Vec4(0.08f, 0.06f, 0.05f, 0.6f), rad * 1.4f * v.scale);
        // Brown in the middle and orange at its edge. The core drawn next covers it out to 0.55 of
        // `rad`, so mainly the outer band up to 0.8 stays visible.
        fill(
            c, v, Box::around(p, rad * 1.2f), [=](Vec2 t) { return sdf::circle(t, p, rad * 0.8f); },
            Radial{p, rad * 0.8f, Vec4(0.16f, 0.07f, 0.02f, 0.95f), Vec4(0.66f, 0.3f, 0.06f, 0.9f)},
            rad * 0.3f * v.scale);
        fill(
            c, v, Box::around(p, rad), [=](Vec2 t) { return sdf::circle(t, p, rad * 0.55f); },
            Vec4(0.04f, 0.03f, 0.03f, 0.95f), rad * 0.35f * v.scale);
    }
    // The cracks go over the burns, or the charred cores would hide them. On a texture 128 pixels
    // wide, 2.6 brings the thinnest lines from 0.32 to 0.83 pixels. Their own seed keeps the
    // pattern apart from the number of burns, though the point of impact still comes from `r`.
    drawCracks(c, v, {rnd(r, 0.35f, 0.65f), rnd(r, 0.3f, aspect - 0.3f)}, seed + 1, 1.0f, 1.0f, 2.6f);
    return c.toTexture(name);
}

// The components in the order of BoardComponent, with the seeds of their patch of board and of
// their damage (which also takes the seed after it).
struct ComponentLook {
    const char* name;
    const char* damagedName;
    // In pixels. Height over width is the aspect handed to the board, and the draw function's
    // coordinates have to suit it.
    int width, height;
    uint32_t boardSeed, damageSeed;
    // Paints the component over a finished board. None of these functions draws random numbers, so
    // a component's shape is fixed and only its board depends on a seed.
    void (*draw)(Canvas& c, const View& v);
};
// Indexed by the value of BoardComponent, so a new component needs its row at the matching place.
const ComponentLook kComponents[] = {
    {"component_battery", "component_battery_damaged", 128, 192, 401, 411, drawBattery},
    {"component_camera", "component_camera_damaged", 128, 128, 402, 412, drawCamera},
    {"component_speaker", "component_speaker_damaged", 128, 128, 403, 413, drawSpeaker},
    {"component_charging_port", "component_charging_port_damaged", 128, 128, 404, 414, drawChargingPort},
    {"component_chip", "component_chip_damaged", 128, 128, 405, 415, drawChip},
};
// Checks the number of rows only, not their order, and holds as long as Chip is the last
// enumerator.
static_assert(std::size(kComponents) == size_t(BoardComponent::Chip) + 1);

// Board first, then the component on top, both in the same view so that their coordinates agree.
TextureRef component(const ComponentLook& look) {
    Canvas c(look.width, look.height);
    View v = View::unit(float(look.width));
    board(c, v, float(look.height) / float(look.width), look.boardSeed);
    look.draw(c, v);
    return c.toTexture(look.name);
}

}  // namespace

// Always makes both looks, the clean one first because the damaged one is computed from its
// pixels. A caller that wants a single look still pays for the clean drawing.
void makeComponent(BoardComponent which, TextureRef& clean, TextureRef& damagedLook) {
    const ComponentLook& look = kComponents[size_t(which)];
    clean = component(look);
    damagedLook = damaged(clean, look.damagedName, look.damageSeed);
}

TextureRef makeCrack() {
    const int n = 256;
    Canvas c(n, n);
    drawCracks(c, View::unit(n), {0.56f, 0.44f}, 301, 1.0f, 1.0f);
    return c.toTexture("crack_overlay");
}

}  // namespace content::gen
