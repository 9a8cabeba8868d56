/*
 * Backs the canvases with recycled pixel buffers, draws rectangles, sprites and shadows on them,
 * and turns the results into textures and atlases. A buffer leaves the pool cleared, collects
 * premultiplied colour through the drawing calls, and goes back when its canvas is destroyed.
 * Conversion to bytes divides the alpha out again, dithers, and ends by spreading colour into
 * clear edge pixels. Atlas packing comes last, because it copies finished textures and counts on
 * their one-pixel border. The shape and noise helpers hold no shared state; the pool belongs to
 * one thread and the poison flag to all of them.
 */
#include "content/assets/raster.h"

#include <atomic>
#include <bit>
#include <limits>

#include "platform/core/random.h"

namespace content::raster {

namespace scratch {
namespace {
// Being thread-local, the pool needs no lock. A buffer joins the pool of the thread that gives it
// back, which need not be the one that took it.
thread_local std::vector<std::vector<Vec4>> pool;
constexpr size_t kPoolBuffers = 12;
std::atomic<bool> poisoned{false};

// Fills the whole capacity (no reallocation: the size never exceeds it).
void poison(std::vector<Vec4>& buffer) {
    buffer.assign(buffer.capacity(), Vec4(std::numeric_limits<float>::quiet_NaN()));
}
}  // namespace

std::vector<Vec4> take(size_t pixels) {
    // The smallest pooled buffer that is big enough.
    size_t best = pool.size();
    for (size_t i = 0; i < pool.size(); ++i)
        if (pool[i].capacity() >= pixels &&
            (best == pool.size() || pool[i].capacity() < pool[best].capacity()))
            best = i;
    std::vector<Vec4> out;
    // When nothing fits, the new vector stays empty and the assign below allocates. Otherwise the
    // capacity already covers the request, so clearing it does not reallocate.
    if (best < pool.size()) {
        out = std::move(pool[best]);
        pool.erase(pool.begin() + std::ptrdiff_t(best));
    }
    // Shrinking assign() leaves what lies past the new size as it was: NaN when poisoned.
    if (poisoned.load(std::memory_order_relaxed)) poison(out);
    out.assign(pixels, Vec4(0));
    return out;
}

// Runs from the canvas destructor, so it also sees canvases that never had pixels. Those have no
// capacity and must not use up a pool slot.
void give(std::vector<Vec4>&& buffer) {
    if (buffer.capacity() == 0) return;
    if (poisoned.load(std::memory_order_relaxed)) poison(buffer);
    if (pool.size() == kPoolBuffers) {
        // Keep the larger buffers: they serve more sizes.
        auto smallest = std::min_element(pool.begin(), pool.end(), [](const auto& a, const auto& b) {
            return a.capacity() < b.capacity();
        });
        // Returning without a move leaves the buffer with the caller, whose vector then frees it.
        if (smallest->capacity() >= buffer.capacity()) return;
        *smallest = std::move(buffer);
        return;
    }
    pool.push_back(std::move(buffer));
}

void release() {
    // Swapping with a temporary also frees the outer vector's storage, which clear() would keep.
    std::vector<std::vector<Vec4>>().swap(pool);
}

void setPoison(bool on) {
    // Relaxed order is enough because the flag publishes no other data.
    poisoned.store(on, std::memory_order_relaxed);
}

}  // namespace scratch

// A pixel's coverage is its overlap in x times its overlap in y. With x0 = 1.25 and x1 = 2.5,
// pixel 1 is covered by 0.75 and pixel 2 by 0.5.
void Canvas::stampRect(float x0, float y0, float x1, float y1, Vec4 c, Blend mode) {
    int ix0 = std::max(0, int(std::floor(x0))), iy0 = std::max(0, int(std::floor(y0)));
    int ix1 = std::min(w_, int(std::ceil(x1))), iy1 = std::min(h_, int(std::ceil(y1)));
    for (int y = iy0; y < iy1; ++y) {
        float cy = std::min(y1, float(y + 1)) - std::max(y0, float(y));
        for (int x = ix0; x < ix1; ++x) {
            float cx = std::min(x1, float(x + 1)) - std::max(x0, float(x));
            // Each overlap is tested by itself: for a rectangle reversed on both axes two negative
            // overlaps would multiply to a positive coverage.
            if (cx > 0 && cy > 0) blend(x, y, c, cx * cy, mode);
        }
    }
}

// Both sides are premultiplied, so Over needs no division. Half-opaque white (0.5, alpha 0.5) on
// opaque black gives 0.5 with alpha 0.5 + 1 * 0.5 = 1. Parts of the source that fall outside this
// canvas are skipped.
void Canvas::composite(const Canvas& src, int x, int y) {
    for (int sy = 0; sy < src.height(); ++sy) {
        int dy = y + sy;
        if (dy < 0 || dy >= h_) continue;
        for (int sx = 0; sx < src.width(); ++sx) {
            int dx = x + sx;
            if (dx < 0 || dx >= w_) continue;
            const Vec4& s = src.at(sx, sy);
            Vec4& d = at(dx, dy);
            d = s + d * (1.0f - s.w);
        }
    }
}

Canvas Canvas::shadow(int dx, int dy, int radius, Vec4 color) const {
    // Two passes of a box blur (running sums along rows, then down columns) come close to a
    // Gaussian. The alpha plane is padded by the blur's reach so that no sum needs a bounds check.
    int r = std::max(radius / 2, 1);
    // Each pass spreads by r, so two reach 2r. A radius of 8 gives r = 4, a box 9 pixels wide, a
    // reach of 8 and a pad of 9. A radius of 0 still blurs with r = 1.
    int pad = 2 * r + 1;
    int pw = w_ + 2 * pad, ph = h_ + 2 * pad;
    std::vector<float> a(size_t(pw) * size_t(ph), 0.0f), tmp(a.size(), 0.0f);
    for (int y = 0; y < h_; ++y) {
        int ty = y + dy + pad;
        if (ty < 0 || ty >= ph) continue;
        const Vec4* src = &px_[size_t(y) * size_t(w_)];
        float* dst = &a[size_t(ty) * size_t(pw) + size_t(pad + dx)];
        for (int x = 0; x < w_; ++x) dst[x] = src[x].w;
    }
    float norm = 1.0f / float(2 * r + 1);
    for (int pass = 0; pass < 2; ++pass) {
        for (int y = 0; y < ph; ++y) {
            const float* in = &a[size_t(y) * size_t(pw)];
            float* out = &tmp[size_t(y) * size_t(pw)];
            float sum = 0;
            // The sum starts one value short of a full window, and each step adds the leading
            // value, writes, then drops the trailing one. With r = 1 it starts as in[0] + in[1];
            // at x = 1 it adds in[2], writes the mean of three and drops in[0].
            for (int k = 0; k < 2 * r; ++k) sum += in[k];
            for (int x = r; x + r < pw; ++x) {
                sum += in[x + r];
                out[x] = sum * norm;
                sum -= in[x - r];
            }
        }
        // One running sum per column, all advanced a row at a time, so the vertical pass reads
        // memory in row order instead of jumping down each column.
        std::vector<float> column(size_t(pw), 0.0f);
        for (int k = 0; k < 2 * r; ++k) {
            const float* in = &tmp[size_t(k) * size_t(pw)];
            for (int x = 0; x < pw; ++x) column[size_t(x)] += in[x];
        }
        for (int y = r; y + r < ph; ++y) {
            const float* add = &tmp[size_t(y + r) * size_t(pw)];
            const float* drop = &tmp[size_t(y - r) * size_t(pw)];
            float* out = &a[size_t(y) * size_t(pw)];
            for (int x = 0; x < pw; ++x) {
                column[size_t(x)] += add[x];
                out[x] = column[size_t(x)] * norm;
                column[size_t(x)] -= drop[x];
            }
        }
    }
    Canvas out(w_, h_);
    for (int y = 0; y < h_; ++y) {
        const float* src = &a[size_t(y + pad) * size_t(pw) + size_t(pad)];
        Vec4* dst = &out.px_[size_t(y) * size_t(w_)];
        for (int x = 0; x < w_; ++x) {
            // The blurred value acts as coverage, and the colour is multiplied by the final alpha
            // to keep the canvas premultiplied.
            float alpha = src[x] * color.w;
            dst[x] = Vec4(Vec3(color) * alpha, alpha);
        }
    }
    return out;
}

fb::TextureRef Canvas::toTexture(std::string name, bool repeat, bool linear, int border) const {
    border = std::max(border, 0);
    int tw = w_ + 2 * border, th = h_ + 2 * border;
    auto tex = std::make_shared<fb::Texture>();
    tex->name = std::move(name);
    tex->width = tw;
    tex->height = th;
    tex->rgba.assign(size_t(tw) * size_t(th) * 4, 0);
    tex->repeat = repeat;
    tex->filterLinear = linear;
    // A 4x4 ordered dither of half a step keeps long gradients free of bands.
    static constexpr float kBayer[16] = {0, 8, 2, 10, 12, 4, 14, 6, 3, 11, 1, 9, 15, 7, 13, 5};
    bool anyClear = border > 0;
    for (int y = 0; y < h_; ++y) {
        const Vec4* row = &px_[size_t(y) * size_t(w_)];
        uint8_t* o = tex->pixel(border, y + border);
        float dither[4];
        // The offsets run from 1/32 to 31/32 and are added before truncation. A value of 100.3
        // becomes 101 where the offset is at least 0.7, which is 5 pixels in 16, so the average
        // stays close; a whole value never changes.
        for (int k = 0; k < 4; ++k) dither[k] = (kBayer[(y & 3) * 4 + k] + 0.5f) / 16.0f;
        // Four channels at once in a vector register (GCC and Clang vector extensions).
        typedef float F4 __attribute__((vector_size(16)));
        typedef int I4 __attribute__((vector_size(16)));
        for (int x = 0; x < w_; ++x, o += 4) {
            const Vec4& p = row[x];
            // An alpha this small would round to 0. Skipping it leaves the texel at its initial
            // zero and keeps the division below away from zero.
            if (p.w <= 0.5f / 255.0f) {
                anyClear = true;
                continue;
            }
            float d = dither[x & 3];
            // One factor both undoes the premultiplication and scales to bytes: 0.25 at alpha 0.5
            // gives k = 510 and 127.5. Alpha takes a fixed 0.5 instead of the dither, so it is
            // simply rounded and flat coverage stays flat.
            float k = 255.0f / p.w;
            F4 v = {p.x, p.y, p.z, p.w};
            F4 scale = {k, k, k, 255.0f}, offset = {d, d, d, 0.5f};
            v = v * scale + offset;
            // The cap comes before the narrowing to a byte, where 256 would wrap to 0.
            v = v > 255.0f ? 255.0f : v;
            I4 q = __builtin_convertvector(v, I4);
            o[0] = uint8_t(q[0]), o[1] = uint8_t(q[1]), o[2] = uint8_t(q[2]), o[3] = uint8_t(q[3]);
        }
    }
    if (anyClear) bleed(*tex);
    return tex;
}

void bleed(fb::Texture& tex) {
    // In place: a bled pixel keeps alpha 0, so it adds nothing to its neighbours' averages. The
    // pixels to visit (clear, with a visible neighbour) come from a byte mask made with plain row
    // operations, so wide clear areas cost next to nothing.
    int w = tex.width, h = tex.height;
    if (w <= 0 || h <= 0) return;
    uint8_t* base = tex.rgba.data();
    size_t n = size_t(w) * size_t(h);
    std::vector<uint8_t> seen(n), across(n), near(n);
    for (size_t i = 0; i < n; ++i) seen[i] = base[i * 4 + 3] != 0;
    // Spreading along rows here and down columns next reaches all eight neighbours. A visible
    // pixel at (5, 5) marks x 4 to 6 in row 5, and the next loop carries that to rows 4 to 6.
    for (int y = 0; y < h; ++y) {
        const uint8_t* s = &seen[size_t(y) * size_t(w)];
        uint8_t* o = &across[size_t(y) * size_t(w)];
        for (int x = 0; x < w; ++x) o[x] = s[x];
        for (int x = 1; x < w; ++x) o[x] |= s[x - 1];
        for (int x = 0; x + 1 < w; ++x) o[x] |= s[x + 1];
        if (tex.repeat) o[0] |= s[w - 1], o[w - 1] |= s[0];
    }
    for (int y = 0; y < h; ++y) {
        uint8_t* o = &near[size_t(y) * size_t(w)];
        const uint8_t* mid = &across[size_t(y) * size_t(w)];
        // Without tiling, an edge row stands in for its missing neighbour, which adds nothing to
        // the OR.
        int up = y > 0 ? y - 1 : (tex.repeat ? h - 1 : y), down = y + 1 < h ? y + 1 : (tex.repeat ? 0 : y);
        const uint8_t* a0 = &across[size_t(up) * size_t(w)];
        const uint8_t* a1 = &across[size_t(down) * size_t(w)];
        const uint8_t* s = &seen[size_t(y) * size_t(w)];
        // The mask holds only 0 or 1, so the XOR with 1 is a plain "not visible".
        for (int x = 0; x < w; ++x) o[x] = uint8_t((mid[x] | a0[x] | a1[x]) & (s[x] ^ 1));
    }
    for (int y = 0; y < h; ++y) {
        const uint8_t* row = &near[size_t(y) * size_t(w)];
        for (int x = 0; x < w; ++x) {
            if (!row[x]) continue;
            // The average is weighted by alpha, so faint neighbours count for little. Red 200 at
            // alpha 255 and red 100 at alpha 51 give 56100 / 306, stored as 183.
            unsigned sum[3] = {0, 0, 0}, weight = 0;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    int nx = x + dx, ny = y + dy;
                    // A tiling texture's neighbours at its edges are across the wrap, where
                    // filtering finds them too.
                    if (tex.repeat) nx = (nx + w) % w, ny = (ny + h) % h;
                    if (nx < 0 || nx >= w || ny < 0 || ny >= h) continue;
                    const uint8_t* q = base + (size_t(ny) * size_t(w) + size_t(nx)) * 4;
                    unsigned a = q[3];
                    sum[0] += q[0] * a;
                    sum[1] += q[1] * a;
                    sum[2] += q[2] * a;
                    weight += a;
                }
            if (weight == 0) continue;
            uint8_t* o = base + (size_t(y) * size_t(w) + size_t(x)) * 4;
            for (int k = 0; k < 3; ++k) o[k] = uint8_t((sum[k] + weight / 2) / weight);
        }
    }
}

namespace sdf {

// Outer and inner vertices alternate at steps of pi / n, so n = 5 yields ten points 36 degrees
// apart. The quarter turn subtracted puts the first one up, since y grows downwards.
std::vector<Vec2> starPoints(Vec2 c, float ro, float ri, int n, float rotation) {
    std::vector<Vec2> pts;
    for (int i = 0; i < 2 * n; ++i) {
        float a = rotation - fb::kPi / 2 + float(i) * fb::kPi / float(n);
        float r = (i % 2 == 0) ? ro : ri;
        pts.push_back(c + r * Vec2(std::cos(a), std::sin(a)));
    }
    return pts;
}

// With n = 4 and no rotation the corners come out as top, right, bottom, left.
std::vector<Vec2> regularPoints(Vec2 c, float r, int n, float rotation) {
    std::vector<Vec2> pts;
    for (int i = 0; i < n; ++i) {
        float a = rotation - fb::kPi / 2 + float(i) * 2.0f * fb::kPi / float(n);
        pts.push_back(c + r * Vec2(std::cos(a), std::sin(a)));
    }
    return pts;
}

float heart(Vec2 p, Vec2 c, float r) {
    // A square standing on a corner with a half disc on each upper edge; centred on c, point down.
    float h = r / 1.2071f;
    Vec2 q = p - c;
    // The outline runs from -1.2071h at the lobes to +h at the point; this shift evens that out to
    // 1.1036h each way.
    q.y -= 0.1036f * h;
    // Mirroring the point lets a single lobe serve both sides.
    q.x = std::abs(q.x);
    constexpr float kInvSqrt2 = 0.70710678f;
    Vec2 rotated((q.x + q.y) * kInvSqrt2, (q.x - q.y) * kInvSqrt2);
    float square = box(rotated, {0, 0}, Vec2(h * kInvSqrt2));
    float lobe = circle(q, {h * 0.5f, -h * 0.5f}, h * kInvSqrt2);
    return std::min(square, lobe);
}

}  // namespace sdf

Noise::Noise(uint32_t seed) {
    fb::Random r(seed);
    for (int i = 0; i < 256; ++i) perm_[i] = uint8_t(i);
    for (int i = 255; i > 0; --i) std::swap(perm_[i], perm_[r.range(0, i + 1)]);
    // The second copy lets a lookup add a lattice coordinate to a table value, at most 255 + 255 =
    // 510, without wrapping the index.
    for (int i = 0; i < 256; ++i) perm_[256 + i] = perm_[i];
}

float Noise::at(float x, float y, int period) const {
    int xi = floorToInt(x), yi = floorToInt(y);
    float fx = x - float(xi), fy = y - float(yi);
    // A power of two turns the wrap into a bit mask that also handles negative cells. A period of
    // 6 becomes 8 with mask 7: cell -1 maps to 7, and the right-hand corner of cell 7 is column 0,
    // which makes the noise tile.
    int mask = int(std::bit_ceil(unsigned(std::clamp(period, 1, 256)))) - 1;
    int x0 = xi & mask, x1 = (xi + 1) & mask, y0 = yi & mask, y1 = (yi + 1) & mask;
    // Eight directions are plenty for soft textures and need no trigonometry.
    static constexpr float k = 0.70710678f;
    static constexpr float gx[8] = {1, -1, 0, 0, k, -k, k, -k};
    static constexpr float gy[8] = {0, 0, 1, -1, k, k, -k, -k};
    auto dotAt = [&](int ix, int iy, float dx, float dy) {
        int h = perm_[perm_[ix] + iy] & 7;
        return gx[h] * dx + gy[h] * dy;
    };
    // This curve has zero first and second derivatives at 0 and 1, so no creases show along cell
    // borders.
    auto fade = [](float t) { return t * t * t * (t * (t * 6.0f - 15.0f) + 10.0f); };
    float n00 = dotAt(x0, y0, fx, fy);
    float n10 = dotAt(x1, y0, fx - 1, fy);
    float n01 = dotAt(x0, y1, fx, fy - 1);
    float n11 = dotAt(x1, y1, fx - 1, fy - 1);
    float u = fade(fx), v = fade(fy);
    // At a cell's centre, four diagonal gradients all pointing inwards give 0.707, which the
    // factor lifts to about 0.99. On lattice points the result is 0.
    return 1.4f * fb::lerp(fb::lerp(n00, n10, u), fb::lerp(n01, n11, u), v);
}

float Noise::fbm(float x, float y, int period, int octaves, float gain) const {
    float sum = 0, amp = 1, norm = 0;
    for (int i = 0; i < octaves; ++i) {
        sum += amp * at(x, y, period);
        norm += amp;
        amp *= gain;
        x *= 2.0f;
        y *= 2.0f;
        // The period doubles along with the coordinates, so every octave repeats over the same
        // span as the first: 4 cells, then 8 cells at twice the frequency.
        period *= 2;
    }
    // Dividing by the summed amplitudes keeps the range of a single layer; three octaves at gain
    // 0.5 divide by 1.75. At least one octave is needed, or the divisor is 0.
    return sum / norm;
}

Atlas packAtlas(std::vector<AtlasItem> items, int width, int padding, std::string name) {
    // Neighbouring pictures each bring a one-pixel border into the gap, so 2 is the least that
    // keeps the borders from overlapping.
    padding = std::max(padding, 2);
    int x = padding, y = padding, shelf = 0;
    for (auto& it : items) {
        int w = it.pixels->width - 2, h = it.pixels->height - 2;
        // At width 64 and padding 2, a 30-wide picture moves x from 2 to 34. A second one would
        // need 34 + 30 + 2 = 66, so it opens a new shelf below the tallest picture of the current
        // one.
        if (x + w + padding > width) {
            x = padding;
            y += shelf + padding;
            shelf = 0;
        }
        it.x = x;
        it.y = y;
        x += w + padding;
        shelf = std::max(shelf, h);
    }
    // Rounds the height up to a multiple of 16: 50 becomes 64.
    int height = (y + shelf + padding + 15) / 16 * 16;
    auto tex = std::make_shared<fb::Texture>();
    tex->name = std::move(name);
    tex->width = width;
    tex->height = height;
    tex->rgba.assign(size_t(width) * size_t(height) * 4, 0);
    for (const auto& it : items) {
        const fb::Texture& part = *it.pixels;
        for (int row = 0; row < part.height; ++row) {
            int ty = it.y - 1 + row;
            // The copy starts one pixel up and left of the recorded position to include the
            // border. A picture too wide for the sheet is cut at its right edge.
            int tx0 = std::max(it.x - 1, 0), tx1 = std::min(it.x - 1 + part.width, width);
            if (ty < 0 || ty >= height || tx1 <= tx0) continue;
            std::copy_n(part.pixel(tx0 - (it.x - 1), row), size_t(tx1 - tx0) * 4, tex->pixel(tx0, ty));
        }
    }
    return {tex, std::move(items)};
}

}  // namespace content::raster
