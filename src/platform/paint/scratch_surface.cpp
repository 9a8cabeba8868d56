/*
 * Lets the held pointer rub a sprite away by lowering alpha in a private copy of its texture, and
 * keeps count of the visible texels that are gone. Each update casts the pointer onto the sprite's
 * plane and joins the hit to the previous one as a stroke. The stroke is converted from world
 * space to texels, then erased row by row. Every route to the texels first goes through `ready`,
 * which makes the copy or starts over when the renderer shows another sprite. Changes made during
 * a frame are gathered in a flag that `lateUpdate` passes on to the texture.
 */
#include "platform/paint/scratch_surface.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/input/input.h"
#include "platform/render/camera.h"
#include "platform/render/render_model.h"

namespace fb {

namespace {

// Inside this share of the radius the brush clears at once; from there to the rim it thins.
constexpr float kCore = 0.5f;
// How far (in radii) each texel's grain moves the rim in or out, so that edges come out ragged.
constexpr float kGrain = 0.3f;

// A fixed grain per texel in [0, 1): the same texel is always as stubborn.
float grainAt(int x, int y) {
    // Depends on the coordinates alone, so a rim keeps its shape when rubbed again. Dividing 16
    // bits by 65536 keeps the result below 1.
    uint32_t h = uint32_t(x) * 73856093u ^ uint32_t(y) * 19349663u;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    return float(h & 0xffffu) / 65536.0f;
}

// Starts empty with lo above hi, so the first `add` sets both ends. Later ones also cover any gap
// between the pieces, which is right here because a row of a capsule is one unbroken run.
struct Interval {
    float lo = std::numeric_limits<float>::infinity();
    float hi = -std::numeric_limits<float>::infinity();
    void add(float a, float b) {
        lo = std::min(lo, a);
        hi = std::max(hi, b);
    }
};

// Row y of the disc of radius r round c: the x interval, if the row meets it.
void discRow(Vec2 c, float r, float y, Interval& out) {
    const float dy = y - c.y;
    const float h = r * r - dy * dy;
    if (h < 0) return;
    const float w = std::sqrt(h);
    out.add(c.x - w, c.x + w);
}

}  // namespace

// Returns at once while the renderer still shows the private copy. Otherwise it copies the current
// sprite afresh, and progress starts again from zero. A failed check leaves the earlier state as
// it was.
bool ScratchSurface::ready() {
    auto* renderer = object().getComponent<SpriteRenderer>();
    if (!expect(renderer, "a sprite renderer on the scratch surface's object")) return false;
    if (own_ && renderer->sprite == own_) return true;
    if (!expect(renderer->sprite && renderer->sprite->texture, "a sprite with a texture to scratch off"))
        return false;
    const Sprite& from = *renderer->sprite;
    const Texture& atlas = *from.texture;
    // A rectangle that hangs over the atlas is cut to it: with x 200 and width 100 in an atlas 256
    // wide, 56 columns remain.
    const int x0 = std::clamp(from.x, 0, atlas.width), y0 = std::clamp(from.y, 0, atlas.height);
    const int w = std::clamp(from.width, 0, atlas.width - x0),
              h = std::clamp(from.height, 0, atlas.height - y0);
    if (!expectPresent(w > 0 && h > 0 && atlas.rgba.size() >= size_t(atlas.width) * size_t(atlas.height) * 4,
                       "pixels in the scratch surface's sprite"))
        return false;

    texture_ = std::make_shared<Texture>(from.name + " (scratch)", w, h);
    texture_->filterLinear = atlas.filterLinear;
    for (int y = 0; y < h; ++y) std::copy_n(atlas.pixel(x0, y0 + y), size_t(w) * 4, texture_->pixel(0, y));
    auto own = std::make_shared<Sprite>(from);
    own->name = texture_->name;
    own->texture = texture_;
    // The new texture holds only the cut-out, so the sprite's rectangle starts at its corner
    // instead of at the atlas position.
    own->x = own->y = 0;
    own->width = w;
    own->height = h;
    own_ = own;
    source_ = renderer->sprite;
    renderer->sprite = own_;

    original_ = texture_->rgba;
    visible_ = 0;
    for (size_t i = 3; i < original_.size(); i += 4) visible_ += original_[i] > kVisibleAlpha ? 1 : 0;
    erased_ = 0;
    stroking_ = false;
    return true;
}

float ScratchSurface::erasedFraction() const {
    if (!own_) return 0.0f;
    // A sprite with no visible texels counts as fully erased, which also avoids dividing by zero.
    return visible_ > 0 ? float(erased_) / float(visible_) : 1.0f;
}

void ScratchSurface::updateProgress() {
    ready();
}

void ScratchSurface::reset() {
    if (!ready()) return;
    texture_->rgba = original_;
    erased_ = 0;
    stroking_ = false;
    markChanged();
}

// Needs `own_`, so call `ready` first. Texel y runs down from the top edge while local y runs up.
// Across, a sprite 200 texels wide at 100 per unit with pivot 0.5 has its left edge at -1, so
// local x 0.5 gives texel 150.
bool ScratchSurface::toTexels(Vec3 worldPoint, Vec2& texel, Vec2& radius) const {
    const Sprite& s = *own_;
    const float ppu = s.pixelsPerUnit > 0 ? s.pixelsPerUnit : 100.0f;
    const Vec3 local = object().inverseTransformPoint(worldPoint);
    const float w = float(s.width) / ppu, h = float(s.height) / ppu;
    const float left = -s.pivot.x * w, bottom = -s.pivot.y * h;
    texel = {(local.x - left) * ppu, (bottom + h - local.y) * ppu};
    auto* renderer = object().getComponent<SpriteRenderer>();
    if (renderer && renderer->flipX) texel.x = float(s.width) - texel.x;
    if (renderer && renderer->flipY) texel.y = float(s.height) - texel.y;
    const Vec3 scale = glm::abs(object().lossyScale());
    // The radius is divided by the scale, so a zero scale must stop here; the negated tests reject
    // NaN too.
    if (!(scale.x > 0) || !(scale.y > 0)) return false;
    radius = Vec2(brushRadius / scale.x, brushRadius / scale.y) * ppu;
    return true;
}

void ScratchSurface::eraseAt(Vec3 worldPoint) {
    eraseStroke(worldPoint, worldPoint);
}

void ScratchSurface::eraseStroke(Vec3 from, Vec3 to) {
    if (!ready()) return;
    Vec2 a, b, radius;
    if (!toTexels(from, a, radius) || !toTexels(to, b, radius)) return;
    erase(a, b, radius);
}

void ScratchSurface::erase(Vec2 a, Vec2 b, Vec2 radius) {
    if (!(radius.x > 0) || !(radius.y > 0)) return;
    const int w = texture_->width, h = texture_->height;
    // Work where the brush is round: texel coordinates divided by the radius along each axis.
    const Vec2 na = a / radius, nb = b / radius;
    const Vec2 ab = nb - na;
    const float length = glm::length(ab);
    // A single tap has no direction and dividing by its length would give NaN. Any unit axis will
    // do, since the position along it is then held at 0.
    const Vec2 along = length > 0 ? ab / length : Vec2(1, 0);
    const Vec2 across(-along.y, along.x);
    const float reach = 1.0f + 0.5f * kGrain;  // the farthest a grainy rim can stretch

    const float top = std::min(na.y, nb.y) - reach, bottom = std::max(na.y, nb.y) + reach;
    // Picks rows whose centres, at +0.5, lie within the reach: an upper edge at 3.2 gives row 3, a
    // lower edge at 7.2 gives row 6.
    const int y0 = std::max(0, int(std::ceil(top * radius.y - 0.5f)));
    const int y1 = std::min(h - 1, int(std::floor(bottom * radius.y - 0.5f)));
    bool touched = false;
    for (int y = y0; y <= y1; ++y) {
        const float py = (float(y) + 0.5f) / radius.y;
        // The stroke is a capsule: its row is the union of the two end discs and the band between.
        Interval row;
        discRow(na, reach, py, row);
        discRow(nb, reach, py, row);
        if (length > 0) {
            // The band: 0 <= (p - a).along <= length and |(p - a).across| <= reach, each linear in x.
            Interval band{-std::numeric_limits<float>::infinity(), std::numeric_limits<float>::infinity()};
            // Narrows the band to the x range where (p - na).n lies between lo and hi. When n.x is
            // almost zero the value hardly changes along the row, so the whole row is kept or
            // dropped without dividing.
            auto clip = [&](Vec2 n, float lo, float hi) {
                const float base = n.y * (py - na.y);
                if (std::fabs(n.x) < 1e-6f) {
                    if (base < lo || base > hi) band.hi = -std::numeric_limits<float>::infinity();
                    return;
                }
                float e0 = na.x + (lo - base) / n.x, e1 = na.x + (hi - base) / n.x;
                if (e0 > e1) std::swap(e0, e1);
                band.lo = std::max(band.lo, e0);
                band.hi = std::min(band.hi, e1);
            };
            clip(along, 0.0f, length);
            clip(across, -reach, reach);
            if (band.lo <= band.hi) row.add(band.lo, band.hi);
        }
        // Skips empty rows before their infinite ends could be converted to int, which is
        // undefined.
        if (!(row.lo <= row.hi)) continue;
        const int x0 = std::max(0, int(std::ceil(row.lo * radius.x - 0.5f)));
        const int x1 = std::min(w - 1, int(std::floor(row.hi * radius.x - 0.5f)));
        for (int x = x0; x <= x1; ++x) {
            uint8_t* p = texture_->pixel(x, y);
            if (p[3] == 0) continue;
            const Vec2 q((float(x) + 0.5f) / radius.x, py);
            const float t = length > 0 ? std::clamp(glm::dot(q - na, along), 0.0f, length) : 0.0f;
            // Distance in radii to the nearest point of the stroke, shifted by up to 0.15 either
            // way by the grain.
            const float d = glm::length(q - (na + along * t)) + (grainAt(x, y) - 0.5f) * kGrain;
            if (d >= 1.0f) continue;
            float keep = 0.0f;
            if (d > kCore) {
                // Smooth falloff from the core to the rim: d = 0.75 gives k = 0.5 and keep = 0.5,
                // so alpha 200 becomes 100. Further strokes multiply what is left.
                const float k = (d - kCore) / (1.0f - kCore);
                keep = k * k * (3.0f - 2.0f * k);
            }
            const uint8_t before = p[3];
            int after = int(std::lround(float(before) * keep));
            // Faint remains drop straight to 0, so a visible texel crosses the threshold only by
            // reaching 0. The count below relies on that, and a cleared texel is skipped from then
            // on, so it counts once.
            if (after <= kVisibleAlpha) after = 0;
            if (after >= before) continue;
            p[3] = uint8_t(after);
            touched = true;
            if (after == 0 && before > kVisibleAlpha &&
                original_[(size_t(y) * size_t(w) + size_t(x)) * 4 + 3] > kVisibleAlpha)
                ++erased_;
        }
    }
    if (touched) markChanged();
}

void ScratchSurface::update() {
    if (!inputEnabled) {
        stroking_ = false;
        return;
    }
    const Input& input = engine().input();
    if (!input.pointerHeld()) {
        stroking_ = false;
        return;
    }
    const Camera* camera = Camera::main();
    if (!expect(camera, "a main camera for the scratch surface") || !ready()) {
        stroking_ = false;
        return;
    }
    const Ray ray = camera->screenPointToRay(input.pointerPosition());
    const Vec3 normal = object().forward();
    const float facing = glm::dot(ray.direction, normal);
    // Distance along the ray to the sprite's plane; -1 marks a ray parallel to it and fails the
    // test below, as does a plane behind the origin.
    const float distance =
        std::fabs(facing) > 1e-6f ? glm::dot(object().position() - ray.origin, normal) / facing : -1;
    Vec2 texel, radius;
    const Vec3 hit = ray.getPoint(distance);
    const bool onSprite = distance >= 0 && toTexels(hit, texel, radius) && texel.x >= 0 && texel.y >= 0 &&
                          texel.x <= float(own_->width) && texel.y <= float(own_->height);
    if (!onSprite) {
        stroking_ = false;
        return;
    }
    // The first hit is joined to itself, later ones to the previous hit, so a fast pointer leaves
    // no gaps. Every early return above clears `stroking_`, or the next stroke would be drawn
    // across from the old point.
    eraseStroke(stroking_ ? lastPoint_ : hit, hit);
    lastPoint_ = hit;
    stroking_ = true;
}

void ScratchSurface::lateUpdate() {
    if (changed_ && texture_) texture_->touch();
    changed_ = false;
}

void ScratchSurface::onDisable() {
    stroking_ = false;
    // Passes on a change still pending instead of leaving it waiting while disabled.
    lateUpdate();
}

void ScratchSurface::markChanged() {
    // In phase 0 the texture is touched at once; in other phases several strokes share the one
    // touch in `lateUpdate`.
    if (engine().framePhase() == 0)
        texture_->touch();
    else
        changed_ = true;
}

}  // namespace fb
