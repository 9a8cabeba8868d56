#pragma once
// The flat part of a mesh, and the rows of the window where its texture is certain to be read from
// its top mip level.
//
// A software rasteriser spends much of a textured pixel on choosing the mip level: per block of
// pixels it works out how fast the texture coordinates change across the screen and picks the
// level nearest that rate. Where a face is seen so close that a texel spans about a pixel or more,
// the choice always falls on the top level, and a sampler without mip levels reads the very same
// texels for less work. `FlatFace` finds the part of a mesh that lies in one plane with its texture
// laid on evenly (texture coordinates an affine function of the position), and for one view the
// rows of the window where that holds for every pixel of the face.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/core/math.h"

namespace fb {

class FlatFace {
  public:
    // Rows of the window from the bottom (GL's convention), [begin, end).
    struct Rows {
        int begin = 0, end = 0;
        int count() const { return end > begin ? end - begin : 0; }
        bool operator==(const Rows&) const = default;
    };
    struct Split {
        Rows spanned;   // the rows the face may cover
        Rows topLevel;  // within them, the longest run where the top level is certain
    };

    // In the plane that carries the largest area of the triangles in `indices`, the longest run of
    // consecutive triangles that lie in it with one affine texture mapping. No such plane (no
    // texture coordinates, or none laid on evenly) gives an empty face.
    static FlatFace find(const std::vector<Vec3>& positions, const std::vector<Vec2>& uvs,
                         const std::vector<uint32_t>& indices);

    bool empty() const { return indexCount_ == 0; }
    // The face's triangles: `indexCount` indices from `firstIndex` on.
    size_t firstIndex() const { return firstIndex_; }
    size_t indexCount() const { return indexCount_; }

    // Where the face, drawn with `clipFromObject` into the viewport (x, y, width, height in window
    // pixels), can show and where it shows at most `maxRate` texels a pixel along either axis of
    // the screen (the sum of the two texture axes' rates, which bounds every rule a driver uses to
    // choose the level), for texture coordinates scaled by `texelsPerUv`; both within `within`.
    // Nothing is certain for a face that reaches behind the eye or is seen edge on.
    Split split(const Mat4& clipFromObject, int x, int y, int width, int height, Vec2 texelsPerUv,
                float maxRate, Rows within) const;

  private:
    size_t firstIndex_ = 0, indexCount_ = 0;
    // A point of the face is origin + a * axisA + b * axisB; its texture coordinates are
    // (dot(uFromAb, (a, b, 1)), dot(vFromAb, (a, b, 1))).
    Vec3 origin_{0}, axisA_{0}, axisB_{0};
    Vec3 uFromAb_{0}, vFromAb_{0};
    Vec2 minAb_{0}, maxAb_{0};  // the face's extent in (a, b)
};

}  // namespace fb
