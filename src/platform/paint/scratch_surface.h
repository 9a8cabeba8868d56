#pragma once
// A scratch-off layer: a sprite (dirt over the phone's screen) that the player's finger rubs away.
//
// On first use (the first erase, reset or progress update, or `prepare`) the surface copies its
// renderer's sprite pixels, which may sit in a shared atlas, into a texture of its own and points
// the renderer at a sprite over that copy; erasing never touches the atlas or anything else that
// shows the sprite. If the renderer is later given another sprite, the next use starts afresh from
// that one.
//
// While `inputEnabled` is on and the primary pointer is held, each frame erases along the line
// from the previous frame's point to this frame's point (a single dab on the first frame), where
// the main camera's ray through the pointer meets the sprite's plane, if that point is on the
// sprite. The brush is round (`brushRadius` world units) with a soft, grainy rim: the inner half
// of the radius clears at once, the rim only thins the dirt, so a first pass leaves a feathered,
// uneven edge that further passes clean, as scrubbing does.
//
// Progress: a texel counts as visible when its alpha is above `kVisibleAlpha` (of 255) at the
// start, and as erased once it is at or below it (it is then cleared to 0). `erasedFraction` is
// kept up to date as texels change.
//
// Changed pixels reach the texture's `version` once per frame (in `lateUpdate`); changes outside a
// frame bump it at once.

#include <cstdint>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/render/assets.h"

namespace fb {

class ScratchSurface final : public Component {
  public:
    static constexpr uint8_t kVisibleAlpha = 10;

    bool inputEnabled = false;
    float brushRadius = 0.012f;  // world units

    // Fraction of the texels visible at the start that have been erased; 0 before first use, 1
    // for a sprite with nothing visible.
    float erasedFraction() const;
    // Called before reading the fraction. The count is kept as texels change, so this only makes
    // sure the surface has its own copy.
    void updateProgress();
    // One dab of the brush at a world point (taken onto the sprite's plane).
    void eraseAt(Vec3 worldPoint);
    // One stroke of the brush from `from` to `to` (world points, taken onto the sprite's plane).
    void eraseStroke(Vec3 from, Vec3 to);
    // Back to the sprite as it was copied.
    void reset();
    // Makes the surface's own copy now, as its first use would (false when there is nothing to
    // copy). A level calls it while it is built, so that the first stroke allocates nothing.
    bool prepare() { return ready(); }

    // The surface's own sprite and texture (null before first use).
    const SpriteRef& sprite() const { return own_; }
    const TextureRef& texture() const { return texture_; }
    int visibleTexels() const { return visible_; }
    int erasedTexels() const { return erased_; }

    void update() override;
    void lateUpdate() override;
    void onDisable() override;

  private:
    bool ready();
    // Erases along the segment a-b in texels (x right, y down from the top row), with the brush's
    // radius in texels along x and y.
    void erase(Vec2 a, Vec2 b, Vec2 radius);
    bool toTexels(Vec3 worldPoint, Vec2& texel, Vec2& radius) const;
    void markChanged();

    SpriteRef source_;  // the sprite copied
    SpriteRef own_;
    TextureRef texture_;
    std::vector<uint8_t> original_;  // the copy as made, for reset
    int visible_ = 0;
    int erased_ = 0;
    bool stroking_ = false;  // the pointer erased on the previous frame, at `lastPoint_`
    Vec3 lastPoint_{0, 0, 0};
    bool changed_ = false;
};

}  // namespace fb
