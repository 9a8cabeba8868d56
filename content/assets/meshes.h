#pragma once
// Procedural meshes: a small builder, surfaces of revolution, the rounded box of the phone bodies,
// and the workshop's tools.
//
// Conventions every mesh here keeps:
// - Triangle lists. Each triangle winds so that cross(b - a, c - a) points out of the surface, the
//   same way as its vertex normals (clockwise seen from outside in our left-handed world).
// - Normals have unit length. UV (0, 0) is the top-left of a texture (textures store rows from the
//   top), u grows to the right, v grows down the image.
// - Flat things (quad, disc, the big faces of a box) face -Z, towards a camera that looks along +Z.
// - Pointing things (screws, screwdriver, heat gun, laser pen) point along +Z with their working end
//   at the origin and their body behind it (towards -Z); a screw's head is behind the origin and its
//   shaft in front, so a screw set into a surface facing the camera has its head towards the camera.
// - The tools are coloured through their UVs: each part maps onto one swatch of the "palette"
//   texture, so one material (white, palette as main texture) draws every part in its own colour.
//   The "palette_tint_mask" texture is opaque only on the `Swatch::Tint` cell: used as a second,
//   transparent material it recolours just those parts (the paint band of the spray can).

#include <span>
#include <string>
#include <vector>

#include "platform/core/math.h"
#include "platform/render/assets.h"

namespace content {

// Cells of the 4 x 4 palette texture, row by row from the top.
enum class Swatch : int {
    Steel,
    DarkSteel,
    Rubber,
    White,
    Red,
    Orange,
    Yellow,
    Green,
    Blue,
    Teal,
    Purple,
    Pink,
    Cream,
    Wood,
    Glow,
    Tint,
};
constexpr int kPaletteCells = 4;
constexpr int kSwatchCount = kPaletteCells * kPaletteCells;
// The UV of a swatch's centre.
fb::Vec2 swatchUV(Swatch s);

// Collects vertices and triangles, then hands out a finished mesh.
class MeshBuilder {
  public:
    uint32_t vertex(fb::Vec3 p, fb::Vec3 n, fb::Vec2 uv);
    // Adds a triangle wound to agree with its vertex normals; slivers of no area are dropped.
    void triangle(uint32_t a, uint32_t b, uint32_t c);
    // Two triangles a-b-c and a-c-d.
    void quad(uint32_t a, uint32_t b, uint32_t c, uint32_t d);
    // Appends another builder's geometry moved by `m` (normals follow, and a mirroring transform
    // keeps the triangles facing outwards).
    void append(const MeshBuilder& part, const fb::Mat4& m = fb::Mat4(1.0f));
    // Maps every vertex onto one palette swatch.
    MeshBuilder& paint(Swatch s);
    size_t vertexCount() const { return positions_.size(); }
    fb::MeshRef build(std::string name) const;

  private:
    std::vector<fb::Vec3> positions_;
    std::vector<fb::Vec3> normals_;
    std::vector<fb::Vec2> uvs_;
    std::vector<uint32_t> indices_;
};

// A point of a profile revolved about the Y axis: radius r at height y. The profile runs along the
// outside of the solid from bottom to top (so the solid lies to its left in the r-y plane); a
// smooth knot shares one normal between its two segments, a sharp one creases. `swatch`, when set,
// paints the segment that starts at this knot.
struct LatheKnot {
    float r = 0;
    float y = 0;
    bool smooth = false;
    int swatch = -1;
};
MeshBuilder lathe(std::span<const LatheKnot> profile, int segments);

struct RoundedBoxParams {
    float width = 0.72f;        // x
    float height = 1.5f;        // y
    float depth = 0.08f;        // z
    float cornerRadius = 0.1f;  // of the outline seen from the front
    float bevel = 0.02f;        // rounding of the edges around the two big faces
    int cornerSegments = 8;
    int bevelSegments = 4;
    // The same box with every value brought into range: sizes finite and at least 1 mm, the
    // corner radius at most half the smaller side, the bevel at most the corner radius and half
    // the depth, segment counts between 1 and 32.
    RoundedBoxParams sanitized() const;
};
// The rounded slab of a phone body, centred on the origin. The big faces are mapped to the whole
// texture, each reading the right way round when seen from outside; the rim is mapped along its
// length.
MeshBuilder roundedBoxParts(const RoundedBoxParams& p);
fb::MeshRef makeRoundedBox(const RoundedBoxParams& p, std::string name = "rounded_box");

// A box of the given size centred on the origin, one texture per face.
MeshBuilder boxParts(fb::Vec3 size);
// A closed cylinder about the Y axis, centred on the origin.
MeshBuilder cylinderParts(float radius, float height, int segments);
// A quad in the XY plane facing -Z.
MeshBuilder quadParts(fb::Vec2 size);
// A disc in the XY plane facing -Z.
MeshBuilder discParts(float radius, int segments);

fb::MeshRef makeScrew();
// The screw's head and its shaft apart (together, `makeScrew`).
fb::MeshRef makeScrewHead();
fb::MeshRef makeScrewShaft();
fb::MeshRef makeSprayBottle();
fb::MeshRef makeSprayCan();
fb::MeshRef makeClothPad();
fb::MeshRef makeScrewdriver();
fb::MeshRef makeHeatGun();
fb::MeshRef makeLaserPen();
fb::MeshRef makeWorkbench();
fb::MeshRef makeBowl();
fb::MeshRef makeFan();

// The palette's colours, indexed by swatch.
fb::Vec4 swatchColor(Swatch s);

}  // namespace content
