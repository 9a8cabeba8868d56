// The sticker sheet: twelve die-cut stickers, each a white-edged silhouette over a soft shadow with
// its art on top.

#include "content/assets/generators.h"
#include "content/assets/texture_makers.h"

namespace content::gen {

namespace {

// Draws a sticker whose outline is `silhouette`: a soft shadow, the white die-cut edge, then the art.
template <class Silhouette, class Art>
void sticker(Canvas& c, int index, Silhouette&& silhouette, Art&& art) {
    // Cells run row by row from the top left of the sheet, so index kStickerColumns lands in
    // column 0 of row 1. Both offsets are in pixels.
    int x0 = (index % kStickerColumns) * kStickerCell, y0 = (index / kStickerColumns) * kStickerCell;
    // The view maps the unit square onto this cell, so (0.5, 0.5) in a silhouette or its art is
    // the middle of the sticker whatever the cell's pixel size.
    View v{{float(x0), float(y0)}, float(kStickerCell)};
    // The edge gets its own canvas because the shadow is derived from it. A shadow taken from the
    // sheet would also include the stickers already drawn.
    Canvas edge(kStickerCell, kStickerCell);
    // Distances are negative inside a shape, so taking 0.045 off moves the outline outwards by
    // 4.5% of a cell. The box stops the white at 0.02 and 0.98, so a silhouette needs to stay
    // within about 0.065 to 0.935 to keep its full rim.
    fill(
        edge, View::unit(kStickerCell), Box{{0.02f, 0.02f}, {0.98f, 0.98f}},
        [&](Vec2 p) { return silhouette(p) - 0.045f; }, col::white);
    // Shadow, edge and art go down in this order because each covers part of the one before. The
    // shadow comes from the widened edge, not from the bare silhouette.
    c.composite(edge.shadow(0, 2, 5, Vec4(0.08f, 0.1f, 0.2f, 0.3f)), x0, y0);
    c.composite(edge, x0, y0);
    // The art draws straight onto the sheet through `v`, with no cell canvas to clip it. It runs
    // before this function returns, so the makers' lambdas may capture their locals by reference.
    art(v);
}

// Every sticker fills its shapes over the whole of its cell.
const Box kCell{{0, 0}, {1, 1}};

// A filled circle: most of the stickers' art is made of them.
template <class Paint>
void disc(Canvas& c, const View& v, Vec2 centre, float r, const Paint& paint) {
    fill(
        c, v, kCell, [=](Vec2 p) { return sdf::circle(p, centre, r); }, paint);
}

// Cartoon eyes: ink dots of radius `size`, each with a white catch light up and to the left.
void eyes(Canvas& c, const View& v, Vec2 l, Vec2 r, float size) {
    for (Vec2 e : {l, r}) {
        fill(
            c, v, Box::around(e, size * 2), [=](Vec2 p) { return sdf::circle(p, e, size); }, col::ink);
        // With y running down, subtracting from both coordinates moves up and left. The far side
        // of the light is 0.35 * 1.414 + 0.35 = 0.84 of a radius from the eye's centre, so it
        // stays on the ink.
        fill(
            c, v, Box::around(e, size),
            [=](Vec2 p) { return sdf::circle(p, e - Vec2(size * 0.35f), size * 0.35f); }, col::white);
    }
}

// A small ink smile: the lower part of a circle of radius r round `centre`.
void smile(Canvas& c, const View& v, Vec2 centre, float r) {
    // The arc starts at 0.2 pi and sweeps 0.6 pi, ending at 0.8 pi. That centres it on 0.5 pi,
    // which points down the sheet. The stroke scales with r, so smiles of different sizes keep the
    // same proportions.
    fill(c, v, Box::around(centre, r * 1.5f), sdf::Arc(centre, r, r * 0.22f, 0.2f * fb::kPi, 0.6f * fb::kPi),
         col::ink);
}

// A heart with a shine on its upper left.
void heartSticker(Canvas& c, int index) {
    // One distance serves as both the silhouette and the red fill, which keeps the white rim even
    // all round.
    auto heart = [](Vec2 p) { return sdf::heart(p, {0.5f, 0.52f}, 0.36f); };
    sticker(c, index, heart, [&](const View& v) {
        fill(c, v, kCell, heart, Linear{{0.5f, 0.2f}, {0.5f, 0.9f}, hex(0xff8fa3), hex(0xf0244a)});
        fill(
            c, v, kCell,
            [](Vec2 p) {
                return sdf::capsule(p, {0.3f, 0.36f}, {0.36f, 0.3f}, 0.035f);
            },
            withAlpha(col::white, 0.75f));
    });
}

// A shiny five-pointed star.
void starSticker(Canvas& c, int index) {
    // The centre and the 0.4 are repeated in the shinyStar call below. Change them together, or
    // the art no longer matches its white edge.
    Star big = star({0.5f, 0.54f}, 0.4f, 0.2f, 5, 0.03f);
    sticker(c, index, big, [&](const View& v) {
        shinyStar(c, v, {0.5f, 0.54f}, 0.4f, col::yellow, hex(0xf08a1a));
    });
}

// A cat's face: pink inner ears, whiskers, a nose and a smile.
void catSticker(Canvas& c, int index) {
    auto catHead = [](Vec2 p) {
        float head = sdf::circle(p, {0.5f, 0.58f}, 0.3f);
        Vec2 q(std::abs(p.x - 0.5f) + 0.5f, p.y);
        const Vec2 ear[] = {{0.24f, 0.45f}, {0.28f, 0.14f}, {0.48f, 0.32f}};
        return sdf::smoothUnite(head, sdf::polygon(q, ear) - 0.02f, 0.03f);
    };
    sticker(c, index, catHead, [&](const View& v) {
        fill(c, v, kCell, catHead, Radial{{0.45f, 0.45f}, 0.5f, hex(0xffc06b), hex(0xff8f2e)});
        // `side` mirrors the details about x = 0.5: the first inner ear corner falls at 0.28 for
        // -1 and at 0.72 for 1.
        for (float side : {-1.0f, 1.0f}) {
            const Vec2 inner[] = {
                {0.5f + side * 0.22f, 0.38f}, {0.5f + side * 0.205f, 0.22f}, {0.5f + side * 0.1f, 0.32f}};
            fill(
                c, v, kCell, [&](Vec2 p) { return sdf::polygon(p, inner); }, hex(0xff9fb5));
            for (float dy : {-0.03f, 0.03f})
                fill(
                    c, v, kCell,
                    [=](Vec2 p) {
                        // Both whiskers of a side start at y = 0.67 and end at 0.60 and 0.72, so
                        // they fan out.
                        return sdf::capsule(p, {0.5f + side * 0.18f, 0.67f},
                                            {0.5f + side * 0.36f, 0.66f + dy * 2}, 0.008f);
                    },
                    col::ink);
        }
        eyes(c, v, {0.39f, 0.55f}, {0.61f, 0.55f}, 0.045f);
        const Vec2 nose[] = {{0.46f, 0.64f}, {0.54f, 0.64f}, {0.5f, 0.69f}};
        fill(
            c, v, kCell, [&](Vec2 p) { return sdf::polygon(p, nose) - 0.008f; }, hex(0xff6f91));
        // Two small arcs side by side make the mouth. Their inner ends fall at x = 0.492 and
        // 0.508, just under the tip of the nose.
        smile(c, v, {0.46f, 0.68f}, 0.04f);
        smile(c, v, {0.54f, 0.68f}, 0.04f);
    });
}

// A rainbow of five bands between two clouds.
void rainbowSticker(Canvas& c, int index) {
    auto rainbow = [](Vec2 p) {
        // The ring covers radii 0.27 plus or minus 0.125, which is the span of the five bands
        // together. The maximum with p.y - 0.68 keeps the part above y = 0.68 and turns the ring
        // into an arch.
        float band = std::max(sdf::ring(p, {0.5f, 0.68f}, 0.27f, 0.125f), p.y - 0.68f);
        float cloudL = sdf::smoothUnite(sdf::circle(p, {0.2f, 0.7f}, 0.09f),
                                        sdf::circle(p, {0.3f, 0.74f}, 0.07f), 0.03f);
        float cloudR = sdf::smoothUnite(sdf::circle(p, {0.8f, 0.7f}, 0.09f),
                                        sdf::circle(p, {0.7f, 0.74f}, 0.07f), 0.03f);
        // The puffs of one cloud are melted together by smoothUnite, while this plain minimum
        // joins the clouds to the arch without rounding the corners between them.
        return std::min(band, std::min(cloudL, cloudR));
    };
    sticker(c, index, rainbow, [&](const View& v) {
        const Vec4 bands[] = {hex(0xff6b6b), hex(0xffb340), hex(0xffe14d), hex(0x5ccb5f), hex(0x4f9dfd)};
        for (int i = 0; i < 5; ++i) {
            // The radii step through 0.37, 0.32, 0.27, 0.22 and 0.17. A band is 0.052 wide against
            // a step of 0.05, so neighbours overlap slightly and leave no gap.
            float r = 0.37f - 0.05f * float(i);
            fill(
                c, v, kCell,
                [=](Vec2 p) {
                    return std::max(sdf::ring(p, {0.5f, 0.68f}, r, 0.026f), p.y - 0.68f);
                },
                bands[i]);
        }
        for (float x : {0.2f, 0.8f}) {
            // `s` points towards the middle of the cell, so the smaller puff lands at x = 0.3 or
            // 0.7, as in cloudL and cloudR. The clouds follow the bands so that they lie over the
            // cut ends.
            float s = x < 0.5f ? 1.0f : -1.0f;
            fill(
                c, v, kCell,
                [=](Vec2 p) {
                    return sdf::smoothUnite(sdf::circle(p, {x, 0.7f}, 0.09f),
                                            sdf::circle(p, {x + s * 0.1f, 0.74f}, 0.07f), 0.03f);
                },
                Linear{{0, 0.6f}, {0, 0.82f}, col::white, hex(0xdfe9ff)});
        }
    });
}

// A six-petalled flower with a smiling face in its middle.
void flowerSticker(Canvas& c, int index) {
    auto flower = [](Vec2 p) {
        // The start value is larger than any distance in the cell, so the first petal replaces it.
        float d = 1e9f;
        for (int k = 0; k < 6; ++k) {
            float a = float(k) * fb::kPi / 3.0f;
            d = std::min(d, sdf::circle(p, Vec2(0.5f, 0.5f) + 0.2f * Vec2(std::cos(a), std::sin(a)), 0.15f));
        }
        return d;
    };
    sticker(c, index, flower, [&](const View& v) {
        for (int k = 0; k < 6; ++k) {
            float a = float(k) * fb::kPi / 3.0f;
            Vec2 pc = Vec2(0.5f, 0.5f) + 0.2f * Vec2(std::cos(a), std::sin(a));
            // The gradient is centred on the flower, not on the petal, so the petals share one
            // inner colour and differ towards their tips. The petal count is even, so the two
            // outer colours alternate all the way round.
            disc(c, v, pc, 0.15f,
                 Radial{{0.5f, 0.5f}, 0.36f, hex(0xffd1e8), k % 2 ? hex(0xff7eb9) : hex(0xe07bff)});
        }
        // The petals come no nearer the centre than 0.2 - 0.15 = 0.05 and leave a small gap there.
        // This disc covers it, so it has to follow them.
        disc(c, v, {0.5f, 0.5f}, 0.13f, Radial{{0.46f, 0.46f}, 0.15f, hex(0xfff08a), hex(0xffb627)});
        eyes(c, v, {0.45f, 0.48f}, {0.55f, 0.48f}, 0.02f);
        smile(c, v, {0.5f, 0.52f}, 0.035f);
    });
}

// A cloud with a smiling, blushing face.
void cloudSticker(Canvas& c, int index) {
    auto cloud = [](Vec2 p) {
        float d = sdf::circle(p, {0.5f, 0.45f}, 0.2f);
        d = sdf::smoothUnite(d, sdf::circle(p, {0.28f, 0.56f}, 0.14f), 0.05f);
        d = sdf::smoothUnite(d, sdf::circle(p, {0.73f, 0.55f}, 0.15f), 0.05f);
        // The box ends at y = 0.72, just below the lowest circle at 0.70, which gives the cloud a
        // flat underside.
        return sdf::smoothUnite(d, sdf::box(p, {0.5f, 0.64f}, {0.3f, 0.08f}, 0.08f), 0.05f);
    };
    sticker(c, index, cloud, [&](const View& v) {
        fill(c, v, kCell, cloud, Linear{{0, 0.25f}, {0, 0.75f}, hex(0xf2f9ff), hex(0xa9dcff)});
        eyes(c, v, {0.42f, 0.52f}, {0.58f, 0.52f}, 0.03f);
        smile(c, v, {0.5f, 0.56f}, 0.05f);
        for (float x : {0.34f, 0.66f}) disc(c, v, {x, 0.6f}, 0.03f, withAlpha(col::pink, 0.6f));
    });
}

// A donut with wavy pink icing and sprinkles (drawn from seed 606).
void donutSticker(Canvas& c, int index) {
    // The silhouette is a whole disc. The hole is cut from the dough and the icing alone, so the
    // white backing shows through it.
    auto donut = [](Vec2 p) { return sdf::circle(p, {0.5f, 0.5f}, 0.36f); };
    sticker(c, index, donut, [&](const View& v) {
        auto hole = [](Vec2 p) { return sdf::circle(p, {0.5f, 0.5f}, 0.1f); };
        fill(
            c, v, kCell, [&](Vec2 p) { return sdf::subtract(donut(p), hole(p)); },
            Radial{{0.5f, 0.5f}, 0.36f, hex(0xf6c58a), hex(0xd08d4f)});
        auto icing = [&](Vec2 p) {
            Vec2 q = p - Vec2(0.5f, 0.5f);
            float a = std::atan2(q.y, q.x);
            // The rim waves between radius 0.265 and 0.315. The 7 has to stay a whole number:
            // atan2 jumps from pi to -pi on the left, and whole waves meet there without a step.
            float r = 0.29f + 0.025f * std::sin(7.0f * a);
            // Taking 0.03 off the hole's distance widens it to radius 0.13, which leaves a ring of
            // bare dough between 0.1 and 0.13.
            return sdf::subtract(glm::length(q) - r, hole(p) - 0.03f);
        };
        fill(c, v, kCell, icing, Linear{{0, 0.2f}, {0, 0.8f}, hex(0xffa6d2), hex(0xff6fae)});
        Random r(606);
        const Vec4 sprinkles[] = {col::yellow, col::sky, col::white, col::mint, col::purple};
        for (int i = 0; i < 22; ++i) {
            // A sprinkle reaches 0.03 from its middle, so the smallest distance of 0.16 keeps it
            // off the bare dough inside radius 0.13.
            float a = rnd(r, 0.0f, 2 * fb::kPi), rad = rnd(r, 0.16f, 0.26f);
            Vec2 p = Vec2(0.5f) + rad * Vec2(std::cos(a), std::sin(a));
            // Half a turn is enough, because a capsule looks the same when its ends are swapped.
            float t = rnd(r, 0.0f, fb::kPi);
            Vec2 d = 0.02f * Vec2(std::cos(t), std::sin(t));
            fill(
                c, v, Box::around(p, 0.04f), [=](Vec2 s) { return sdf::capsule(s, p - d, p + d, 0.01f); },
                sprinkles[r.range(0, 5)]);
        }
        fill(c, v, kCell, sdf::Arc({0.5f, 0.5f}, 0.3f, 0.015f, 3.5f, 1.1f), withAlpha(col::white, 0.55f));
    });
}

// A lightning bolt, darker at its rim.
void boltSticker(Canvas& c, int index) {
    const Vec2 boltPts[] = {{0.57f, 0.12f}, {0.26f, 0.55f}, {0.46f, 0.55f},
                            {0.39f, 0.88f}, {0.74f, 0.43f}, {0.54f, 0.43f}};
    auto bolt = [&](Vec2 p) { return sdf::polygon(p, boltPts) - 0.015f; };
    sticker(c, index, bolt, [&](const View& v) {
        fill(c, v, kCell, bolt, hex(0xf08a1a));
        // Adding to the distance shrinks the shape, so the orange underneath stays visible as a
        // rim 0.03 wide.
        fill(
            c, v, kCell, [&](Vec2 p) { return bolt(p) + 0.03f; },
            Linear{{0.3f, 0.1f}, {0.7f, 0.9f}, hex(0xfff27a), hex(0xffc21f)});
    });
}

// A paw print: four toes round a pad.
void pawSticker(Canvas& c, int index) {
    auto paw = [](Vec2 p) {
        float pad = sdf::smoothUnite(sdf::circle(p, {0.5f, 0.66f}, 0.17f),
                                     sdf::box(p, {0.5f, 0.74f}, {0.2f, 0.08f}, 0.08f), 0.05f);
        const Vec2 toes[] = {{0.22f, 0.43f}, {0.38f, 0.26f}, {0.62f, 0.26f}, {0.78f, 0.43f}};
        // A plain minimum keeps the toes as separate circles, where smoothUnite could pull them
        // towards the pad.
        for (Vec2 t : toes) pad = std::min(pad, sdf::circle(p, t, 0.09f));
        return pad;
    };
    sticker(c, index, paw, [&](const View& v) {
        fill(c, v, kCell, paw, Linear{{0, 0.15f}, {0, 0.9f}, hex(0xc3a6ff), col::purple});
        disc(c, v, {0.5f, 0.7f}, 0.09f, withAlpha(hex(0xffb3d9), 0.9f));
    });
}

// A crown with three gems on its band.
void crownSticker(Canvas& c, int index) {
    const Vec2 crownPts[] = {{0.16f, 0.74f}, {0.12f, 0.32f}, {0.33f, 0.5f}, {0.5f, 0.22f},
                             {0.67f, 0.5f},  {0.88f, 0.32f}, {0.84f, 0.74f}};
    auto crown = [&](Vec2 p) {
        float d = sdf::polygon(p, crownPts) - 0.02f;
        // The balls sit 0.02 above the crown's three points, so they have to move with those
        // entries of crownPts.
        for (Vec2 t : {Vec2(0.12f, 0.3f), Vec2(0.5f, 0.2f), Vec2(0.88f, 0.3f)})
            d = std::min(d, sdf::circle(p, t, 0.05f));
        return d;
    };
    sticker(c, index, crown, [&](const View& v) {
        fill(c, v, kCell, crown, Linear{{0, 0.2f}, {0, 0.8f}, hex(0xffe066), hex(0xf0a020)});
        fill(
            c, v, kCell,
            [](Vec2 p) {
                return sdf::box(p, {0.5f, 0.7f}, {0.34f, 0.035f}, 0.02f);
            },
            hex(0xf0a020));
        const Vec4 gems[] = {col::red, col::blue, col::green};
        for (int i = 0; i < 3; ++i) {
            // The gems fall at x = 0.32, 0.5 and 0.68. Their lower edge is at 0.645, just above
            // the darker band, which starts at 0.665.
            Vec2 g(0.32f + 0.18f * float(i), 0.6f);
            disc(c, v, g, 0.045f, gems[i]);
            disc(c, v, g - Vec2(0.015f), 0.012f, withAlpha(col::white, 0.8f));
        }
    });
}

// An ice cream cone with two scoops and a cherry.
void iceCreamSticker(Canvas& c, int index) {
    const Vec2 conePts[] = {{0.31f, 0.5f}, {0.69f, 0.5f}, {0.5f, 0.87f}};
    auto iceCream = [&](Vec2 p) {
        float cone = sdf::polygon(p, conePts) - 0.02f;
        float scoops =
            sdf::smoothUnite(sdf::circle(p, {0.5f, 0.36f}, 0.17f), sdf::circle(p, {0.5f, 0.5f}, 0.2f), 0.04f);
        return std::min(std::min(cone, scoops), sdf::circle(p, {0.56f, 0.14f}, 0.06f));
    };
    sticker(c, index, iceCream, [&](const View& v) {
        fill(
            c, v, kCell, [&](Vec2 p) { return sdf::polygon(p, conePts) - 0.02f; }, hex(0xe8a862));
        for (int k = -3; k <= 3; ++k) {
            float x = 0.5f + 0.07f * float(k);
            fill(
                c, v, kCell,
                [&, x](Vec2 p) {
                    // The maximum clips each diagonal to the cone. It uses the polygon without the
                    // 0.02 of growth, so the lines stop a little short of the cone's edge.
                    return std::max(sdf::capsule(p, {x - 0.2f, 0.5f}, {x + 0.2f, 0.95f}, 0.006f),
                                    sdf::polygon(p, conePts));
                },
                hex(0xc07a3a));
        }
        // The order builds the overlap: this scoop hides the flat top of the cone, the next one
        // covers its upper part, and the cherry goes on last.
        disc(c, v, {0.5f, 0.5f}, 0.2f, Radial{{0.45f, 0.45f}, 0.25f, hex(0xc6ffe6), hex(0x6fdcae)});
        disc(c, v, {0.5f, 0.34f}, 0.16f, Radial{{0.45f, 0.3f}, 0.2f, hex(0xffd1e8), hex(0xff86bb)});
        disc(c, v, {0.56f, 0.14f}, 0.055f, col::red);
        disc(c, v, {0.54f, 0.12f}, 0.015f, withAlpha(col::white, 0.8f));
    });
}

// A planet in a tilted ring that passes behind it and in front.
void planetSticker(Canvas& c, int index) {
    const sdf::Rotation tilt({0.5f, 0.5f}, -0.4f);
    // Turning the point instead of the shape lets the ring be measured upright, about the origin.
    auto ringDist = [&](Vec2 p) { return sdf::ellipseRing(tilt(p) - Vec2(0.5f), 0.4f, 3.2f, 0.045f); };
    auto planet = [&](Vec2 p) { return std::min(sdf::circle(p, {0.5f, 0.5f}, 0.25f), ringDist(p)); };
    sticker(c, index, planet, [&](const View& v) {
        auto behind = [&](Vec2 p) {
            Vec2 q = tilt(p) - Vec2(0.5f);
            // In the ring's own frame q.y is negative above its long axis, so this keeps the upper
            // half. The planet is drawn next and hides the middle of it.
            return std::max(ringDist(p), q.y);
        };
        fill(c, v, kCell, behind, hex(0xffb340));
        disc(c, v, {0.5f, 0.5f}, 0.25f, Radial{{0.42f, 0.42f}, 0.32f, hex(0x8fd3ff), hex(0x3d6dfd)});
        fill(
            c, v, kCell,
            [&](Vec2 p) {
                Vec2 q = tilt(p) - Vec2(0.5f);
                // The opposite sign keeps the lower half, which is drawn after the planet and so
                // crosses in front of it.
                return std::max(ringDist(p), -q.y);
            },
            hex(0xffd24d));
    });
}

// The sheet in order: sticker i is drawn into cell i and becomes the sprite sticker_i.
using StickerMaker = void (*)(Canvas& sheet, int index);
// The position in this table is the sticker's index, so reordering entries moves the pictures to
// other cells and other sprite names.
constexpr StickerMaker kStickerMakers[] = {heartSticker,  starSticker,  catSticker,      rainbowSticker,
                                           flowerSticker, cloudSticker, donutSticker,    boltSticker,
                                           pawSticker,    crownSticker, iceCreamSticker, planetSticker};
// A maker added without raising kStickerCount, or the reverse, stops the build here instead of
// leaving an empty cell or reading past the table.
static_assert(std::size(kStickerMakers) == kStickerCount);

}  // namespace

TextureRef makeStickers() {
    // The division rounds up so that a part-filled last row still gets its space: twelve stickers
    // in five columns would take (12 + 4) / 5 = 3 rows.
    constexpr int rows = (kStickerCount + kStickerColumns - 1) / kStickerColumns;
    Canvas c(kStickerCell * kStickerColumns, kStickerCell * rows);
    // In index order: a fill may reach a pixel or two past its own cell, so the order is part of
    // the picture.
    for (int i = 0; i < kStickerCount; ++i) kStickerMakers[i](c, i);
    return c.toTexture("stickers");
}

}  // namespace content::gen
