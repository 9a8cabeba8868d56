#pragma once
// Whether convex polygons on screen leave any part of a rectangle of it uncovered.
//
// A frame whose opaque meshes write every pixel of the view needs no colour clear first (on a
// software rasteriser the clear is a fill of the whole screen, a large part of a plain frame). The
// rectangle starts uncovered, as one convex piece; each polygon taken away cuts the pieces it
// reaches into the convex parts outside its edges. What is left when the pieces are gone is
// nothing. Polygons are shrunk by a margin first, so that a rasteriser rounding their corners to
// its own grid still covers all that was counted.
//
// Storage is set aside once: a test that would need more pieces or corners than that gives up
// (and counts as not covered) instead of growing, so a frame allocates nothing here.

#include <cstddef>
#include <span>
#include <vector>

#include "platform/core/math.h"

namespace fb {

class ViewCover {
  public:
    explicit ViewCover(size_t maxPieces = 96, size_t maxCorners = 40);

    // Starts a test of the rectangle [min, max] (window pixels).
    void reset(Vec2 min, Vec2 max);
    // Takes away the convex polygon `polygon` (window pixels, either winding) shrunk by `margin`.
    void subtract(std::span<const Vec2> polygon, float margin);
    // Nothing of the rectangle is left.
    bool covered() const { return !gaveUp_ && pieceCount_ == 0; }
    // The pieces outgrew the storage: nothing more is known.
    bool gaveUp() const { return gaveUp_; }

    // `outline` (a loop of object-space points) through `clipFromObject` into the viewport (x, y,
    // width, height in window pixels, y up): the part between the near and far planes, in window
    // pixels, into `out`. Returns its signed area: positive when it winds counter-clockwise on
    // screen (the side GL calls front-facing). `scratch` and `out` are used within their capacity
    // only; an outline too long for them gives nothing (0).
    static float project(std::span<const Vec3> outline, const Mat4& clipFromObject, Vec4 viewport,
                         std::vector<Vec4>& scratch, std::vector<Vec2>& out);

  private:
    using Piece = std::vector<glm::dvec2>;
    // Pieces live in fixed slots; `pieceCount_` of `pieces_` are in use.
    bool addPiece(const Piece& p, std::vector<Piece>& to, size_t& count);

    size_t maxCorners_;
    std::vector<Piece> pieces_, next_;
    size_t pieceCount_ = 0;
    Piece rest_, part_, clipped_;
    bool gaveUp_ = false;
};

}  // namespace fb
