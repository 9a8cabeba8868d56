#pragma once
// Asset data shared by the render model and the backends: textures, sprites and meshes. Assets are
// made by code at start-up (or captured from the screen) and shared by reference; they live as long
// as anything holds them.

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/math.h"

namespace fb {

struct Texture {
    // Rgba8: four bytes a pixel. Alpha8: one byte a pixel, the coverage of a white picture (a font
    // atlas); readers that need colours check `format` or the size of `rgba` first.
    enum class Format { Rgba8, Alpha8 };

    std::string name;
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;  // width * height * bytesPerPixel() bytes, rows from the top
    Format format = Format::Rgba8;
    bool filterLinear = true;
    bool repeat = false;
    uint64_t version = 1;  // bump after changing the pixels so backends re-upload
    // Nothing reads the pixels once a backend holds them (no painting, scratching or saving), so the
    // backend may let go of the CPU copy after its upload and hand them back when it lets go of its
    // own (see `releasePixels`). Off unless the texture's maker says so.
    bool releaseAfterUpload = false;
    // Draws this picture again, the same bytes every time, or null: the texture's maker leaves it
    // when drawing again is cheap beside keeping the copy. A texture that has one may be parked
    // (its copy goes before any backend holds it, see `park`); a backend then draws the pixels for
    // its upload and lets them go with it, and has nothing to hand back when it goes.
    std::function<std::vector<uint8_t>()> remake;
    // False when drawing it again is slow (tens of milliseconds): it then keeps its pixels until a
    // backend holds them rather than being parked before (see `park`).
    bool parkable = true;
    // A picture drawn at about one texel a pixel of the reference screen or smaller (the UI's).
    // A backend whose screen has half the reference's pixels or fewer along both axes may hold it
    // at half its size (its next mip level, see `halveRgba`), which shows the same there for a
    // quarter of the memory; it needs `remake` to go back to the whole picture when the screen
    // grows.
    bool atReferenceScale = false;

    Texture() = default;
    Texture(std::string n, int w, int h)
        : name(std::move(n)), width(w), height(h), rgba(size_t(w) * h * 4, 255) {}
    uint8_t* pixel(int x, int y) { return &rgba[(size_t(y) * width + x) * 4]; }
    const uint8_t* pixel(int x, int y) const { return &rgba[(size_t(y) * width + x) * 4]; }
    void touch() { ++version; }
    int bytesPerPixel() const { return format == Format::Alpha8 ? 1 : 4; }
    bool hasPixels() const {
        return width > 0 && height > 0 &&
               rgba.size() >= size_t(width) * size_t(height) * size_t(bytesPerPixel());
    }

    // Whether every pixel is fully opaque: an Rgba8 picture whose alpha bytes are all 255. A scan of
    // the pixels, or while they are released, what the scan said when they went.
    bool allOpaque() const;
    // The CPU copy goes (a backend holds the only one; `rgba` is empty until `restorePixels`), keeping
    // what `allOpaque` needs. The version stays: the picture has not changed.
    void releasePixels();
    void restorePixels(std::vector<uint8_t> pixels);
    bool pixelsReleased() const { return pixelsReleased_; }
    // Releases the CPU copy of a texture that can be drawn again (`remake`) and is `parkable`;
    // false, with the pixels kept, for one that cannot.
    bool park();
    // Whether the pixels are away and `remake` can bring them: an upload draws them first.
    bool parked() const { return pixelsReleased_ && remake != nullptr; }

  private:
    bool pixelsReleased_ = false;
    bool releasedOpaque_ = false;
};
using TextureRef = std::shared_ptr<Texture>;

// A picture's next smaller mip level, `nw` x `nh` (half each side, at least 1) into `out`: each
// pixel the mean of (up to) four. In an Rgba8 picture colours are weighed by alpha, so that clear
// pixels (black, as often as not) do not darken or tint the edges of what is drawn; four clear
// pixels give clear black. `out` keeps its storage between calls.
void halveRgba(const uint8_t* src, int w, int h, std::vector<uint8_t>& out, int& nw, int& nh);
// The same for a one-byte coverage picture (Alpha8).
void halveCoverage(const uint8_t* src, int w, int h, std::vector<uint8_t>& out, int& nw, int& nh);

// Triangles that show a sprite without reading its texture: each corner a point of the sprite's
// rectangle (0 to 1 from its lower left) with a straight-alpha colour, blended over what is below.
// A picture that is mostly clear (rays, a ring) then costs only the pixels it covers. Its maker
// keeps it the same picture as the texture, to within the softening of the texture's edges; the
// texture stays for whatever reads pixels or draws the sprite in part (a partial fill).
struct SpriteShape {
    std::vector<Vec2> points;
    std::vector<Color> colors;      // one per point
    std::vector<uint16_t> indices;  // three per triangle, into `points`
    // The triangles from index `fillFrom` on show nothing (their points are clear): they fill the
    // shape out until every point within `solidRadius` of `solidCentre` (in the points' units) is
    // inside a triangle. Over a gradient that it hides wholly, such a shape is drawn opaque, each
    // point laid over the gradient's colour there, and the gradient is not drawn (see `DrawList`);
    // drawn blended, it stops at `fillFrom`. Without a fill, `fillFrom` lies past the end. Laid
    // over point by point, the colours are those of blending where a triangle's alpha or the
    // gradient is even across it: where both change, the maker keeps its triangles small.
    size_t fillFrom = SIZE_MAX;
    Vec2 solidCentre{0.5f, 0.5f};
    float solidRadius = 0.0f;

    // Points and colours pair up, every index names a point, and the fill starts on a triangle.
    bool valid() const;
    // The index count drawn when the shape blends over what is below.
    size_t blendedIndexCount() const { return std::min(fillFrom, indices.size()); }
};

struct Sprite {
    std::string name;
    TextureRef texture;
    // Drawn in place of the texture where the whole sprite is drawn (see `SpriteShape`), or null.
    std::shared_ptr<const SpriteShape> shape;
    // Pixel rectangle of the texture, origin at the texture's top-left.
    int x = 0, y = 0, width = 0, height = 0;
    Vec2 pivot{0.5f, 0.5f};
    float pixelsPerUnit = 100.0f;

    // The pixel rectangle in texture coordinates: u from the left edge, v down from the top row
    // (as texture rows are stored), so `vTop` < `vBottom` for an upright sprite. Without a texture,
    // the unit square.
    struct Uv {
        float u0 = 0, vTop = 0, u1 = 1, vBottom = 1;
    };
    Uv uv() const {
        if (!texture) return {};
        const float tw = float(texture->width > 1 ? texture->width : 1);
        const float th = float(texture->height > 1 ? texture->height : 1);
        return {float(x) / tw, float(y) / th, float(x + width) / tw, float(y + height) / th};
    }
};
using SpriteRef = std::shared_ptr<const Sprite>;

inline SpriteRef spriteFromTexture(const TextureRef& tex, std::string name = {},
                                   float pixelsPerUnit = 100.0f) {
    auto s = std::make_shared<Sprite>();
    s->name = name.empty() ? tex->name : std::move(name);
    s->texture = tex;
    s->width = tex->width;
    s->height = tex->height;
    s->pixelsPerUnit = pixelsPerUnit;
    return s;
}

struct Bounds {
    Vec3 min{0, 0, 0};
    Vec3 max{0, 0, 0};
    Vec3 center() const { return (min + max) * 0.5f; }
    Vec3 size() const { return max - min; }
};

struct Mesh {
    std::string name;
    std::vector<Vec3> positions;
    std::vector<Vec3> normals;
    std::vector<Vec2> uvs;
    std::vector<uint32_t> indices;  // triangles
    Bounds bounds;
    uint64_t version = 1;
    void recalculateBounds();
};
using MeshRef = std::shared_ptr<Mesh>;

}  // namespace fb
