#pragma once
// The drawing layer of the asset kit: a float canvas, shapes described by signed distance fields
// and filled with analytic edge coverage, gradient noise, and packing into sprite atlases.
//
// Canvas pixels are premultiplied RGBA floats, rows from the top, so that compositing is exact and
// order-independent of the final 8-bit encoding; `toTexture` converts to straight-alpha RGBA8 once
// at the end. Shapes are drawn in a design space given by a `View` (pixels = origin + p * scale),
// so a design made in a unit square can be rendered at any size. Each fill only visits the pixels
// of the bounding box it is given, which keeps the whole kit cheap enough to build at start-up.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/core/math.h"
#include "platform/render/assets.h"

// Small functions the per-pixel loops call; inlining them is most of the speed of a fill.
#define FB_RASTER_HOT [[gnu::always_inline]] inline

namespace content::raster {

// floor() as an int. The baseline x86-64 build has no single rounding instruction, and the
// per-pixel loops call this a lot.
FB_RASTER_HOT int floorToInt(float x) {
    int i = int(x);
    return i - int(x < float(i));
}

using fb::Vec2;
using fb::Vec3;
using fb::Vec4;

// A straight-alpha colour from 0xRRGGBB.
constexpr Vec4 hex(uint32_t rgb, float a = 1.0f) {
    return {float((rgb >> 16) & 0xff) / 255.0f, float((rgb >> 8) & 0xff) / 255.0f, float(rgb & 0xff) / 255.0f,
            a};
}
inline Vec4 mix(const Vec4& a, const Vec4& b, float t) {
    return a + (b - a) * t;
}
inline Vec4 withAlpha(Vec4 c, float a) {
    c.w = a;
    return c;
}
inline Vec4 shade(Vec4 c, float k) {
    return {c.x * k, c.y * k, c.z * k, c.w};
}
inline Vec4 lighten(Vec4 c, float t) {
    return mix(c, {1, 1, 1, c.w}, t);
}
inline float smoothstep(float e0, float e1, float x) {
    float t = fb::clamp01((x - e0) / (e1 - e0));
    return t * t * (3.0f - 2.0f * t);
}

struct Box {
    Vec2 min{0, 0};
    Vec2 max{0, 0};
    static Box around(Vec2 c, float r) { return {c - Vec2(r), c + Vec2(r)}; }
    static Box around(Vec2 c, Vec2 half) { return {c - half, c + half}; }
    Box grown(float by) const { return {min - Vec2(by), max + Vec2(by)}; }
    Box united(const Box& o) const { return {glm::min(min, o.min), glm::max(max, o.max)}; }
};

// Maps design coordinates to canvas pixels.
struct View {
    Vec2 origin{0, 0};
    float scale = 1.0f;
    // A unit design square filling a square canvas of `size` pixels.
    static View unit(float size) { return {{0, 0}, size}; }
};

enum class Blend { Over, Add, Erase };

// Canvas pixels come from a per-thread pool: the kit makes hundreds of canvases of a few sizes,
// and fresh zeroed memory for each would cost more than the drawing on them.
namespace scratch {
std::vector<Vec4> take(size_t pixels);  // all clear
void give(std::vector<Vec4>&& buffer);
// Frees what this thread's pool holds (the kit calls it when a build is done; a worker thread's pool
// goes with the thread).
void release();
// A pooled buffer stays allocated, so the address sanitizer cannot see a canvas read past its own
// pixels (into the buffer's spare capacity) or a read of a buffer already given back: either
// silently passes on an earlier picture's pixels. While poisoning is on (for every thread), buffers
// are filled with NaN as they are given back and their spare capacity as they are taken, so such a
// read changes the asset instead. Only the pixels a canvas hands out are cleared, as always. Set
// it between builds: a build's threads read it as they start.
void setPoison(bool on);
}  // namespace scratch

class Canvas {
  public:
    Canvas() = default;
    Canvas(int w, int h) : w_(w), h_(h), px_(scratch::take(size_t(w) * size_t(h))) {}
    Canvas(const Canvas&) = default;
    Canvas& operator=(const Canvas&) = default;
    Canvas(Canvas&&) noexcept = default;
    Canvas& operator=(Canvas&&) noexcept = default;
    ~Canvas() { scratch::give(std::move(px_)); }
    int width() const { return w_; }
    int height() const { return h_; }
    Vec4& at(int x, int y) { return px_[size_t(y) * size_t(w_) + size_t(x)]; }
    const Vec4& at(int x, int y) const { return px_[size_t(y) * size_t(w_) + size_t(x)]; }
    // Fills every pixel with a straight-alpha colour.
    void clear(Vec4 c) { std::fill(px_.begin(), px_.end(), Vec4(Vec3(c) * c.w, c.w)); }
    // Composites a straight-alpha colour with coverage `cov` over pixel (x, y).
    FB_RASTER_HOT void blend(int x, int y, Vec4 c, float cov, Blend mode = Blend::Over) {
        Vec4& d = at(x, y);
        float a = c.w * cov;
        switch (mode) {
            case Blend::Over:
                d = Vec4(Vec3(c) * a, a) + d * (1.0f - a);
                break;
            case Blend::Add:
                d = glm::min(d + Vec4(Vec3(c) * a, 0.0f), Vec4(1.0f));
                d = Vec4(glm::min(Vec3(d), Vec3(std::max(d.w, 1e-6f))), d.w);
                break;
            case Blend::Erase:
                d *= 1.0f - a;
                break;
        }
    }
    // Straight-alpha colour of a pixel.
    Vec4 straight(int x, int y) const {
        const Vec4& p = at(x, y);
        return p.w > 1e-6f ? Vec4(Vec3(p) / p.w, p.w) : Vec4(0);
    }
    // Composites an axis-aligned rectangle given in pixels, with exact coverage of partly covered
    // pixels (for shapes of a pixel or two, where a distance field costs more than it gives).
    void stampRect(float x0, float y0, float x1, float y1, Vec4 c, Blend mode = Blend::Over);
    // Draws another canvas at (x, y) with the Over operator.
    void composite(const Canvas& src, int x, int y);
    // A soft shadow of this canvas's coverage: `color` wherever this canvas is opaque, moved by
    // (dx, dy) pixels and blurred over about `radius` pixels.
    Canvas shadow(int dx, int dy, int radius, Vec4 color) const;
    // Converts to straight-alpha RGBA8. Transparent pixels next to visible ones take the colour of
    // their visible neighbours so that filtering never pulls in a dark fringe.
    // `border` adds that many clear pixels round the picture (which the bleed then reaches).
    fb::TextureRef toTexture(std::string name, bool repeat = false, bool linear = true, int border = 0) const;

  private:
    int w_ = 0, h_ = 0;
    std::vector<Vec4> px_;
};

// Gives clear pixels next to visible ones the colour of those neighbours (alpha stays 0), so that
// filtering never pulls a dark fringe into an edge.
void bleed(fb::Texture& tex);

// Signed distances in design units: negative inside. `fill` trusts 80 % of what a distance says,
// so a distance may overestimate the true one by up to a quarter (inside and out), never more;
// underestimates are always safe but soften the edge.
namespace sdf {

FB_RASTER_HOT float circle(Vec2 p, Vec2 c, float r) {
    return glm::length(p - c) - r;
}
// A box of half extents `half` with corner radius `r` (r <= min(half)).
FB_RASTER_HOT float box(Vec2 p, Vec2 c, Vec2 half, float r = 0.0f) {
    Vec2 q = glm::abs(p - c) - half + Vec2(r);
    return glm::length(glm::max(q, Vec2(0))) + std::min(std::max(q.x, q.y), 0.0f) - r;
}
FB_RASTER_HOT float segment(Vec2 p, Vec2 a, Vec2 b) {
    Vec2 pa = p - a, ba = b - a;
    float h = fb::clamp01(glm::dot(pa, ba) / std::max(glm::dot(ba, ba), 1e-12f));
    return glm::length(pa - ba * h);
}
FB_RASTER_HOT float capsule(Vec2 p, Vec2 a, Vec2 b, float r) {
    return segment(p, a, b) - r;
}
FB_RASTER_HOT float ring(Vec2 p, Vec2 c, float r, float halfWidth) {
    return std::abs(glm::length(p - c) - r) - halfWidth;
}
// Exact distance to a closed polygon (any winding, may be concave).
FB_RASTER_HOT float polygon(Vec2 p, std::span<const Vec2> v) {
    if (v.empty()) return 1e9f;
    float d = glm::dot(p - v[0], p - v[0]);
    bool inside = false;
    for (size_t i = 0, j = v.size() - 1; i < v.size(); j = i, ++i) {
        Vec2 e = v[j] - v[i];
        Vec2 w = p - v[i];
        float t = glm::dot(w, e);
        float ee = glm::dot(e, e);
        Vec2 b = t <= 0.0f ? w : (t >= ee ? w - e : w - e * (t / ee));
        d = std::min(d, glm::dot(b, b));
        bool c0 = p.y >= v[i].y, c1 = p.y<v[j].y, c2 = e.x * w.y> e.y * w.x;
        if ((c0 && c1 && c2) || (!c0 && !c1 && !c2)) inside = !inside;
    }
    return inside ? -std::sqrt(d) : std::sqrt(d);
}
template <size_t N>
inline float polygon(Vec2 p, const Vec2 (&v)[N]) {
    return polygon(p, std::span<const Vec2>(v, N));
}
// A band of half width `halfWidth` along an ellipse with radii r * (1, 1 / squash), in the frame
// of q (the ellipse's centre at the origin), as a first-order distance.
FB_RASTER_HOT float ellipseRing(Vec2 q, float r, float squash, float halfWidth) {
    Vec2 s(q.x, q.y * squash);
    float len = std::max(glm::length(s), 1e-6f);
    float grad = std::sqrt(s.x * s.x + squash * squash * s.y * s.y) / len;
    return (std::abs(len - r) - halfWidth) / std::max(grad, 1e-6f);
}
// An arc of radius r and half width `halfWidth` with round ends, from angle a0 sweeping `sweep`
// radians (positive sweeps from +x towards +y, which is clockwise on a canvas whose y goes down).
// Made once, outside the fill: it keeps the trigonometry out of the per-pixel work.
struct Arc {
    Vec2 c, mid, e0, e1;
    float r, halfWidth, cosHalf;
    Arc(Vec2 centre, float radius, float halfW, float a0, float sweep)
        : c(centre),
          mid(std::cos(a0 + 0.5f * sweep), std::sin(a0 + 0.5f * sweep)),
          e0(centre + radius * Vec2(std::cos(a0), std::sin(a0))),
          e1(centre + radius * Vec2(std::cos(a0 + sweep), std::sin(a0 + sweep))),
          r(radius),
          halfWidth(halfW),
          cosHalf(std::cos(std::min(0.5f * sweep, fb::kPi))) {}
    float operator()(Vec2 p) const {
        Vec2 q = p - c;
        float len = glm::length(q);
        if (glm::dot(q, mid) >= cosHalf * len) return std::abs(len - r) - halfWidth;
        return std::min(glm::length(p - e0), glm::length(p - e1)) - halfWidth;
    }
};
// Vertices of a star with n points, outer radius ro and inner radius ri; the first point up.
std::vector<Vec2> starPoints(Vec2 c, float ro, float ri, int n, float rotation = 0.0f);
// Vertices of a regular polygon with n corners; the first corner up.
std::vector<Vec2> regularPoints(Vec2 c, float r, int n, float rotation = 0.0f);
// A heart centred on c, about 2r wide, point down.
float heart(Vec2 p, Vec2 c, float r);

FB_RASTER_HOT float unite(float a, float b) {
    return std::min(a, b);
}
FB_RASTER_HOT float intersect(float a, float b) {
    return std::max(a, b);
}
FB_RASTER_HOT float subtract(float a, float b) {
    return std::max(a, -b);
}
// Smooth union with blend radius k.
FB_RASTER_HOT float smoothUnite(float a, float b, float k) {
    float h = fb::clamp01(0.5f + 0.5f * (b - a) / k);
    return fb::lerp(b, a, h) - k * h * (1.0f - h);
}
// Turns points about a centre by -angle (so that a shape drawn upright appears turned by +angle).
struct Rotation {
    Vec2 centre;
    float co, si;
    Rotation(Vec2 c, float angle) : centre(c), co(std::cos(angle)), si(std::sin(angle)) {}
    Vec2 operator()(Vec2 p) const {
        Vec2 q = p - centre;
        return centre + Vec2(co * q.x + si * q.y, -si * q.x + co * q.y);
    }
};
inline Vec2 rotate(Vec2 p, Vec2 c, float angle) {
    return Rotation(c, angle)(p);
}

}  // namespace sdf

// Edge coverage of a pixel whose centre is `dpx` pixels outside an edge, softened over `soft`
// pixels (1 = a crisp anti-aliased edge).
FB_RASTER_HOT float coverage(float dpx, float soft) {
    if (soft <= 1.0f) return fb::clamp01(0.5f - dpx);
    float t = fb::clamp01(0.5f - dpx / soft);
    return t * t * (3.0f - 2.0f * t);
}

// Fills the shape `dist` (design units -> signed distance) inside `box` (design units) with `paint`
// (a straight-alpha colour, or a callable from a design point to one).
//
// The box is visited in tiles. One distance at a tile's centre settles most tiles at once: far
// outside the shape the tile is skipped, deep inside it is painted without further distances, and
// only tiles on an edge pay for a distance per pixel.
template <class Dist, class Paint>
void fill(Canvas& c, const View& v, Box box, Dist&& dist, Paint&& paint, float soft = 1.0f,
          Blend mode = Blend::Over) {
    float pad = std::max(soft, 1.0f) + 1.0f;
    int x0 = std::max(0, int(std::floor(v.origin.x + box.min.x * v.scale - pad)));
    int y0 = std::max(0, int(std::floor(v.origin.y + box.min.y * v.scale - pad)));
    int x1 = std::min(c.width(), int(std::ceil(v.origin.x + box.max.x * v.scale + pad)));
    int y1 = std::min(c.height(), int(std::ceil(v.origin.y + box.max.y * v.scale + pad)));
    float inv = 1.0f / v.scale;
    float reach = 0.5f + std::max(soft, 1.0f);  // beyond this a pixel gets nothing
    float solid = std::max(0.5f, 0.5f * soft);  // this far inside a pixel is fully covered
    auto shade = [&](int x, int y, Vec2 p, float cov) {
        if constexpr (std::is_invocable_v<Paint, Vec2>) {
            c.blend(x, y, paint(p), cov, mode);
        } else {
            c.blend(x, y, paint, cov, mode);
        }
    };
    auto at = [&](float px, float py) { return (Vec2(px, py) - v.origin) * inv; };
    constexpr int kTile = 4;
    constexpr float kTrust = 0.8f;
    for (int ty = y0; ty < y1; ty += kTile) {
        int ey = std::min(ty + kTile, y1);
        for (int tx = x0; tx < x1; tx += kTile) {
            int ex = std::min(tx + kTile, x1);
            float half = 0.5f * std::sqrt(float((ex - tx) * (ex - tx) + (ey - ty) * (ey - ty)));
            float centre = kTrust * dist(at(0.5f * float(tx + ex), 0.5f * float(ty + ey))) * v.scale;
            if (centre > half + reach) continue;
            bool inside = centre + half <= -solid;
            for (int y = ty; y < ey; ++y)
                for (int x = tx; x < ex; ++x) {
                    Vec2 p = at(float(x) + 0.5f, float(y) + 0.5f);
                    if (inside) {
                        if constexpr (!std::is_invocable_v<Paint, Vec2>) {
                            // An opaque colour over a whole pixel simply replaces it.
                            if (mode == Blend::Over && paint.w >= 1.0f) {
                                c.at(x, y) = paint;
                                continue;
                            }
                        }
                        shade(x, y, p, 1.0f);
                        continue;
                    }
                    float dpx = dist(p) * v.scale;
                    if (dpx >= reach) continue;
                    float cov = coverage(dpx, soft);
                    if (cov > 0.0f) shade(x, y, p, cov);
                }
        }
    }
}

// Paints every pixel of the canvas (or of `box`) with a callable from a design point to a colour.
template <class Paint>
void paintAll(Canvas& c, const View& v, Paint&& paint, Blend mode = Blend::Over) {
    float inv = 1.0f / v.scale;
    for (int y = 0; y < c.height(); ++y)
        for (int x = 0; x < c.width(); ++x) {
            Vec2 p = (Vec2(float(x) + 0.5f, float(y) + 0.5f) - v.origin) * inv;
            c.blend(x, y, paint(p), 1.0f, mode);
        }
}

// Colour ramps.
struct Linear {
    Vec2 a;
    Vec2 along;  // (b - a) / |b - a|^2
    Vec4 ca, cb;
    Linear(Vec2 from, Vec2 to, Vec4 c0, Vec4 c1)
        : a(from), along((to - from) / std::max(glm::dot(to - from, to - from), 1e-12f)), ca(c0), cb(c1) {}
    Vec4 operator()(Vec2 p) const { return mix(ca, cb, fb::clamp01(glm::dot(p - a, along))); }
};
struct Radial {
    Vec2 c;
    float inv;
    Vec4 inner, outer;
    Radial(Vec2 centre, float r, Vec4 c0, Vec4 c1)
        : c(centre), inv(1.0f / std::max(r, 1e-12f)), inner(c0), outer(c1) {}
    Vec4 operator()(Vec2 p) const { return mix(inner, outer, fb::clamp01(glm::length(p - c) * inv)); }
};

// A grid of values that repeats (a coarse field of noise, say), read back smoothly anywhere.
class Field {
  public:
    // Samples fn(u, v) at the centres of an n x n grid over the unit square.
    template <class Fn>
    Field(int n, Fn&& fn) : n_(n), v_(size_t(n) * size_t(n)) {
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x)
                v_[size_t(y) * size_t(n) + size_t(x)] =
                    fn((float(x) + 0.5f) / float(n), (float(y) + 0.5f) / float(n));
    }
    // Bilinear, wrapping at the edges; u and v in [0, 1].
    float operator()(float u, float v) const {
        float x = u * float(n_) - 0.5f, y = v * float(n_) - 0.5f;
        int x0 = floorToInt(x), y0 = floorToInt(y);
        float fx = x - float(x0), fy = y - float(y0);
        x0 = ((x0 % n_) + n_) % n_;
        y0 = ((y0 % n_) + n_) % n_;
        int x1 = x0 + 1 == n_ ? 0 : x0 + 1, y1 = y0 + 1 == n_ ? 0 : y0 + 1;
        const float* r0 = &v_[size_t(y0) * size_t(n_)];
        const float* r1 = &v_[size_t(y1) * size_t(n_)];
        return fb::lerp(fb::lerp(r0[x0], r0[x1], fx), fb::lerp(r1[x0], r1[x1], fx), fy);
    }

  private:
    int n_;
    std::vector<float> v_;
};

// Gradient noise on a lattice that repeats every `period` cells in x and y, so textures tile.
// Periods are powers of two up to 256 (others are rounded up to one).
class Noise {
  public:
    explicit Noise(uint32_t seed);
    // In about [-1, 1].
    float at(float x, float y, int period) const;
    // Fractal sum of `octaves` layers, each twice the frequency (and period) of the last; in about
    // [-1, 1].
    float fbm(float x, float y, int period, int octaves, float gain = 0.5f) const;

  private:
    uint8_t perm_[512];  // a shuffle of 0..255, twice over
};

// Packs encoded pictures into one texture on shelves, in the order given. Each item's pixels carry
// a one-pixel clear border (already bled, see Canvas::toTexture), which is copied in with it so that
// filtering at a sprite's edge reads its own colours; items are `padding` pixels apart.
struct AtlasItem {
    std::string name;
    fb::TextureRef pixels;
    Vec2 pivot{0.5f, 0.5f};
    int x = 0, y = 0;  // where the picture (inside its border) lands; filled by packAtlas
};
struct Atlas {
    fb::TextureRef texture;
    std::vector<AtlasItem> items;
};
Atlas packAtlas(std::vector<AtlasItem> items, int width, int padding, std::string name);

}  // namespace content::raster
