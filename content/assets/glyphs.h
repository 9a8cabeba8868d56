#pragma once
// Drawings shared by several textures and sprites (faces, stars, hands, padlocks), and the colours of
// the game's look. Every glyph is designed in a unit square (x right, y down) and drawn through a
// `View`, so one design serves an 64-pixel icon and a 256-pixel sticker alike.

#include <array>

#include "content/assets/raster.h"

namespace content::glyph {

using fb::Vec2;
using fb::Vec4;
using raster::Box;
using raster::Canvas;
using raster::hex;
using raster::View;

// The look: saturated but soft.
namespace colors {
constexpr Vec4 ink = hex(0x2d3561);
constexpr Vec4 white = hex(0xffffff);
constexpr Vec4 sky = hex(0x4fc3f7);
constexpr Vec4 blue = hex(0x3d8bfd);
constexpr Vec4 teal = hex(0x2ec4b6);
constexpr Vec4 mint = hex(0x7be0ad);
constexpr Vec4 green = hex(0x5ccb5f);
constexpr Vec4 lime = hex(0xb5e655);
constexpr Vec4 yellow = hex(0xffd23f);
constexpr Vec4 gold = hex(0xffb627);
constexpr Vec4 orange = hex(0xff9f43);
constexpr Vec4 coral = hex(0xff6b6b);
constexpr Vec4 red = hex(0xf0435a);
constexpr Vec4 pink = hex(0xff7eb9);
constexpr Vec4 magenta = hex(0xe056fd);
constexpr Vec4 purple = hex(0x8e6cef);
constexpr Vec4 lavender = hex(0xb8a9ff);
constexpr Vec4 cream = hex(0xfff4e0);
constexpr Vec4 brown = hex(0x6b3a1e);
}  // namespace colors

// A star as a distance function, with its points stored by value.
struct Star {
    std::array<Vec2, 16> pts{};
    int count = 0;
    float round = 0;
    Vec2 centre{0, 0};
    float reach = 0;
    float operator()(Vec2 p) const { return raster::sdf::polygon(p, {pts.data(), size_t(count)}) - round; }
    Box box() const { return Box::around(centre, reach + round); }
};
Star star(Vec2 c, float outer, float inner, int points = 5, float round = 0.0f, float rotation = 0.0f);

// A filled star with a darker rim and a soft highlight.
void shinyStar(Canvas& c, const View& v, Vec2 centre, float r, Vec4 fill, Vec4 rim);
// A round yellow face without features, with its shading.
void faceBase(Canvas& c, const View& v);
// A raised fist with the thumb up; `skin` fills it, `line` draws its outline and finger creases.
void thumbsUp(Canvas& c, const View& v, Vec4 skin, Vec4 line, Vec4 cuff);
// A padlock glyph, closed or with its shackle open.
void padlock(Canvas& c, const View& v, Vec4 body, bool open, Vec4 keyhole);
// The picture on `shape` over a soft shadow of itself (moved down by `offsetPx`, blurred over
// about `blurPx`): a blur of the finished alpha, whatever the shape is made of.
Canvas withShadow(const Canvas& shape, int offsetPx, int blurPx, float alpha);
// A soft drop shadow of a shape: the shape offset down and blurred.
template <class Dist>
void dropShadow(Canvas& c, const View& v, Box box, Dist&& d, float offset, float blurPx, float alpha) {
    raster::fill(
        c, v, box.grown(offset + blurPx / v.scale), [&](Vec2 p) { return d(p - Vec2(0, offset)); },
        Vec4(0.08f, 0.1f, 0.2f, alpha), blurPx);
}

}  // namespace content::glyph
