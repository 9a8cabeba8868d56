#pragma once
// A spray brush: each frame it looks along its nozzle for a paintable surface and paints a sphere
// where the line meets it.
//
// While its object is active and it is enabled, `update` casts a ray from the object's position
// along `localDirection` (turned by the object's rotation) up to `reach`, onto every enabled
// `PaintableSurface`; the nearest hit wins and gets a sphere of `radius` painted for the frame's
// game time. `lastHit` and `lastHitPoint` tell what the frame's ray found.
//
// Blends:
// - `Blend::Color` moves texels towards `color` at `strength` per second, scaled by the colour's
//   alpha: a texel held under the brush for t seconds keeps exp(-strength * alpha * t) of the
//   difference to the paint (frame-rate independent; an infinite strength paints at once).
// - `Blend::ReplaceWithTexture` writes `texture` tinted by `color` at once (its alpha is not used).
//   `channels` places the pattern: x = repeats across the canvas width, y = repeats across a
//   stretch of canvas height as long as the canvas is wide (so x == y keeps the pattern's texels
//   square on the canvas, and glitter flakes round), z, w = offset of the pattern in repeats
//   (whole numbers move nothing). The pattern is sampled texel by texel, without blurring, so
//   fine flakes stay crisp when it is shrunk. A brush without a texture paints nothing.
//
// A brush with an enabled `GradualFade` on its object paints strokes that dry away (see there).
// A brush is always a component of an object, also when a surface is painted by hand with it.

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/render/assets.h"

namespace fb {

class PaintBrush final : public Component {
  public:
    enum class Blend { Color, ReplaceWithTexture };
    Blend blend = Blend::Color;
    Color color = Color::white();
    TextureRef texture;
    Vec4 channels{1, 1, 1, 1};
    float radius = 0.02f;          // world units
    float strength = 8.0f;         // per second, for `Blend::Color`
    Vec3 localDirection{0, 1, 0};  // the nozzle's axis in the object's own space
    float reach = 0.3f;            // world units

    bool lastHit = false;
    Vec3 lastHitPoint{0, 0, 0};

    void setReplaceWithTexture(Color c, TextureRef tex, Vec4 channelVector) {
        blend = Blend::ReplaceWithTexture;
        color = c;
        texture = std::move(tex);
        channels = channelVector;
    }

    // Seconds over which this brush's strokes dry away: those of an enabled `GradualFade` on its
    // object, or 0 when they stay.
    float drySeconds() const;

    void update() override;
    void onDisable() override { lastHit = false; }
};

}  // namespace fb
