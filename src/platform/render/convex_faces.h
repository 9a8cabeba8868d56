#pragma once
// The faces of a mesh that are flat convex polygons.
//
// A face found here is a set of the mesh's triangles that lie in one plane, wind one way and tile
// one convex polygon exactly: no hole, no overlap, no second piece. Wherever its outline shows on
// screen (seen from the side its triangles face), the mesh writes every pixel inside it, which is
// what a frame needs to know to leave a clear out (see `ViewCover`).

#include <cstddef>
#include <vector>

#include "platform/core/math.h"

namespace fb {

class ConvexFaces {
  public:
    // The corners of one face in the mesh's own space, wound as its triangles are.
    using Outline = std::vector<Vec3>;

    // The faces that carry at least `minShare` of the mesh's area each; at most `maxFaces`, the
    // largest first. Triangles that point past `positions` are left out.
    static ConvexFaces find(const std::vector<Vec3>& positions, const std::vector<uint32_t>& indices,
                            float minShare = 0.05f, size_t maxFaces = 6);

    const std::vector<Outline>& outlines() const { return outlines_; }
    bool empty() const { return outlines_.empty(); }

  private:
    std::vector<Outline> outlines_;
};

}  // namespace fb
