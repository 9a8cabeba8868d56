#include "platform/render/view_cover.h"

#include <cmath>
#include <utility>

namespace fb {

namespace {

// Pieces of less area than this (window pixels squared) are the slivers that rounding leaves
// along edges that meet; none holds a pixel's centre but by a coincidence of that order.
constexpr double kSliverArea = 1e-3;

double areaOf(const std::vector<glm::dvec2>& p) {
    double a = 0;
    for (size_t i = 0; i < p.size(); ++i) {
        const glm::dvec2 u = p[i], v = p[(i + 1) % p.size()];
        a += u.x * v.y - v.x * u.y;
    }
    return a * 0.5;
}

// The part of the convex polygon `in` where dot(normal, x - at) - margin is at least 0 (`inside`)
// or at most 0 (not), into `out`; false when `out` has no room for it.
bool clipTo(const std::vector<glm::dvec2>& in, glm::dvec2 normal, glm::dvec2 at, double margin, bool inside,
            std::vector<glm::dvec2>& out) {
    out.clear();
    if (in.size() + 1 > out.capacity()) return false;
    const double sign = inside ? 1.0 : -1.0;
    for (size_t i = 0; i < in.size(); ++i) {
        const glm::dvec2 a = in[i], b = in[(i + 1) % in.size()];
        const double fa = sign * (glm::dot(normal, a - at) - margin);
        const double fb = sign * (glm::dot(normal, b - at) - margin);
        if (fa >= 0) out.push_back(a);
        if ((fa >= 0) != (fb >= 0)) out.push_back(a + (b - a) * (fa / (fa - fb)));
    }
    return true;
}

// The part of the loop `in[from, from + count)` of clip-space points where dot(plane, p) >= 0,
// appended to `buffer`; returns where it starts (its end is the buffer's end).
size_t clipHomogeneous(std::vector<Vec4>& buffer, size_t from, size_t count, Vec4 plane) {
    const size_t start = buffer.size();
    for (size_t i = 0; i < count; ++i) {
        const Vec4 a = buffer[from + i], b = buffer[from + (i + 1) % count];
        const float fa = glm::dot(plane, a), fb = glm::dot(plane, b);
        if (fa >= 0) buffer.push_back(a);
        if ((fa >= 0) != (fb >= 0)) buffer.push_back(a + (b - a) * (fa / (fa - fb)));
    }
    return start;
}

}  // namespace

ViewCover::ViewCover(size_t maxPieces, size_t maxCorners)
    : maxCorners_(maxCorners), pieces_(maxPieces), next_(maxPieces) {
    for (auto* slots : {&pieces_, &next_})
        for (Piece& p : *slots) p.reserve(maxCorners + 2);
    for (Piece* p : {&rest_, &part_, &clipped_}) p->reserve(maxCorners + 2);
}

void ViewCover::reset(Vec2 min, Vec2 max) {
    gaveUp_ = false;
    pieceCount_ = 0;
    if (!(max.x > min.x && max.y > min.y) || pieces_.empty()) return;
    Piece& p = pieces_[0];
    p.clear();
    p.push_back({min.x, min.y});
    p.push_back({max.x, min.y});
    p.push_back({max.x, max.y});
    p.push_back({min.x, max.y});
    pieceCount_ = 1;
}

bool ViewCover::addPiece(const Piece& p, std::vector<Piece>& to, size_t& count) {
    if (count >= to.size() || p.size() > maxCorners_) return false;
    Piece& slot = to[count++];
    slot.clear();
    slot.insert(slot.end(), p.begin(), p.end());
    return true;
}

void ViewCover::subtract(std::span<const Vec2> polygon, float margin) {
    if (gaveUp_ || pieceCount_ == 0 || polygon.size() < 3) return;
    double twiceArea = 0;
    for (size_t i = 0; i < polygon.size(); ++i) {
        const Vec2 u = polygon[i], v = polygon[(i + 1) % polygon.size()];
        twiceArea += double(u.x) * v.y - double(v.x) * u.y;
    }
    if (!(std::abs(twiceArea) > 0) || !std::isfinite(twiceArea)) return;
    // The inner side of each edge is to its left on a counter-clockwise polygon.
    const double winding = twiceArea > 0 ? 1.0 : -1.0;

    size_t kept = 0;
    for (size_t k = 0; k < pieceCount_; ++k) {
        rest_.clear();
        rest_.insert(rest_.end(), pieces_[k].begin(), pieces_[k].end());
        for (size_t i = 0; i < polygon.size() && rest_.size() >= 3; ++i) {
            const glm::dvec2 a(polygon[i]), b(polygon[(i + 1) % polygon.size()]);
            const double length = glm::length(b - a);
            if (!(length > 0)) continue;
            const glm::dvec2 inward = winding * glm::dvec2(a.y - b.y, b.x - a.x) / length;
            // What lies outside this edge stays uncovered; the rest goes on to the next edge.
            if (!clipTo(rest_, inward, a, margin, false, part_) ||
                (areaOf(part_) > kSliverArea && !addPiece(part_, next_, kept)) ||
                !clipTo(rest_, inward, a, margin, true, clipped_)) {
                gaveUp_ = true;
                return;
            }
            std::swap(rest_, clipped_);
        }
        // What is left of the piece lies inside every edge: covered.
    }
    std::swap(pieces_, next_);
    pieceCount_ = kept;
}

float ViewCover::project(std::span<const Vec3> outline, const Mat4& clipFromObject, Vec4 viewport,
                         std::vector<Vec4>& scratch, std::vector<Vec2>& out) {
    scratch.clear();
    out.clear();
    const size_t n = outline.size();
    // The loop, then each clipped version after it: at most one corner more per plane.
    if (n < 3 || 4 * n + 6 > scratch.capacity() || n + 3 > out.capacity()) return 0;
    for (const Vec3& p : outline) scratch.push_back(clipFromObject * Vec4(p, 1.0f));
    // Beyond the near plane (z >= -w), before the far one (z <= w), and w above 0.
    size_t from = 0, count = n;
    for (const Vec4 plane : {Vec4(0, 0, 1, 1), Vec4(0, 0, -1, 1), Vec4(0, 0, 0, 1)}) {
        const size_t start = clipHomogeneous(scratch, from, count, plane);
        from = start;
        count = scratch.size() - start;
        if (count < 3) return 0;
    }
    double twiceArea = 0;
    for (size_t i = 0; i < count; ++i) {
        const Vec4 c = scratch[from + i];
        if (!(c.w > 0)) return 0;
        out.push_back({viewport.x + (c.x / c.w + 1.0f) * 0.5f * viewport.z,
                       viewport.y + (c.y / c.w + 1.0f) * 0.5f * viewport.w});
    }
    for (size_t i = 0; i < out.size(); ++i) {
        const Vec2 u = out[i], v = out[(i + 1) % out.size()];
        twiceArea += double(u.x) * v.y - double(v.x) * u.y;
    }
    if (!std::isfinite(twiceArea)) {
        out.clear();
        return 0;
    }
    return float(twiceArea * 0.5);
}

}  // namespace fb
