// Sprites: the UI atlas (hand, screws, stars, icons, badges, house ads, panels, bars, ribbon,
// sunburst, keys) and the sprites over whole textures and the sticker sheet.
//
// Icons are white on clear with a soft shadow, so the UI tints them; panels, buttons and bars are
// drawn for nine-slicing and come with their insets.

#include "content/assets/generators.h"
#include "content/assets/glyphs.h"

namespace content::gen {

using namespace raster;
using namespace glyph;
namespace col = glyph::colors;
using fb::SpriteRef;

namespace {

// One sprite waiting to be packed.
struct Pending {
    // The key finishSprites looks the sprite up by: it must be unique across the four batches and
    // match the literal given to get there.
    std::string name;
    Canvas canvas;
    // A fraction of the picture's size, with y measured up from the bottom, although the drawing
    // code has y running down.
    Vec2 pivot{0.5f, 0.5f};
    // Nine-slice insets in canvas pixels. Left at the default, the sprite gets no entry in the
    // borders map that finishSprites fills.
    SliceBorder border{};
};

constexpr Vec4 kIconShadow{0.08f, 0.1f, 0.2f, 0.28f};

// A white glyph with its soft shadow, on a square canvas.
template <class Dist>
Canvas iconCanvas(int size, Dist&& d) {
    // d is a signed distance in unit coordinates: negative inside, (0, 0) at the top left, y down,
    // 1 for the full side. The icon lambdas below work in this space, so their numbers hold at
    // whatever size is asked for.
    Canvas c(size, size);
    fill(c, View::unit(float(size)), Box{{0, 0}, {1, 1}}, d, col::white);
    // The cast truncates to whole pixels: 0.025 * 128 = 3.2 becomes 3. A canvas under 40 pixels
    // would get 0.
    return withShadow(c, int(0.025f * float(size)), 4, kIconShadow.w);
}

// A lower bound of the distance to an ellipse centred on the origin of q.
float ellipse(Vec2 q, Vec2 radii) {
    // Dividing by the radii makes the outline a unit circle, and the smaller radius scales the
    // result back. The zero line is exact, but distances along the longer axis come out short:
    // with radii 0.11 and 0.08, the point (0.22, 0) gives 0.08 instead of 0.11. Both radii must be
    // non-zero.
    return (glm::length(q / radii) - 1.0f) * std::min(radii.x, radii.y);
}

// Used by the music icons and, scaled down, by house ad 12, so a change here shows in both
// batches.
float noteShape(Vec2 p) {
    // Built on the first call. The icon job and the house-ad job both get here, and C++
    // initialises a local static once even if they arrive together.
    static const sdf::Rotation tiltA({0.31f, 0.72f}, 0.35f), tiltB({0.69f, 0.64f}, 0.35f);
    // Rotating about the head's own centre and then subtracting that centre gives the coordinates
    // ellipse expects, with its origin at the centre.
    float heads = std::min(ellipse(tiltA(p) - tiltA.centre, {0.11f, 0.08f}),
                           ellipse(tiltB(p) - tiltB.centre, {0.11f, 0.08f}));
    // Each stem starts inside its head, near the right edge (0.31 + 0.11 = 0.42 against x = 0.4),
    // and ends under the beam, so the union has no gaps.
    float stems = std::min(sdf::capsule(p, {0.4f, 0.7f}, {0.4f, 0.26f}, 0.035f),
                           sdf::capsule(p, {0.78f, 0.62f}, {0.78f, 0.18f}, 0.035f));
    const Vec2 beam[] = {{0.37f, 0.2f}, {0.81f, 0.11f}, {0.81f, 0.25f}, {0.37f, 0.34f}};
    // Taking a constant off a distance grows the shape by that much and rounds its corners. The
    // same trick follows most of the polygons here.
    return std::min(std::min(heads, stems), sdf::polygon(p, beam) - 0.01f);
}

float speakerShape(Vec2 p) {
    // The box reaches x = 0.3 and the cone starts at 0.22, so they overlap. The cone ends at 0.46
    // + 0.03 = 0.49, which leaves the right half free for the sound waves or the cross.
    float box = sdf::box(p, {0.22f, 0.5f}, {0.08f, 0.12f}, 0.03f);
    const Vec2 cone[] = {{0.22f, 0.38f}, {0.46f, 0.18f}, {0.46f, 0.82f}, {0.22f, 0.62f}};
    return std::min(box, sdf::polygon(p, cone) - 0.03f);
}

float arrowUp(Vec2 p) {
    // The tip has the smallest y because y runs down. The points go round the outline in order, as
    // a polygon needs.
    const Vec2 arrow[] = {{0.5f, 0.14f},  {0.86f, 0.5f}, {0.66f, 0.5f}, {0.66f, 0.84f},
                          {0.34f, 0.84f}, {0.34f, 0.5f}, {0.14f, 0.5f}};
    return sdf::polygon(p, arrow) - 0.03f;
}

std::vector<Pending> icons() {
    std::vector<Pending> out;
    const int n = 128;
    // The canvas is moved in, and the pivot and border keep the defaults from Pending.
    auto add = [&](const char* name, Canvas c) { out.push_back({name, std::move(c)}); };

    add("icon_settings", iconCanvas(n, [](Vec2 p) {
            // Eight teeth: fold the plane into one eighth (0 to 45 degrees), where one tooth lies
            // along the x axis and the next along the diagonal.
            Vec2 q = glm::abs(p - Vec2(0.5f));
            // Together with the abs above this leaves 0 <= q.y <= q.x, which is the 0 to 45 degree
            // wedge.
            if (q.y > q.x) std::swap(q.x, q.y);
            float r = glm::length(q);
            constexpr float k = 0.70710678f;
            // Turns the plane by -45 degrees, so the tooth on the diagonal lies along x. A point
            // 0.34 out on the diagonal, about (0.24, 0.24), becomes (0.34, 0) and is measured with
            // the same box.
            Vec2 diagonal((q.x + q.y) * k, (q.y - q.x) * k);
            // A tooth runs from 0.26 to 0.42 out from the centre. It starts inside the disc of
            // radius 0.28, so no seam opens between them.
            float teeth = std::min(sdf::box(q, {0.34f, 0}, {0.08f, 0.07f}, 0.025f),
                                   sdf::box(diagonal, {0.34f, 0}, {0.08f, 0.07f}, 0.025f));
            // The hole comes off last, after the disc and teeth are joined.
            return sdf::subtract(std::min(r - 0.28f, teeth), r - 0.12f);
        }));
    add("icon_home", iconCanvas(n, [](Vec2 p) {
            const Vec2 roof[] = {{0.5f, 0.14f}, {0.88f, 0.5f}, {0.12f, 0.5f}};
            float house =
                std::min(sdf::polygon(p, roof) - 0.03f, sdf::box(p, {0.5f, 0.64f}, {0.26f, 0.2f}, 0.04f));
            // The chimney ends at y = 0.36, below the roof's slope on its inner side, so it stands
            // in the roof and doesn't float above it.
            house = std::min(house, sdf::box(p, {0.72f, 0.26f}, {0.05f, 0.1f}, 0.01f));
            // The door goes down to y = 0.88 while the wall ends at 0.84. It therefore opens at
            // the foot, and its rounded lower corners fall outside the house.
            return sdf::subtract(house, sdf::box(p, {0.5f, 0.76f}, {0.07f, 0.12f}, 0.03f));
        }));
    add("icon_skip", iconCanvas(n, [](Vec2 p) {
            const Vec2 a[] = {{0.14f, 0.26f}, {0.44f, 0.5f}, {0.14f, 0.74f}};
            const Vec2 b[] = {{0.42f, 0.26f}, {0.72f, 0.5f}, {0.42f, 0.74f}};
            float d = std::min(sdf::polygon(p, a), sdf::polygon(p, b)) - 0.03f;
            return std::min(d, sdf::box(p, {0.8f, 0.5f}, {0.04f, 0.24f}, 0.03f));
        }));
    // The last two numbers are the start angle and the sweep in radians. Each arc is centred on
    // angle 0, pointing right: -0.8 + 1.6 = 0.8. Keep the start at minus half the sweep, or the
    // waves tilt.
    const sdf::Arc nearWave({0.48f, 0.5f}, 0.15f, 0.04f, -0.8f, 1.6f),
        farWave({0.48f, 0.5f}, 0.29f, 0.04f, -0.85f, 1.7f);
    add("icon_sound_on", iconCanvas(n, [&](Vec2 p) {
            float waves = std::min(nearWave(p), farWave(p));
            return std::min(speakerShape(p), waves);
        }));
    // The same speakerShape as the "on" icon with a cross in place of the waves, so the speaker
    // stays put when the two are swapped.
    add("icon_sound_off", iconCanvas(n, [](Vec2 p) {
            float x = std::min(sdf::capsule(p, {0.62f, 0.38f}, {0.86f, 0.62f}, 0.045f),
                               sdf::capsule(p, {0.86f, 0.38f}, {0.62f, 0.62f}, 0.045f));
            return std::min(speakerShape(p), x);
        }));
    add("icon_music_on", iconCanvas(n, [](Vec2 p) { return noteShape(p); }));
    add("icon_music_off", iconCanvas(n, [](Vec2 p) {
            // The gap is the slash made wider: 0.07 against 0.04 leaves a clear margin of 0.03 on
            // either side. It has to be cut before the slash is added, or it would remove the
            // slash too.
            float gap = sdf::capsule(p, {0.14f, 0.12f}, {0.86f, 0.88f}, 0.07f);
            float slash = sdf::capsule(p, {0.14f, 0.12f}, {0.86f, 0.88f}, 0.04f);
            return std::min(sdf::subtract(noteShape(p), gap), slash);
        }));
    add("icon_share", iconCanvas(n, [](Vec2 p) {
            Vec2 a(0.7f, 0.24f), b(0.3f, 0.5f), c(0.7f, 0.76f);
            float dots = std::min(std::min(sdf::circle(p, a, 0.12f), sdf::circle(p, b, 0.12f)),
                                  sdf::circle(p, c, 0.12f));
            float links = std::min(sdf::capsule(p, a, b, 0.035f), sdf::capsule(p, b, c, 0.035f));
            return std::min(dots, links);
        }));
    {
        // A ring with a gap near the top; an arrowhead on its end points the way round.
        Vec2 c(0.5f, 0.53f);
        // With y down, -pi/2 is the top and growing angles go clockwise. The ring starts 0.45
        // radians past the top and stops 1.2 short of a full turn, so it ends 0.75 before the top.
        float r = 0.27f, a0 = -0.5f * fb::kPi + 0.45f, sweep = 2.0f * fb::kPi - 1.2f, e = a0 + sweep;
        const sdf::Arc ring(c, r, 0.065f, a0, sweep);
        Vec2 end = c + r * Vec2(std::cos(e), std::sin(e));
        // The derivative of the circle at the end angle, so it points clockwise, onward from the
        // ring's end.
        Vec2 tangent(-std::sin(e), std::cos(e)), normal(std::cos(e), std::sin(e));
        // The base sits 0.02 behind the ring's end, so the two overlap. The tip is 0.15 ahead,
        // which at radius 0.27 covers about 0.5 of the 1.2 radian gap, so the arrow stays clear of
        // the ring's start.
        const Vec2 head[] = {end + tangent * 0.15f, end + normal * 0.15f - tangent * 0.02f,
                             end - normal * 0.15f - tangent * 0.02f};
        add("icon_restart",
            iconCanvas(n, [&](Vec2 p) { return std::min(ring(p), sdf::polygon(p, head) - 0.02f); }));
    }
    add("icon_next", iconCanvas(n, [](Vec2 p) {
            const Vec2 head[] = {{0.48f, 0.2f}, {0.84f, 0.5f}, {0.48f, 0.8f}};
            return std::min(sdf::capsule(p, {0.18f, 0.5f}, {0.56f, 0.5f}, 0.08f),
                            sdf::polygon(p, head) - 0.035f);
        }));
    add("icon_close", iconCanvas(n, [](Vec2 p) {
            return std::min(sdf::capsule(p, {0.25f, 0.25f}, {0.75f, 0.75f}, 0.085f),
                            sdf::capsule(p, {0.75f, 0.25f}, {0.25f, 0.75f}, 0.085f));
        }));
    // padlock paints onto a canvas and gives no distance, so this can't go through iconCanvas. The
    // shadow is repeated with the same numbers to match the other icons, as it is for the thumb
    // below.
    for (bool open : {false, true}) {
        Canvas shape(n, n);
        padlock(shape, View::unit(float(n)), col::white, open, Vec4(0));
        add(open ? "icon_unlock" : "icon_lock", withShadow(shape, int(0.025f * float(n)), 4, kIconShadow.w));
    }
    {
        Canvas shape(n, n);
        thumbsUp(shape, View::unit(float(n)), col::white, Vec4(0), col::white);
        add("icon_like", withShadow(shape, int(0.025f * float(n)), 4, kIconShadow.w));
    }
    add("icon_check", iconCanvas(n, [](Vec2 p) {
            // Both strokes share the point (0.42, 0.74), and their round ends make the corner.
            return std::min(sdf::capsule(p, {0.2f, 0.52f}, {0.42f, 0.74f}, 0.085f),
                            sdf::capsule(p, {0.42f, 0.74f}, {0.82f, 0.3f}, 0.085f));
        }));
    add("icon_screwdriver", iconCanvas(n, [](Vec2 p) {
            // A diagonal screwdriver: a fat handle at the lower left, the shaft and a flat tip.
            float handle = sdf::capsule(p, {0.2f, 0.8f}, {0.42f, 0.58f}, 0.11f);
            float collar = sdf::capsule(p, {0.44f, 0.56f}, {0.5f, 0.5f}, 0.06f);
            float shaft = sdf::capsule(p, {0.5f, 0.5f}, {0.8f, 0.2f}, 0.035f);
            return std::min(std::min(handle, collar), shaft);
        }));
    // Taking abs of the distance turns the solid into an outline 0.07 wide, centred on its edge.
    // On the edge the value is -0.035, inside the line; at depth 0.1 it is 0.065, outside, so the
    // middle is hollow.
    add("icon_shift_lower", iconCanvas(n, [](Vec2 p) { return std::abs(arrowUp(p)) - 0.035f; }));
    add("icon_shift_upper", iconCanvas(n, [](Vec2 p) { return arrowUp(p); }));
    add("icon_backspace", iconCanvas(n, [](Vec2 p) {
            const Vec2 key[] = {{0.08f, 0.5f}, {0.32f, 0.24f}, {0.9f, 0.24f}, {0.9f, 0.76f}, {0.32f, 0.76f}};
            float x = std::min(sdf::capsule(p, {0.5f, 0.4f}, {0.7f, 0.6f}, 0.035f),
                               sdf::capsule(p, {0.7f, 0.4f}, {0.5f, 0.6f}, 0.035f));
            // The cross is cut out of the key, so whatever lies behind the icon shows through it.
            return sdf::subtract(sdf::polygon(p, key) - 0.03f, x);
        }));
    return out;
}

Pending hand() {
    // A little taller than wide, so that the shadow under the cuff stays on the canvas.
    const int n = 192, height = 206;
    // The centre of the fingertip's round end; the outline reaches 0.075 + line above it.
    constexpr float kTip = 0.13f;
    Canvas c(n, height);
    // One unit is the width, so the canvas runs from 0 to 206 / 192 = 1.073 downwards. Shapes are
    // placed by width units, and the pivot has to be converted to a fraction of the height.
    View v = View::unit(float(n));
    // Index finger up, the others curled, a cuff at the wrist.
    auto palm = [](Vec2 p) {
        float fist = sdf::box(p, {0.56f, 0.62f}, {0.2f, 0.17f}, 0.1f);
        float finger = sdf::capsule(p, {0.42f, kTip}, {0.42f, 0.56f}, 0.075f);
        float thumb = sdf::capsule(p, {0.3f, 0.66f}, {0.4f, 0.52f}, 0.07f);
        // The smooth union fills the creases where the finger and thumb meet the fist; a plain min
        // would leave sharp notches.
        return sdf::smoothUnite(sdf::smoothUnite(fist, finger, 0.03f), thumb, 0.03f);
    };
    // Kept apart from the palm so that it can have its own colour. Its top and the fist's bottom
    // both lie at y = 0.79, so the two fills meet.
    auto cuff = [](Vec2 p) { return sdf::box(p, {0.58f, 0.86f}, {0.16f, 0.07f}, 0.03f); };
    Box all{{0, 0}, {1, float(height) / float(n)}};
    // The outline's width, which the pivot depends on as well: the outline's top is 0.13 - 0.075 -
    // 0.028 = 0.027 units down, about 5.2 of 206 pixels, so the pivot's y is about 0.975.
    float line = 0.028f;
    // The ink goes down first, as the joined shape grown by the line's width. The cuff and palm
    // are then painted over it at their true size, which leaves a rim of ink around them.
    fill(
        c, v, all, [&](Vec2 p) { return std::min(palm(p), cuff(p)) - line; }, col::ink);
    fill(c, v, all, cuff, Linear{{0, 0.8f}, {0, 0.92f}, hex(0x6fb1ff), col::blue});
    fill(c, v, all, palm, Linear{{0.3f, 0.1f}, {0.7f, 0.8f}, col::white, hex(0xdfe6f2)});
    for (int k = 0; k < 3; ++k) {
        // The lines come at y = 0.56, 0.635 and 0.71, within the fist, which runs from 0.45 to
        // 0.79, and mark off the curled fingers.
        float y = 0.56f + 0.075f * float(k);
        fill(
            c, v, all,
            [=](Vec2 p) {
                return sdf::capsule(p, {0.55f, y}, {0.72f, y}, 0.01f);
            },
            col::ink);
    }
    fill(
        c, v, all,
        [](Vec2 p) {
            return sdf::capsule(p, {0.42f, 0.42f}, {0.5f, 0.46f}, 0.008f);
        },
        withAlpha(col::ink, 0.6f));
    // The nail is placed from kTip, so it moves with the fingertip.
    fill(
        c, v, all,
        [](Vec2 p) {
            return sdf::box(p, {0.42f, kTip + 0.01f}, {0.035f, 0.025f}, 0.02f);
        },
        withAlpha(hex(0xffd1dc), 0.9f));
    // The pivot is the top of the fingertip (pivots are measured from the bottom-left).
    return {"hand",
            withShadow(c, int(0.03f * float(n)), 8, 0.3f),
            {0.42f, 1.0f - (kTip - 0.075f - line) * float(n) / float(height)}};
}

// One drawing for the three screws, which differ in their colours and in whether the slot is a
// cross. The layers go from the bottom up: shadow, rim, face, groove, slot.
Pending screwSprite(const char* name, Vec4 light, Vec4 darkTone, Vec4 rim, bool crossSlot) {
    const int n = 96;
    Canvas c(n, n);
    View v = View::unit(float(n));
    Vec2 o(0.5f, 0.5f);
    Box all{{0, 0}, {1, 1}};
    dropShadow(
        c, v, all, [&](Vec2 p) { return sdf::circle(p, o, 0.42f); }, 0.03f, 5.0f, 0.35f);
    fill(
        c, v, all, [&](Vec2 p) { return sdf::circle(p, o, 0.44f); }, rim);
    // The face has radius 0.4 over a rim of 0.44, so a band of 0.04 stays visible. The light's
    // centre is up and left of the middle, which makes the head look domed.
    fill(
        c, v, all, [&](Vec2 p) { return sdf::circle(p, o, 0.4f); },
        Radial{{0.38f, 0.34f}, 0.55f, light, darkTone});
    fill(
        c, v, all, [&](Vec2 p) { return sdf::ring(p, o, 0.33f, 0.01f); }, withAlpha(rim, 0.35f));
    // Upright, so that a cross head never reads as a "close" mark.
    auto slot = [&](Vec2 p) {
        float a = sdf::capsule(p, {0.25f, 0.5f}, {0.75f, 0.5f}, 0.045f);
        if (!crossSlot) return a;
        return std::min(a, sdf::capsule(p, {0.5f, 0.25f}, {0.5f, 0.75f}, 0.045f));
    };
    // Subtracting from p moves the shape right and down. The dark slot painted next covers this
    // copy except for a thin sliver at its lower right, which reads as a lit edge, so the order of
    // the two fills matters.
    fill(
        c, v, all, [&](Vec2 p) { return slot(p - Vec2(0.012f)); }, withAlpha(col::white, 0.6f));
    fill(c, v, all, slot, shade(rim, 0.55f));
    return {name, std::move(c)};
}

std::vector<Pending> stars() {
    const int n = 128;
    std::vector<Pending> out;
    {
        Canvas c(n, n);
        View v = View::unit(float(n));
        shinyStar(c, v, {0.5f, 0.53f}, 0.46f, col::yellow, hex(0xf08a1a));
        out.push_back({"star_filled", withShadow(c, int(0.025f * float(n)), 5, 0.3f)});
    }
    {
        Canvas c(n, n);
        View v = View::unit(float(n));
        // Both fills below use this one star. The dark one grows it by 0.035 for an outline.
        Star s = star({0.5f, 0.53f}, 0.42f, 0.215f, 5, 0.035f);
        // The area to paint has to grow with the shape: the outline reaches 0.035 past the star,
        // so the star's own box would clip it. Growing the box by 0.04 covers that with a little
        // to spare.
        fill(
            c, v, s.box().grown(0.04f), [&](Vec2 p) { return s(p) - 0.035f; }, withAlpha(col::ink, 0.4f));
        fill(c, v, s.box(), s, Linear{{0, 0.1f}, {0, 0.9f}, hex(0x5a6391, 0.55f), hex(0x2d3561, 0.55f)});
        out.push_back({"star_empty", std::move(c)});
    }
    return out;
}

std::vector<Pending> badges() {
    const int n = 128;
    std::vector<Pending> out;
    {
        Canvas c(n, n);
        View v = View::unit(float(n));
        Vec2 o(0.5f);
        dropShadow(
            c, v, Box{{0, 0}, {1, 1}}, [&](Vec2 p) { return sdf::circle(p, o, 0.44f); }, 0.025f, 5.0f, 0.3f);
        fill(
            c, v, Box{{0, 0}, {1, 1}}, [&](Vec2 p) { return sdf::circle(p, o, 0.46f); }, hex(0xd9641a));
        fill(
            c, v, Box{{0, 0}, {1, 1}}, [&](Vec2 p) { return sdf::circle(p, o, 0.41f); },
            Linear{{0, 0.1f}, {0, 0.9f}, hex(0xffc64d), col::orange});
        // A view made by hand, with its origin and scale in pixels: the padlock's unit square
        // starts at 25.6 and is 76.8 wide. The side margins are equal (0.2 + 0.6 + 0.2 = 1), and
        // 0.18 at the top sets it a little high.
        padlock(c, {{0.2f * float(n), 0.18f * float(n)}, 0.6f * float(n)}, col::white, false, hex(0xe8781f));
        out.push_back({"padlock_badge", std::move(c)});
    }
    {
        Canvas c(n, n);
        View v = View::unit(float(n));
        fill(
            c, v, Box{{0, 0}, {1, 1}},
            [](Vec2 p) {
                return sdf::box(p, {0.5f, 0.5f}, {0.48f, 0.48f}, 0.16f);
            },
            withAlpha(col::ink, 0.6f));
        // Half the canvas wide with a quarter free on either side, so smaller than the lock on the
        // badge.
        padlock(c, {{0.25f * float(n), 0.22f * float(n)}, 0.5f * float(n)}, col::white, false, Vec4(0));
        out.push_back({"lock_overlay", std::move(c)});
    }
    return out;
}

// The house-ad symbols, white on the icon.
float adSymbol(int k, Vec2 p) {
    // The case numbers are the indices into the tables in houseAds. Index 14 has no case of its
    // own and lands in default, as would any number past the end.
    switch (k) {
        case 0: {  // drop
            // The two lower corners lie 0.199 from the circle's centre, all but on its radius of
            // 0.2, so the sides run into the round part without a step.
            const Vec2 tip[] = {{0.31f, 0.54f}, {0.5f, 0.18f}, {0.69f, 0.54f}};
            return sdf::smoothUnite(sdf::circle(p, {0.5f, 0.6f}, 0.2f), sdf::polygon(p, tip), 0.03f);
        }
        case 1: {  // car
            float body = sdf::box(p, {0.5f, 0.56f}, {0.32f, 0.1f}, 0.07f);
            body = std::min(body, sdf::box(p, {0.47f, 0.42f}, {0.17f, 0.1f}, 0.08f));
            body = sdf::subtract(body, sdf::box(p, {0.47f, 0.43f}, {0.11f, 0.045f}, 0.03f));
            // The wheel arches are cut at 0.11 and the wheels put back at 0.08, which leaves a
            // ring of 0.03 clear around each. In the other order the cut would take the wheels
            // away.
            for (float x : {0.32f, 0.68f}) body = sdf::subtract(body, sdf::circle(p, {x, 0.67f}, 0.11f));
            for (float x : {0.32f, 0.68f}) body = std::min(body, sdf::circle(p, {x, 0.67f}, 0.08f));
            return body;
        }
        case 2: {  // gem
            const Vec2 gem[] = {
                {0.32f, 0.28f}, {0.68f, 0.28f}, {0.84f, 0.44f}, {0.5f, 0.82f}, {0.16f, 0.44f}};
            float d = sdf::polygon(p, gem) - 0.02f;
            d = sdf::subtract(d, sdf::capsule(p, {0.12f, 0.44f}, {0.88f, 0.44f}, 0.015f));
            d = sdf::subtract(d, sdf::capsule(p, {0.5f, 0.84f}, {0.38f, 0.44f}, 0.015f));
            return sdf::subtract(d, sdf::capsule(p, {0.5f, 0.84f}, {0.62f, 0.44f}, 0.015f));
        }
        case 3: {  // flower
            // Starts far larger than distances on the canvas, so the first petal replaces it.
            float d = 1e9f;
            for (int i = 0; i < 5; ++i) {
                // Petals stand 72 degrees apart. Taking off pi/2 puts the first one straight up,
                // at (0.5, 0.32).
                float a = float(i) * 2.0f * fb::kPi / 5.0f - fb::kPi / 2;
                d = std::min(d, sdf::circle(p, Vec2(0.5f) + 0.18f * Vec2(std::cos(a), std::sin(a)), 0.13f));
            }
            return sdf::subtract(d, sdf::ring(p, {0.5f, 0.5f}, 0.09f, 0.02f));
        }
        case 4: {  // puzzle piece
            float d = sdf::box(p, {0.48f, 0.56f}, {0.2f, 0.2f}, 0.04f);
            // Knobs are added on the top and right sides, and a socket is cut from the left one.
            // The cut comes last so that nothing fills it again.
            d = std::min(d, sdf::circle(p, {0.48f, 0.32f}, 0.09f));
            d = std::min(d, sdf::circle(p, {0.72f, 0.56f}, 0.09f));
            return sdf::subtract(d, sdf::circle(p, {0.26f, 0.56f}, 0.08f));
        }
        case 5: {  // crown
            const Vec2 crown[] = {{0.2f, 0.72f}, {0.16f, 0.34f}, {0.35f, 0.5f}, {0.5f, 0.26f},
                                  {0.65f, 0.5f}, {0.84f, 0.34f}, {0.8f, 0.72f}};
            return sdf::polygon(p, crown) - 0.025f;
        }
        case 6: {  // fish
            float body = ellipse(p - Vec2(0.44f, 0.5f), {0.26f, 0.17f});
            // The tail's point is at x = 0.62, inside the body, which ends at 0.7, so the two
            // join.
            const Vec2 tail[] = {{0.62f, 0.5f}, {0.86f, 0.32f}, {0.86f, 0.68f}};
            return sdf::subtract(std::min(body, sdf::polygon(p, tail) - 0.02f),
                                 sdf::circle(p, {0.32f, 0.46f}, 0.035f));
        }
        case 7: {  // bolt
            const Vec2 bolt[] = {{0.58f, 0.14f}, {0.28f, 0.56f}, {0.47f, 0.56f},
                                 {0.4f, 0.88f},  {0.72f, 0.44f}, {0.53f, 0.44f}};
            return sdf::polygon(p, bolt) - 0.02f;
        }
        case 8: {  // moon and a star
            // A disc with a second disc taken out of its upper right leaves the crescent, and the
            // star sits in that bite.
            float moon =
                sdf::subtract(sdf::circle(p, {0.46f, 0.54f}, 0.28f), sdf::circle(p, {0.6f, 0.42f}, 0.24f));
            static const Star twinkle = star({0.72f, 0.28f}, 0.1f, 0.045f, 4);
            return std::min(moon, twinkle(p));
        }
        case 9: {  // paw
            float d = sdf::smoothUnite(sdf::circle(p, {0.5f, 0.64f}, 0.14f),
                                       sdf::box(p, {0.5f, 0.71f}, {0.17f, 0.06f}, 0.06f), 0.04f);
            for (Vec2 t : {Vec2(0.27f, 0.45f), Vec2(0.4f, 0.3f), Vec2(0.6f, 0.3f), Vec2(0.73f, 0.45f)})
                d = std::min(d, sdf::circle(p, t, 0.075f));
            return d;
        }
        case 10: {  // planet
            static const sdf::Rotation tilt({0.5f, 0.5f}, -0.4f);
            // The ring is measured in the tilted frame, while the ball, being round, needs no
            // turning.
            float ring = sdf::ellipseRing(tilt(p) - Vec2(0.5f), 0.33f, 3.0f, 0.035f);
            float ball = sdf::circle(p, {0.5f, 0.5f}, 0.19f);
            // ball - 0.03 is the ball grown to radius 0.22. Cutting that from the ring before
            // adding the real ball leaves a clear gap of 0.03 between them, which keeps the two
            // apart in a single colour.
            return std::min(sdf::subtract(ring, ball - 0.03f), ball);
        }
        case 11:  // heart
            return sdf::heart(p, {0.5f, 0.52f}, 0.3f);
        case 12:  // note
            // Scaling p by 1.25 about the centre draws the note at 0.8 of its size: a point at x =
            // 0.9 reads the shape at 1.0. Dividing the result by 1.25 turns it back into canvas
            // units, so the edge stays as soft as on the other symbols.
            return noteShape((p - Vec2(0.5f)) * 1.25f + Vec2(0.5f)) / 1.25f;
        case 13: {  // leaf
            static const sdf::Rotation tilt({0.5f, 0.5f}, 0.785f);
            Vec2 q = tilt(p);
            // max keeps what lies in both circles. Their centres are 0.56 apart with radius 0.4,
            // so the overlap is a lens 0.24 thick and about 0.57 long.
            float leaf = std::max(sdf::circle(q, {0.5f, 0.78f}, 0.4f), sdf::circle(q, {0.5f, 0.22f}, 0.4f));
            // The vein is given in p, not q: its ends already lie on the canvas diagonal along
            // which the turned leaf points.
            return sdf::subtract(leaf, sdf::capsule(p, {0.3f, 0.7f}, {0.66f, 0.34f}, 0.015f));
        }
        default: {  // die
            float d = sdf::box(p, {0.5f, 0.5f}, {0.26f, 0.26f}, 0.08f);
            // The pips are holes, so the tile's colour shows through the white die.
            for (Vec2 dot : {Vec2(0.38f, 0.38f), Vec2(0.62f, 0.38f), Vec2(0.5f, 0.5f), Vec2(0.38f, 0.62f),
                             Vec2(0.62f, 0.62f)})
                d = sdf::subtract(d, sdf::circle(p, dot, 0.045f));
            return d;
        }
    }
}

std::vector<Pending> houseAds() {
    // The three tables and the cases in adSymbol go by the same index. Adding or moving an ad
    // means changing all four, along with the 15 in the loop.
    static const char* themes[15] = {"drop", "car", "gem",    "flower", "puzzle", "crown", "fish", "bolt",
                                     "moon", "paw", "planet", "heart",  "note",   "leaf",  "dice"};
    static const uint32_t tops[15] = {0x6fd3ff, 0xff8a65, 0x5ef2d5, 0x8be06c, 0xc59bff,
                                      0xffd86b, 0x64c8ff, 0xffe066, 0x7d8bff, 0xffa3c7,
                                      0xb08cff, 0xff7a8a, 0xff9ae0, 0x9be15d, 0xffb25c};
    static const uint32_t bottoms[15] = {0x2f7bff, 0xf0435a, 0x1aa3a3, 0x2f9e57, 0x7b4fe0,
                                         0xff8a3d, 0x2e6bd9, 0xff9a1f, 0x3b3f9e, 0xe0487f,
                                         0x5a33b8, 0xd6224f, 0xb53fd6, 0x2c9c6a, 0xe05a2a};
    const int n = 128;
    std::vector<Pending> out;
    for (int k = 0; k < 15; ++k) {
        Canvas c(n, n);
        View v = View::unit(float(n));
        Box all{{0, 0}, {1, 1}};
        auto tile = [](Vec2 p) { return sdf::box(p, {0.5f, 0.5f}, {0.46f, 0.46f}, 0.22f); };
        Linear ramp{{0.2f, 0.05f}, {0.8f, 0.95f}, hex(tops[k]), hex(bottoms[k])};
        // The upper part is a little lighter, like a gloss.
        fill(c, v, all, tile, [&](Vec2 p) { return p.y < 0.42f ? lighten(ramp(p), 0.12f) : ramp(p); });
        // The symbol gets a canvas of its own so that its shadow follows the symbol's outline;
        // taken from the finished tile it would follow the tile's.
        Canvas symbol(n, n);
        fill(
            symbol, v, Box{{0.1f, 0.1f}, {0.9f, 0.9f}}, [k](Vec2 p) { return adSymbol(k, p); }, col::white);
        c.composite(withShadow(symbol, int(0.02f * float(n)), 4, 0.25f), 0, 0);
        // finishSprites finds the ads by "Ad_" and sorts them by the number in front, so names
        // have to keep this form, as in "0Ad_drop" or "10Ad_planet".
        out.push_back({std::to_string(k) + "Ad_" + themes[k], std::move(c)});
    }
    return out;
}

std::vector<Pending> panels() {
    std::vector<Pending> out;
    {
        const int n = 96;
        Canvas c(n, n);
        fill(
            c, View::unit(float(n)), Box{{0, 0}, {1, 1}},
            [](Vec2 p) {
                return sdf::box(p, {0.5f, 0.5f}, {0.5f, 0.5f}, 1.0f / 3.0f);
            },
            col::white);
        // The corner radius is 96 / 3 = 32 pixels, so insets of 36 hold the whole curve and leave
        // 96 - 72 = 24 pixels in the middle to stretch. An inset under 32 would stretch part of
        // the curve.
        out.push_back({"panel", std::move(c), {0.5f, 0.5f}, {36, 36, 36, 36}});
    }
    {
        const int n = 128;
        Canvas c(n, n);
        View v = View::unit(float(n));
        // The body stops 0.125 * 128 = 16 pixels short of the canvas edge to leave room for the
        // shadow. Its corners end 16 + 28.2 = 44.2 pixels in, inside the insets of 48.
        auto body = [](Vec2 p) { return sdf::box(p, {0.5f, 0.5f}, {0.375f, 0.375f}, 0.22f); };
        dropShadow(c, v, Box{{0, 0}, {1, 1}}, body, 0.05f, 14.0f, 0.35f);
        fill(c, v, Box{{0, 0}, {1, 1}}, body, col::white);
        out.push_back({"panel_shadowed", std::move(c), {0.5f, 0.5f}, {48, 48, 48, 52}});
    }
    {
        const int n = 128;
        Canvas c(n, n);
        View v = View::unit(float(n));
        // The lip is the face moved down by 0.06. With the face painted over it, a strip of about
        // 7.7 pixels shows along the bottom and gives the button its thickness.
        auto lip = [](Vec2 p) { return sdf::box(p, {0.5f, 0.53f}, {0.48f, 0.44f}, 0.28f); };
        auto face = [](Vec2 p) { return sdf::box(p, {0.5f, 0.47f}, {0.48f, 0.44f}, 0.28f); };
        fill(c, v, Box{{0, 0}, {1, 1}}, lip, hex(0xb9c0cc));
        fill(c, v, Box{{0, 0}, {1, 1}}, face, Linear{{0, 0.05f}, {0, 0.9f}, col::white, hex(0xe9edf3)});
        fill(
            c, v, Box{{0, 0}, {1, 1}},
            [](Vec2 p) {
                return sdf::capsule(p, {0.28f, 0.16f}, {0.72f, 0.16f}, 0.03f);
            },
            withAlpha(col::white, 0.8f));
        // The side curves end 2.6 + 35.8 = 38.4 pixels in, within 44. The face's lower curves
        // start about 47 pixels above the bottom edge because the face sits higher than the lip,
        // so that side needs more than 44.
        out.push_back({"button", std::move(c), {0.5f, 0.5f}, {44, 44, 44, 52}});
    }
    {
        const int w = 128, h = 48;
        Canvas c(w, h);
        View v = View::unit(float(w));
        // Half the height in units of the width: 0.5 * 48 / 128 = 0.1875. The canvas therefore
        // ends at y = 2 * hy = 0.375.
        float hy = 0.5f * float(h) / float(w);
        // The corner radius equals the half height, which makes the ends full half circles.
        auto bar = [=](Vec2 p) { return sdf::box(p, {0.5f, hy}, {0.5f - 0.01f, hy - 0.01f}, hy - 0.01f); };
        fill(c, v, Box{{0, 0}, {1, 2 * hy}}, bar, withAlpha(col::ink, 0.3f));
        // The bar minus itself moved down by 0.03 leaves a sliver of about 4 pixels under the top
        // edge, an inner shadow that makes the track look sunken.
        fill(
            c, v, Box{{0, 0}, {1, 2 * hy}},
            [&](Vec2 p) { return std::max(bar(p), -bar(p - Vec2(0, 0.03f))); }, withAlpha(col::ink, 0.3f),
            4.0f);
        // The round ends finish exactly 24 pixels in (0.1875 * 128). Two insets of 24 use up the
        // whole height of 48, so the bar stretches along its length, where 80 pixels remain
        // between them.
        out.push_back({"progress_back", std::move(c), {0.5f, 0.5f}, {24, 24, 24, 24}});
    }
    {
        const int w = 128, h = 48;
        Canvas c(w, h);
        View v = View::unit(float(w));
        float hy = 0.5f * float(h) / float(w);
        // Five pixels in from the canvas edge, against about 1.3 for the track. Shown at the same
        // size, the fill leaves a rim of the track visible around it, and its ends still finish at
        // 24 pixels.
        float inset = 5.0f / float(w);
        auto bar = [=](Vec2 p) { return sdf::box(p, {0.5f, hy}, {0.5f - inset, hy - inset}, hy - inset); };
        fill(c, v, Box{{0, 0}, {1, 2 * hy}}, bar, Linear{{0, 0}, {0, 2 * hy}, hex(0xc6f06a), hex(0x3fb950)});
        fill(
            c, v, Box{{0, 0}, {1, 2 * hy}},
            [=](Vec2 p) {
                // The gloss starts and ends at hy from the sides, where the round ends meet the
                // straight part, so the nine-slice stretches it along with the middle.
                return sdf::capsule(p, {hy, hy * 0.6f}, {1 - hy, hy * 0.6f}, hy * 0.2f);
            },
            withAlpha(col::white, 0.45f));
        out.push_back({"progress_fill", std::move(c), {0.5f, 0.5f}, {24, 24, 24, 24}});
    }
    return out;
}

Pending ribbon() {
    const int w = 512, h = 160;
    Canvas c(w, h);
    View v = View::unit(float(w));
    // The band arches up in the middle; its ends fold back behind it into notched tails.
    auto arch = [](float x) { return 0.13f + 0.16f * (x - 0.5f) * (x - 0.5f); };
    // The derivative of arch, which has to be changed along with it.
    auto archSlope = [](float x) { return 0.32f * (x - 0.5f); };
    float half = 0.07f;
    auto band = [&](Vec2 p) {
        // The height above or below the arch overstates the distance where the band slopes.
        // Dividing by sqrt(1 + slope^2) corrects for this to first order, so the edge keeps an
        // even width and softness along the curve.
        float d = (std::abs(p.y - arch(p.x)) - half) / std::sqrt(1.0f + archSlope(p.x) * archSlope(p.x));
        return std::max(d, std::abs(p.x - 0.5f) - 0.37f);
    };
    Box all{{0, 0}, {1, 0.3125f}};
    // Tails and folds are painted before the band, which then covers their inner ends.
    for (float side : {-1.0f, 1.0f}) {
        // x0 is the tail's hidden inner end, 0.3 from the middle where the band reaches 0.37; x1
        // is the outer end; xn, drawn back by 0.05, is the bottom of the notch.
        float x0 = 0.5f + side * 0.3f, x1 = 0.5f + side * 0.49f, xn = 0.5f + side * 0.44f;
        float y = arch(x0) + 0.06f;
        float th = half * 0.85f;
        const Vec2 tail[] = {{x0, y - th}, {x1, y - th}, {xn, y}, {x1, y + th}, {x0, y + th}};
        fill(
            c, v, all, [&](Vec2 p) { return sdf::polygon(p, tail) - 0.004f; }, hex(0xc42a47));
        fill(
            c, v, all, [&](Vec2 p) { return sdf::polygon(p, tail); }, hex(0xe0405e));
        float xe = 0.5f + side * 0.37f;
        // A dark triangle from the band's lower corner down to the tail's lower edge and 0.07 back
        // towards the middle. It reads as the ribbon's back side where it turns under.
        const Vec2 fold[] = {{xe, arch(xe) + half}, {xe, y + th}, {xe - side * 0.07f, y + th}};
        fill(
            c, v, all, [&](Vec2 p) { return sdf::polygon(p, fold); }, hex(0x8f1d35));
    }
    fill(
        c, v, all, [&](Vec2 p) { return band(p) - 0.004f; }, hex(0xc42a47));
    fill(c, v, all, band, [&](Vec2 p) {
        // Runs from 0 at the band's upper edge to 1 at its lower one, measured from the arch, so
        // the gradient bends with the band.
        float t = fb::clamp01((p.y - arch(p.x) + half) / (2 * half));
        return mix(hex(0xff7a93), hex(0xe8405f), t);
    });
    // A stitched line along each edge.
    for (float edge : {-0.72f, 0.72f})
        fill(
            c, v, all,
            [&](Vec2 p) {
                // The stitches follow the arch at 0.72 of the half width, about 0.05 from the
                // middle line.
                float line = std::abs(p.y - (arch(p.x) + edge * half)) - 0.003f;
                // Sixty dashes to the width, 8.5 pixels each: a point is in a dash while its
                // fraction is within 0.3 of one half, so 60 percent is drawn. fmod keeps the sign
                // of its argument, and the added 10 holds it positive for x a little below 0.
                float dash = std::abs(std::fmod(p.x * 60.0f + 10.0f, 1.0f) - 0.5f) - 0.3f;
                // dash counts in periods, so it is divided by 60 to compare with the other
                // distances in canvas units. The stitching stops at 0.35, just short of the band's
                // end at 0.37.
                return std::max(std::max(line, dash / 60.0f), std::abs(p.x - 0.5f) - 0.35f);
            },
            withAlpha(col::white, 0.6f));
    return {"ribbon", std::move(c)};
}

// The sunburst: white rays from the centre, fading in just off the centre and out towards the rim.
constexpr int kSunburstSize = 256;
constexpr int kSunburstRays = 14;
// At 0.24 a ray covers 0.48 of its sector, about 12.3 of 25.7 degrees, and the gap takes the rest.
constexpr float kSunburstRayHalf = 0.24f;  // half a ray's angle, in sectors

// The rays' alpha at `rim`: the distance from the centre over the radius (1 at the rim).
float sunburstAlpha(float rim) {
    // Zero at the centre and, through the clamp, at the rim and beyond. Halfway out it is 0.85 *
    // 0.5^1.3, about 0.35. The texture and the triangles both take their alpha from here, which
    // keeps them alike.
    return 0.85f * std::pow(fb::clamp01(1.0f - rim), 1.3f) * smoothstep(0.0f, 0.15f, rim);
}

Pending sunburst() {
    const int n = kSunburstSize;
    Canvas c(n, n);
    View v = View::unit(float(n));
    fill(
        c, v, Box{{0, 0}, {1, 1}},
        [](Vec2 p) {
            Vec2 q = p - Vec2(0.5f);
            float r = glm::length(q);
            float sector = 2.0f * fb::kPi / float(kSunburstRays);
            float a = std::atan2(q.y, q.x) / sector;
            // The angle from the middle of the nearest ray, since rays are centred on half
            // sectors; floor makes this work for atan2's negative angles too. At 45 degrees a is
            // 1.75, so the point is 0.25 of a sector off the middle, just past the ray's 0.24 and
            // in the gap.
            float m = (a - std::floor(a) - 0.5f) * sector;
            // Angles times r are arc lengths, close to true distances for such narrow rays, so the
            // edge is equally soft from the centre outwards. The second term cuts the rays off at
            // the rim.
            return std::max(std::abs(m) * r - sector * kSunburstRayHalf * r, r - 0.5f);
        },
        [](Vec2 p) { return withAlpha(col::white, sunburstAlpha(glm::length(p - Vec2(0.5f)) * 2.0f)); });
    return {"sunburst", std::move(c)};
}

// Where the rays' strips are cut, from the centre (0) to the rim (1): each ring as far from the last
// as keeps the alpha drawn between them (linear from ring to ring) within `tolerance` of the
// curve, so the rings are close where the fade-in bends and far apart along the gentle fade-out.
// Every ring costs the rasteriser a row of blocks shaded twice (once by each side), ray by ray.
std::vector<float> sunburstRings(float tolerance) {
    std::vector<float> rings{0.0f};
    constexpr float kStep = 0.001f;
    constexpr int kProbes = 50;
    while (rings.back() < 1.0f) {
        const float from = rings.back(), a0 = sunburstAlpha(from);
        // Each ring moves out by at least one step, even where the tolerance can't be met, so the
        // outer loop comes to an end. The min makes the last ring exactly 1.
        float reach = std::min(1.0f, from + kStep);
        // The extra half step allows for the rounding that adds up in `to`; without it the last
        // step could miss the rim.
        for (float to = reach + kStep; to <= 1.0f + kStep * 0.5f; to += kStep) {
            const float end = std::min(to, 1.0f), a1 = sunburstAlpha(end);
            bool close = true;
            for (int i = 1; i < kProbes && close; ++i) {
                const float t = float(i) / float(kProbes);
                // Compares the straight line between the two rings' alphas with the curve at 49
                // points in between, and the loop leaves off at the first one that is too far out.
                close = std::abs(a0 + (a1 - a0) * t - sunburstAlpha(from + (end - from) * t)) <= tolerance;
            }
            // The search is greedy: it takes the last distance that passed before the first
            // failure.
            if (!close) break;
            reach = end;
        }
        rings.push_back(reach);
    }
    return rings;
}

// The same rays as triangles (see fb::SpriteShape), so that only their pixels are drawn. Each ray
// is a strip from the centre to the rim cut at rings (`sunburstRings`: the alpha drawn stays
// within 0.003 of the curve, a quarter of a level where it shows most). A fringe along each
// edge takes the alpha down to nothing over three quarters of a texel either side, as the texture's edge
// (one texel of coverage, magnified through linear filtering) does; near the centre, where rays and
// gaps are narrower than that, the fringe shrinks with them.
std::shared_ptr<fb::SpriteShape> sunburstShape() {
    auto shape = std::make_shared<fb::SpriteShape>();
    const float sector = 2.0f * fb::kPi / float(kSunburstRays);
    // Half a gap's angle: 0.5 - 0.24 = 0.26 of a sector. It limits how far the fringe may reach
    // into the gap.
    const float half = sector * kSunburstRayHalf, gapHalf = sector * 0.5f - half;
    const float fringe = 0.75f / float(kSunburstSize);
    const std::vector<float> rims = sunburstRings(0.003f);
    const Vec2 centre(0.5f);
    for (int k = 0; k < kSunburstRays; ++k) {
        const float mid = (float(k) + 0.5f) * sector;
        for (float rim : rims) {
            const float r = rim * 0.5f;
            // Across the ray: outer fringe, the two edges, outer fringe; canvas rows run down, the
            // shape's points up.
            for (int side : {-1, 1}) {
                const float edge = mid + float(side) * half;
                const Vec2 along(std::cos(edge), std::sin(edge));
                // Perpendicular to the ray's edge and pointing away from the ray; multiplying by
                // side mirrors it for the other edge.
                const Vec2 out = Vec2(-along.y, along.x) * float(side);
                const Vec2 at = centre + along * r;
                // r * sin(half) is the distance from the edge to the ray's middle line, so the
                // inner points of the two sides can meet but never cross. Below r of about 0.027,
                // or 7 texels, this limit takes over from the fringe, and at r = 0 the ring's four
                // points all fall on the centre.
                const Vec2 inner = at - out * std::min(fringe, r * std::sin(half));
                const Vec2 outer = at + out * std::min(fringe, r * std::sin(gapHalf));
                // Puts the points in order of growing angle across both sides: outer, inner,
                // inner, outer. The index sums below rely on these places 0 to 3 within each ring.
                const Vec2 pair[2] = {side < 0 ? outer : inner, side < 0 ? inner : outer};
                for (int i = 0; i < 2; ++i) {
                    const Vec2 p = pair[i];
                    // True for the two inner points, the second of the first side and the first of
                    // the second. The outer ones get alpha 0, which makes the fringe fade.
                    const bool covered = (side < 0) == (i == 1);
                    shape->points.push_back({p.x, 1.0f - p.y});
                    // Taken from the point's own distance, because the step sideways along `out`
                    // moves it slightly off the ring's radius.
                    const float a = covered ? sunburstAlpha(glm::length(p - centre) * 2.0f) : 0.0f;
                    shape->colors.push_back(fb::Color(1, 1, 1, a));
                }
            }
        }
        // Three bands across the strip (fringe, ray, fringe) between each ring and the next.
        const auto first = uint16_t(size_t(k) * rims.size() * 4);
        for (size_t j = 0; j + 1 < rims.size(); ++j)
            for (uint16_t q = 0; q < 3; ++q) {
                // a and b are neighbours on ring j; d and c are the same two on ring j + 1, four
                // points further on. Indices have 16 bits: with 56 points a ring and 112 more for
                // the rim band, up to 1168 rings fit, and the step of 0.001 allows about a
                // thousand.
                const auto a = uint16_t(first + j * 4 + q), b = uint16_t(a + 1), c = uint16_t(a + 5),
                           d = uint16_t(a + 4);
                shape->indices.insert(shape->indices.end(), {a, b, c, a, c, d});
            }
    }
    // The fill: clear strips over the gaps between the rays (from each ray's outer fringe to the
    // next one's), then a clear band from the rim out to `kReach`, so that the shape can stand in
    // for the sky below it as well (see fb::SpriteShape::fillFrom).
    constexpr float kReach = 1.0f;
    // Marks where the rays' indices end, so it has to be taken after the last ray and before the
    // first fill triangle is added.
    shape->fillFrom = shape->indices.size();
    const size_t perRay = rims.size() * 4;
    for (size_t k = 0; k < size_t(kSunburstRays); ++k) {
        // Wraps round, so the last ray's gap closes against the first ray.
        const size_t next = (k + 1) % size_t(kSunburstRays);
        for (size_t j = 0; j + 1 < rims.size(); ++j) {
            // Place 3 is this ray's outer fringe point and place 0 the next ray's. Both have alpha
            // 0, so the triangles between them draw clear.
            const auto a = uint16_t(k * perRay + j * 4 + 3), b = uint16_t(next * perRay + j * 4),
                       c = uint16_t(b + 4), d = uint16_t(a + 4);
            shape->indices.insert(shape->indices.end(), {a, b, c, a, c, d});
        }
    }
    // Around the rim: its points in turn, each with one straight out from the centre at the reach.
    const auto rimFirst = uint16_t(shape->points.size());
    std::vector<Vec2> around;
    for (size_t k = 0; k < size_t(kSunburstRays); ++k)
        for (size_t i = 0; i < 4; ++i) {
            const Vec2 rim = shape->points[k * perRay + (rims.size() - 1) * 4 + i];
            // The last ring lies half a unit from the centre, so normalize never gets a zero
            // vector. The points' y is already flipped, which doesn't matter here because the
            // centre at 0.5 stays where it is.
            const Vec2 out = centre + glm::normalize(rim - centre) * kReach;
            around.push_back(out);
            // Rim and outer points go in as pairs, the rim one first. That is why the indices
            // below are rimFirst + 2 * i, with + 1 for the outer point.
            shape->points.push_back(rim);
            shape->colors.push_back(fb::Color(1, 1, 1, 0));
            shape->points.push_back(out);
            shape->colors.push_back(fb::Color(1, 1, 1, 0));
        }
    const auto count = uint16_t(around.size());
    // Starts at the outer points' distance and is lowered below to the nearest edge between them,
    // since straight edges cut inside the circle.
    shape->solidRadius = kReach;
    for (uint16_t i = 0; i < count; ++i) {
        const uint16_t j = uint16_t((i + 1) % count);
        const auto a = uint16_t(rimFirst + 2 * i), b = uint16_t(rimFirst + 2 * j);
        shape->indices.insert(shape->indices.end(),
                              {a, b, uint16_t(b + 1), a, uint16_t(b + 1), uint16_t(a + 1)});
        // The disc the outer ring holds: as far as its nearest edge.
        const Vec2 p = around[i], q = around[j], e = q - p;
        // The place on the edge nearest the centre, held between its two ends. The widest edge
        // spans about 0.22 radians, so the radius comes out near cos(0.11) = 0.994.
        const float t = fb::clamp01(glm::dot(centre - p, e) / glm::dot(e, e));
        shape->solidRadius = std::min(shape->solidRadius, glm::length(p + e * t - centre));
    }
    return shape;
}

std::vector<Pending> keys() {
    std::vector<Pending> out;
    {
        const int n = 160;
        Canvas c(n, n);
        View v = View::unit(float(n));
        Vec2 o(0.5f);
        dropShadow(
            c, v, Box{{0, 0}, {1, 1}}, [&](Vec2 p) { return sdf::circle(p, o, 0.44f); }, 0.025f, 6.0f, 0.25f);
        fill(
            c, v, Box{{0, 0}, {1, 1}}, [&](Vec2 p) { return sdf::circle(p, o, 0.46f); }, hex(0xd3d9e4));
        fill(
            c, v, Box{{0, 0}, {1, 1}}, [&](Vec2 p) { return sdf::circle(p, o, 0.43f); },
            Linear{{0, 0.1f}, {0, 0.9f}, col::white, hex(0xeef1f6)});
        out.push_back({"keypad_button", std::move(c)});
    }
    {
        const int n = 48;
        Canvas c(n, n);
        fill(
            c, View::unit(float(n)), Box{{0, 0}, {1, 1}},
            [](Vec2 p) {
                // The ring's outer edge is at 0.34 + 0.07 = 0.41, the radius of the filled dot
                // below, so a place in the passcode doesn't change size when it fills.
                return sdf::ring(p, {0.5f, 0.5f}, 0.34f, 0.07f);
            },
            col::white);
        out.push_back({"passcode_empty", std::move(c)});
    }
    {
        const int n = 48;
        Canvas c(n, n);
        fill(
            c, View::unit(float(n)), Box{{0, 0}, {1, 1}},
            [](Vec2 p) {
                return sdf::circle(p, {0.5f, 0.5f}, 0.41f);
            },
            col::white);
        out.push_back({"passcode_filled", std::move(c)});
    }
    {
        const int n = 64;
        Canvas c(n, n);
        View v = View::unit(float(n));
        Vec2 o(0.5f);
        fill(
            c, v, Box{{0, 0}, {1, 1}}, [&](Vec2 p) { return sdf::circle(p, o, 0.45f); },
            withAlpha(col::white, 0.1f));
        fill(
            c, v, Box{{0, 0}, {1, 1}}, [&](Vec2 p) { return sdf::ring(p, o, 0.43f, 0.025f); },
            [&](Vec2 p) {
                // sin(2a) goes through two full waves in one turn, so the rim passes from pink to
                // blue and back twice, with no seam where atan2 jumps.
                float a = std::atan2(p.y - 0.5f, p.x - 0.5f);
                return withAlpha(mix(hex(0xff9fe0), hex(0x8fe8ff), 0.5f + 0.5f * std::sin(2.0f * a)), 0.75f);
            });
        // Starts at 198 degrees and sweeps about 29 more, which with y down puts the highlight at
        // the upper left.
        fill(c, v, Box{{0, 0}, {1, 1}}, sdf::Arc({0.5f, 0.5f}, 0.32f, 0.035f, fb::kPi * 1.1f, 0.5f),
             withAlpha(col::white, 0.85f));
        out.push_back({"bubble", std::move(c)});
    }
    return out;
}

SpriteRef makeSprite(const fb::TextureRef& tex, std::string name, int x, int y, int w, int h,
                     Vec2 pivot = {0.5f, 0.5f}) {
    // The rectangle is in the texture's pixels. Sprites cut from one texture share the same
    // reference to it.
    auto s = std::make_shared<fb::Sprite>();
    s->name = std::move(name);
    s->texture = tex;
    s->x = x;
    s->y = y;
    s->width = w;
    s->height = h;
    s->pivot = pivot;
    return s;
}

SpriteRef whole(const fb::TextureRef& tex, std::string name = {}) {
    // An empty name falls back to the texture's own, so tex must not be null.
    return makeSprite(tex, name.empty() ? tex->name : std::move(name), 0, 0, tex->width, tex->height);
}

// A job's pictures are encoded as soon as each is drawn, so its float canvas goes straight back to
// the pool.
EncodedSprite encode(Pending p) {
    // The encoded block is two pixels larger each way than the canvas, for its border.
    // finishSprites takes these off again, so the two have to change together.
    return {std::move(p.name), p.canvas.toTexture({}, false, true, 1), p.pivot, p.border};
}

void addAll(SpriteBatch& batch, std::vector<Pending> more) {
    for (auto& p : more) batch.push_back(encode(std::move(p)));
}

}  // namespace

void addSpriteJobs(std::vector<SpriteBatch>& batches, Jobs& jobs) {
    // Sized before the jobs are made and not again while they run: each job holds a reference to
    // the vector and writes to its own element, so they can run side by side without a lock. The
    // vector has to outlive them.
    batches.resize(4);
    jobs.push_back([&batches] { addAll(batches[0], icons()); });
    jobs.push_back([&batches] { addAll(batches[1], houseAds()); });
    // Fixed slots also keep the order of the sprites independent of which job finishes first.
    jobs.push_back([&batches] {
        SpriteBatch& b = batches[2];
        b.push_back(encode(hand()));
        b.push_back(encode(screwSprite("screw_cross", hex(0xf4f6fa), hex(0x9aa3b5), hex(0x5d6577), true)));
        b.push_back(encode(screwSprite("screw_slot", hex(0xf4f6fa), hex(0x9aa3b5), hex(0x5d6577), false)));
        b.push_back(encode(screwSprite("screw_gold", hex(0xfff0a8), hex(0xe0a624), hex(0x9a6a10), true)));
        addAll(b, stars());
        addAll(b, badges());
    });
    jobs.push_back([&batches] {
        SpriteBatch& b = batches[3];
        addAll(b, panels());
        b.push_back(encode(ribbon()));
        b.push_back(encode(sunburst()));
        addAll(b, keys());
    });
}

namespace {

// The sprites' pictures in the order the atlas packs them: tall things first keeps the shelves
// tight.
std::vector<EncodedSprite> inPackingOrder(std::vector<SpriteBatch>& batches) {
    std::vector<EncodedSprite> pending;
    // Moves the pictures out, so the batches are used up after this.
    for (auto& batch : batches)
        for (auto& e : batch) pending.push_back(std::move(e));
    // Stable, so that pictures of equal height stay in batch order. drawAtlasAgain depends on it:
    // the second packing has to put each picture where the first one did.
    std::stable_sort(pending.begin(), pending.end(), [](const EncodedSprite& a, const EncodedSprite& b) {
        return a.pixels->height > b.pixels->height;
    });
    return pending;
}

Atlas packSprites(const std::vector<EncodedSprite>& pending) {
    std::vector<AtlasItem> items;
    // Keeps the order of pending, because finishSprites pairs items and pending entries by index.
    for (const auto& p : pending) items.push_back({p.name, p.pixels, p.pivot});
    return packAtlas(std::move(items), 1024, 4, "ui_atlas");
}

// The atlas's pixels again: every sprite drawn anew on this thread, packed as the first time.
std::vector<uint8_t> drawAtlasAgain() {
    std::vector<SpriteBatch> batches;
    Jobs jobs;
    addSpriteJobs(batches, jobs);
    // The same jobs as the first time, run one after another, so a picture added to addSpriteJobs
    // is redrawn as well.
    for (auto& job : jobs) job();
    // The pixels alone are kept. The new atlas's positions are dropped, because existing sprites
    // go on using theirs, which is why the layout must repeat exactly.
    std::vector<uint8_t> pixels = std::move(packSprites(inPackingOrder(batches)).texture->rgba);
    raster::scratch::release();
    return pixels;
}

}  // namespace

// Call this once the jobs from addSpriteJobs have run and the other textures in t are made, since
// it reads both. It uses up the batches and appends to the house-ad, sticker and emoji lists, so a
// second call on the same s would add those entries twice.
void finishSprites(std::vector<SpriteBatch>& batches, AssetKit::Textures& t, AssetKit::Sprites& s,
                   std::map<std::string, SliceBorder, std::less<>>& borders) {
    const std::vector<EncodedSprite> pending = inPackingOrder(batches);
    Atlas atlas = packSprites(pending);
    t.atlas = atlas.texture;
    // The UI's pictures at the reference screen's scale. Drawing them again takes tens of
    // milliseconds: only a change of the screen's density asks for it, never a first showing.
    t.atlas->atReferenceScale = true;
    t.atlas->remake = drawAtlasAgain;
    t.atlas->parkable = false;

    std::map<std::string, SpriteRef, std::less<>> made;
    for (size_t k = 0; k < atlas.items.size(); ++k) {
        const AtlasItem& it = atlas.items[k];
        // The sprite is the picture inside the encoded block's one-pixel border.
        made[it.name] =
            makeSprite(t.atlas, it.name, it.x, it.y, it.pixels->width - 2, it.pixels->height - 2, it.pivot);
        // Needs packAtlas to return its items in the order they were given. Sprites with the
        // default border are left out of the map.
        if (pending[k].border != SliceBorder{}) borders[it.name] = pending[k].border;
    }
    // at throws if the name is missing, so a sprite renamed in its drawing code but not here fails
    // at once and not as an empty picture.
    auto get = [&](const char* name) { return made.at(name); };
    s.hand = get("hand");
    s.screwCross = get("screw_cross");
    s.screwSlot = get("screw_slot");
    s.screwGold = get("screw_gold");
    s.starFilled = get("star_filled");
    s.starEmpty = get("star_empty");
    s.iconSettings = get("icon_settings");
    s.iconHome = get("icon_home");
    s.iconSkip = get("icon_skip");
    s.iconSoundOn = get("icon_sound_on");
    s.iconSoundOff = get("icon_sound_off");
    s.iconMusicOn = get("icon_music_on");
    s.iconMusicOff = get("icon_music_off");
    s.iconShare = get("icon_share");
    s.iconRestart = get("icon_restart");
    s.iconNext = get("icon_next");
    s.iconClose = get("icon_close");
    s.iconLock = get("icon_lock");
    s.iconUnlock = get("icon_unlock");
    s.iconLike = get("icon_like");
    s.iconCheck = get("icon_check");
    s.iconScrewdriver = get("icon_screwdriver");
    s.iconShiftLower = get("icon_shift_lower");
    s.iconShiftUpper = get("icon_shift_upper");
    s.iconBackspace = get("icon_backspace");
    s.padlockBadge = get("padlock_badge");
    s.lockOverlay = get("lock_overlay");
    // The map goes through names as text, where "10Ad_planet" comes before "1Ad_car", so the list
    // needs the sort that follows.
    for (const auto& [name, sprite] : made)
        if (name.find("Ad_") != std::string::npos) s.houseAds.push_back(sprite);
    // stoi reads the leading digits and stops at the "A", giving 10 for "10Ad_planet". The ads end
    // up in the order of the tables in houseAds.
    std::sort(s.houseAds.begin(), s.houseAds.end(),
              [](const SpriteRef& a, const SpriteRef& b) { return std::stoi(a->name) < std::stoi(b->name); });
    s.panel = get("panel");
    s.panelShadowed = get("panel_shadowed");
    s.button = get("button");
    s.progressBack = get("progress_back");
    s.progressFill = get("progress_fill");
    s.ribbon = get("ribbon");
    {
        // Drawn as its rays; the texture stays in the atlas for anything that reads it.
        auto burst = std::make_shared<fb::Sprite>(*get("sunburst"));
        burst->shape = sunburstShape();
        s.sunburst = burst;
    }
    s.keypadButton = get("keypad_button");
    s.passcodeEmpty = get("passcode_empty");
    s.passcodeFilled = get("passcode_filled");
    s.bubble = get("bubble");

    // The sheet is filled row by row: the remainder gives the column and the quotient the row,
    // each times the cell size.
    for (int i = 0; i < kStickerCount; ++i)
        s.stickers.push_back(makeSprite(t.stickers, "sticker_" + std::to_string(i),
                                        (i % kStickerColumns) * kStickerCell,
                                        (i / kStickerColumns) * kStickerCell, kStickerCell, kStickerCell));
    for (const auto& e : t.emoji) s.emoji.push_back(whole(e));
    s.dirt = whole(t.dirt);
    s.grime = whole(t.grime);
    s.sprayDrops = whole(t.sprayDrops);
    // Given its own name, where the sprites around it take their texture's.
    s.crack = whole(t.crack, "crack_overlay");
    s.softDot = whole(t.softDot);
    s.circle = whole(t.circle);
    s.roundedRect = whole(t.roundedRect);
    // This sprite isn't in the atlas and never had a Pending entry, so its insets are entered by
    // hand under the name that whole took from the texture.
    borders[s.roundedRect->name] = {32, 32, 32, 32};
    s.shadowBlob = whole(t.shadowBlob);
    s.missing = whole(t.missing);
}

}  // namespace content::gen
