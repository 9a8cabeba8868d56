#pragma once
// Paint on a mesh: a private canvas texture that the mesh shows through its UVs.
//
// The surface lives on an object with a `MeshRenderer`. The first time it is enabled it makes the
// canvas for material slot 0 and bakes the unpainted look into it: the slot's texture (through the
// material's tiling and offset) times the slot's colour. The renderer's own instance of that
// material then shows the canvas, with a white colour and no tiling, so that nothing in the
// renderer has to know about painting. Disabling the surface keeps the canvas and the paint;
// enabling it again carries on with them (and puts the canvas back in slot 0 if something else was
// put there). Set `resolution` and `aspect` before the surface is first enabled, or first
// prepared ahead (`prepareAhead`), which does the same work in slices without showing the canvas.
//
// Texel ownership. Meshes often map several places onto one picture (both faces of a slab, a rim
// laid over the faces). A canvas texel shows at all of them, but for painting it stands for one
// surface point: the one on the triangle that spreads the texel over the most surface (normally
// the main faces rather than a thin rim), the later triangle in index order among equals. So a
// stroke on the main face lands where it was aimed, and other places that share the texels show a
// copy. Texels no triangle maps are never painted and do not count in `paintedFraction`.
//
// Canvas UVs are the mesh's own, clamped to [0, 1]: a mesh that relies on repeating its texture
// shows the canvas stretched over the repeats.
//
// Changed pixels reach the texture's `version` once per frame (in `lateUpdate`, before drawing);
// changes made outside a frame bump it at once.

#include <cstdint>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/physics/ray.h"
#include "platform/render/assets.h"

namespace fb {

class MeshRenderer;
class PaintBrush;

class PaintableSurface final : public Component {
  public:
    // Canvas width in texels; its height is `resolution * aspect`.
    int resolution = 256;
    // Canvas height over width. 0: the base texture's, or without one the mesh's own proportion of
    // surface along v to surface along u, so that texels come out square on the main faces.
    float aspect = 0.0f;

    // The nearest point where the ray meets the mesh's triangles (either side) within
    // `maxDistance` of its origin, in world space. False before the surface was first enabled.
    bool raycast(const Ray& worldRay, float maxDistance, Vec3& worldHit) const;

    // Does up to about `texels` texels' worth of what first enabling the surface does (its canvas
    // and which triangle owns each texel), without showing the canvas yet; the rest is left for
    // later calls or the enabling. True once nothing is left. A level calls it a slice a frame
    // ahead of the surface's use, so that no single frame pays for all of it.
    bool prepareAhead(long texels);

    // Paints every canvas texel whose surface point lies within `worldRadius` of `worldCentre`
    // with the brush's paint (see `PaintBrush` for the blends and their strength). When the brush
    // has an enabled `GradualFade`, the stroke dries back to what was under it over the fade's
    // seconds instead of staying. `dt` is the time the stroke lasted (game seconds).
    void paintSphere(Vec3 worldCentre, float worldRadius, const PaintBrush& brush, float dt);

    // Fraction of the mapped canvas texels that took lasting paint at least once since the last
    // reset. Kept as texels change; strokes that dry away do not count.
    float paintedFraction() const;
    // Back to the unpainted canvas: paint, drying strokes and the painted count.
    void resetPaint();

    // The canvas (null before the surface was first enabled or prepared ahead; not yet baked whole
    // while a preparation ahead is under way) and its unpainted look (rgba rows
    // from the top, the canvas's size).
    const TextureRef& canvas() const { return canvas_; }
    const std::vector<uint8_t>& unpainted() const { return base_; }
    // Texels some triangle maps.
    int mappedTexels() const { return mappedCount_; }
    // Texels drying back now.
    int dryingTexels() const { return wetCount_; }

    // Every enabled surface, for brushes. Entries may read null (destroyed since).
    static const std::vector<Ref<PaintableSurface>>& enabledSurfaces();

    void onEnable() override;
    void onDisable() override;
    void update() override;
    void lateUpdate() override;

  private:
    // One triangle: its corners in local space, and its barycentric weights over the canvas's
    // texel coordinates (x right, y down, a texel's centre at +0.5).
    struct Triangle {
        Vec3 p0, e1, e2;  // local corners: p0, p0 + e1, p0 + e2
        Vec3 boundsMin, boundsMax;
        // Barycentric weights at texel point (x, y) as (w0, wx, wy): w = w0 + wx * x + wy * y.
        Vec3 beta;                   // of corner 1
        Vec3 gamma;                  // of corner 2
        Vec3 alpha;                  // of corner 0
        Vec3 slopes;                 // |gradient| of beta, gamma and alpha: a weight's change per texel moved
        int xMin, xMax, yMin, yMax;  // texels the triangle (with its margin) can touch
        float surfacePerTexel;
        int chart;
    };
    // Triangles that share one map from texel point to surface point (a flat face mapped in one
    // piece, such as a fan) form a chart. Texels belong to charts, so a stroke walks one ellipse of
    // texels per chart it reaches rather than one per triangle.
    struct Chart {
        // The local surface point of texel point (x, y) is origin + x * alongX + y * alongY.
        Vec3 origin, alongX, alongY;
        Vec3 boundsMin, boundsMax;   // local, grown by a texel's reach
        int xMin, xMax, yMin, yMax;  // texels it may own
        int owned;                   // texels it owns; a chart owning none is never walked
    };
    struct Span {
        float lo, hi;
    };
    // What one paint call does to each texel it reaches, worked out once per call.
    struct Stroke {
        const Texture* pattern;  // null for the colour blend
        // Per channel, the new value of each old one: the colour blend's step, or the tint of a
        // pattern's value.
        uint8_t table[3][256];
        float repeatsU, repeatsV, offsetU, offsetV;  // the pattern's placement
        uint16_t wetTicks;                           // drying time; 0 for lasting paint
    };

    bool prepare();
    // The renderer to prepare from, or null (with a failed expectation) when there is none.
    MeshRenderer* preparable();
    // Carries the preparation on by about `budget` texels of work. True once it is complete.
    bool advancePreparation(MeshRenderer& renderer, long& budget);
    void makeCanvas(MeshRenderer& renderer);
    void bakeRow(MeshRenderer& renderer, int y);
    void buildTriangles(const Mesh& mesh);
    // Gives triangle `t` the texels it owns in the current pass; returns the texels it looked at.
    long assignTexels(const Triangle& t);
    void countOwners();
    void attach(MeshRenderer& renderer);
    // Texel-centre x range of row `y` inside triangle `t` grown by `margin` texels.
    static bool rowSpan(const Triangle& t, float y, float margin, Span& out);
    // Paints the texels x0..x1 of row y that chart `tag` (index + 1) owns.
    template <bool kPattern, bool kWet>
    void paintRow(int y, int x0, int x1, uint32_t tag, const Stroke& stroke);
    void prepareWet();
    void stopWet(uint32_t index);
    void dry(float dt);
    void markChanged();

    TextureRef canvas_;
    std::vector<uint8_t> base_;
    std::vector<Triangle> triangles_;
    std::vector<Chart> charts_;
    std::vector<uint32_t> owner_;  // per texel: owning chart + 1, 0 when unmapped
    std::vector<uint8_t> painted_;
    int mappedCount_ = 0;
    int paintedCount_ = 0;
    Vec3 boundsMin_{0, 0, 0}, boundsMax_{0, 0, 0};
    MeshRef preparedMesh_;  // the mesh the triangles were taken from
    uint64_t preparedMeshVersion_ = 0;
    // How far the preparation got (see `advancePreparation`); the last two vectors live only while texels
    // are being assigned.
    struct BakedLook {
        const Texture* texture = nullptr;
        Color color;
        Vec2 scale{1, 1}, offset{0, 0};
        bool operator==(const BakedLook&) const = default;
    };
    BakedLook bakedLook_;  // what the rows baked so far show
    bool shown_ = false;   // the canvas was put in the material: its look is kept from then on
    int bakedRows_ = 0;
    int texelPass_ = 0;  // 0: texels the triangles cover; 1: the seams around them
    size_t texelTriangle_ = 0;
    bool texelsAssigned_ = false;
    std::vector<float> spread_;  // per texel: its owner's surface per texel

    // Wet strokes, made on the first one: per texel, how long it has left to dry (in ticks; 0: not
    // wet) and the colour it dries back to. Drying walks only the tiles of kTile x kTile texels
    // that hold wet texels, each listed once while it does, and each frame redraws one of
    // kDryTurns interleaved sets of tiles by the time since that set's last turn: a wet texel
    // shows its colour at most kDryTurns - 1 frames late, for a kDryTurns-th of the work.
    struct Wet {
        uint16_t left = 0;
        uint8_t to[3] = {0, 0, 0};
    };
    static constexpr int kTile = 16;
    static constexpr float kTicksPerSecond = 1000.0f;
    static constexpr int kDryTurns = 3;
    std::vector<Wet> wet_;
    std::vector<uint16_t> tileWet_;
    std::vector<uint8_t> tileListed_;
    std::vector<uint32_t> wetTiles_;
    int tilesAcross_ = 0;
    int wetCount_ = 0;
    float pendingTicks_[kDryTurns] = {};  // time each set of tiles has not dried by yet
    uint32_t dryTurn_ = 0;                // the set whose turn it was last

    bool changed_ = false;
};

}  // namespace fb
