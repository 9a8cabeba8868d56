#include "platform/render/flat_face.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>

namespace fb {

namespace {

struct Triangle {
    Vec3 normal{0};    // unit
    float offset = 0;  // dot(normal, any corner)
    float area = 0;
};

// Solves for r in r . (a_i, b_i, 1) = value_i, i = 0..2 (Cramer's rule); false when the three
// points are in a line.
bool solveAffine(const std::array<glm::dvec2, 3>& ab, const std::array<double, 3>& value, glm::dvec3& r) {
    const glm::dmat3 m(glm::dvec3(ab[0].x, ab[1].x, ab[2].x), glm::dvec3(ab[0].y, ab[1].y, ab[2].y),
                       glm::dvec3(1.0));
    const double det = glm::determinant(m);
    if (std::abs(det) < 1e-18) return false;
    const glm::dvec3 v(value[0], value[1], value[2]);
    for (int c = 0; c < 3; ++c) {
        glm::dmat3 mc = m;
        mc[c] = v;
        r[c] = glm::determinant(mc) / det;
    }
    return true;
}

}  // namespace

FlatFace FlatFace::find(const std::vector<Vec3>& positions, const std::vector<Vec2>& uvs,
                        const std::vector<uint32_t>& indices) {
    FlatFace face;
    const size_t n = positions.size();
    if (uvs.size() != n || indices.size() < 3) return face;
    Vec3 lo(INFINITY), hi(-INFINITY);
    for (const Vec3& p : positions) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    const float extent = glm::length(hi - lo);
    if (!(extent > 0.0f) || !std::isfinite(extent)) return face;
    const float planeTolerance = extent * 1e-5f;

    // Each triangle's plane, and the area each plane carries (planes told apart coarsely here and
    // exactly below, so a plane split by the rounding comes back whole).
    const size_t triangles = indices.size() / 3;
    std::vector<Triangle> tri(triangles);
    auto planeKey = [&tri, extent](size_t t) {
        return std::array<long, 4>{
            std::lround(tri[t].normal.x * 512.0f), std::lround(tri[t].normal.y * 512.0f),
            std::lround(tri[t].normal.z * 512.0f), std::lround(tri[t].offset / (extent * 1e-3f))};
    };
    std::map<std::array<long, 4>, float> areaByPlane;
    std::array<long, 4> bestKey{};
    float bestArea = 0;
    for (size_t t = 0; t < triangles; ++t) {
        const uint32_t* k = &indices[t * 3];
        if (k[0] >= n || k[1] >= n || k[2] >= n) continue;
        const Vec3 c = glm::cross(positions[k[1]] - positions[k[0]], positions[k[2]] - positions[k[0]]);
        const float len = glm::length(c);
        if (!(len > extent * extent * 1e-9f) || !std::isfinite(len)) continue;
        tri[t].normal = c / len;
        tri[t].offset = glm::dot(tri[t].normal, positions[k[0]]);
        tri[t].area = len * 0.5f;
        const std::array<long, 4> key = planeKey(t);
        float& area = areaByPlane[key];
        area += tri[t].area;
        if (area > bestArea) {
            bestArea = area;
            bestKey = key;
        }
    }
    if (bestArea <= 0) return face;

    // The plane's largest triangle sets the plane, the axes and the texture mapping.
    size_t seed = triangles;
    for (size_t t = 0; t < triangles; ++t) {
        if (tri[t].area <= 0) continue;
        if (planeKey(t) == bestKey && (seed == triangles || tri[t].area > tri[seed].area)) seed = t;
    }
    const uint32_t* s = &indices[seed * 3];
    const Vec3 normal = tri[seed].normal;
    const float offset = tri[seed].offset;
    face.origin_ = positions[s[0]];
    face.axisA_ = glm::normalize(positions[s[1]] - positions[s[0]]);
    face.axisB_ = glm::cross(normal, face.axisA_);
    auto abOf = [&face](const Vec3& p) {
        const Vec3 d = p - face.origin_;
        return glm::dvec2(glm::dot(d, face.axisA_), glm::dot(d, face.axisB_));
    };
    glm::dvec3 uRow, vRow;
    const std::array<glm::dvec2, 3> ab = {abOf(positions[s[0]]), abOf(positions[s[1]]),
                                          abOf(positions[s[2]])};
    if (!solveAffine(ab, {uvs[s[0]].x, uvs[s[1]].x, uvs[s[2]].x}, uRow) ||
        !solveAffine(ab, {uvs[s[0]].y, uvs[s[1]].y, uvs[s[2]].y}, vRow))
        return face;
    face.uFromAb_ = Vec3(uRow);
    face.vFromAb_ = Vec3(vRow);

    // The face: every triangle in the plane whose corners follow the same mapping.
    auto onFace = [&](size_t t) {
        if (tri[t].area <= 0 || glm::dot(tri[t].normal, normal) < 1.0f - 1e-5f) return false;
        for (int c = 0; c < 3; ++c) {
            const Vec3& p = positions[indices[t * 3 + c]];
            if (std::abs(glm::dot(normal, p) - offset) > planeTolerance) return false;
            const glm::dvec3 abw(abOf(p), 1.0);
            const Vec2 uv = uvs[indices[t * 3 + c]];
            const double du = glm::dot(uRow, abw) - uv.x, dv = glm::dot(vRow, abw) - uv.y;
            if (std::abs(du) > 1e-4 * (1.0 + std::abs(uv.x)) || std::abs(dv) > 1e-4 * (1.0 + std::abs(uv.y)))
                return false;
        }
        return true;
    };
    // The longest run of such triangles in drawing order: drawn apart from the rest in that order,
    // the mesh shows the same pixels wherever its triangles meet or overlap.
    size_t runStart = 0, bestStart = 0, bestLength = 0;
    for (size_t t = 0; t <= triangles; ++t) {
        if (t < triangles && onFace(t)) continue;
        if (t - runStart > bestLength) {
            bestStart = runStart;
            bestLength = t - runStart;
        }
        runStart = t + 1;
    }
    if (bestLength == 0) return face;
    glm::dvec2 minAb(INFINITY), maxAb(-INFINITY);
    for (size_t i = bestStart * 3; i < (bestStart + bestLength) * 3; ++i) {
        const glm::dvec2 p = abOf(positions[indices[i]]);
        minAb = glm::min(minAb, p);
        maxAb = glm::max(maxAb, p);
    }
    face.firstIndex_ = bestStart * 3;
    face.indexCount_ = bestLength * 3;
    face.minAb_ = Vec2(minAb);
    face.maxAb_ = Vec2(maxAb);
    return face;
}

FlatFace::Split FlatFace::split(const Mat4& clipFromObject, int x, int y, int width, int height,
                                Vec2 texelsPerUv, float maxRate, Rows within) const {
    Split out;
    if (empty() || width <= 0 || height <= 0) return out;
    // (a, b, 1) to window pixels, homogeneous: X * w, Y * w, w.
    const glm::dmat4 clip(clipFromObject);
    const glm::dvec4 columns[3] = {clip * glm::dvec4(glm::dvec3(axisA_), 0.0),
                                   clip * glm::dvec4(glm::dvec3(axisB_), 0.0),
                                   clip * glm::dvec4(glm::dvec3(origin_), 1.0)};
    glm::dmat3 toWindow;
    for (int c = 0; c < 3; ++c) {
        const glm::dvec4& k = columns[c];
        toWindow[c] = glm::dvec3((x + 0.5 * width) * k.w + 0.5 * width * k.x,
                                 (y + 0.5 * height) * k.w + 0.5 * height * k.y, k.w);
    }
    // What the face covers lies within its extent's rectangle, cut where it passes behind the eye
    // (there the rectangle's points are never drawn).
    constexpr double kNearest = 1e-6;
    const glm::dvec3 corners[4] = {
        toWindow * glm::dvec3(minAb_.x, minAb_.y, 1.0), toWindow * glm::dvec3(maxAb_.x, minAb_.y, 1.0),
        toWindow * glm::dvec3(maxAb_.x, maxAb_.y, 1.0), toWindow * glm::dvec3(minAb_.x, maxAb_.y, 1.0)};
    double top = -INFINITY, bottom = INFINITY, left = INFINITY, right = -INFINITY;
    auto extend = [&](const glm::dvec3& p) {
        bottom = std::min(bottom, p.y / p.z);
        top = std::max(top, p.y / p.z);
        left = std::min(left, p.x / p.z);
        right = std::max(right, p.x / p.z);
    };
    for (int i = 0; i < 4; ++i) {
        const glm::dvec3 &p = corners[i], &q = corners[(i + 1) % 4];
        if (p.z >= kNearest) extend(p);
        if ((p.z >= kNearest) != (q.z >= kNearest)) extend(glm::mix(p, q, (kNearest - p.z) / (q.z - p.z)));
    }
    if (!(top >= bottom) || !(right >= left)) return out;
    bottom = std::max(bottom, double(y));
    top = std::min(top, double(y + height));
    left = std::max(left, double(x));
    right = std::min(right, double(x + width));
    const int firstRow = std::max({within.begin, y, int(std::floor(bottom))});
    const int endRow = std::min({within.end, y + height, int(std::ceil(top)) + 1});
    const int firstColumn = std::max(x, int(std::floor(left)));
    const int endColumn = std::min(x + width, int(std::ceil(right)) + 1);
    if (endRow <= firstRow || endColumn <= firstColumn) return out;
    out.spanned = {firstRow, endRow};

    // Window pixels to texels: (u, v) * texelsPerUv = (row0 . s, row1 . s) / (row2 . s) for
    // s = (X, Y, 1), with row2 . s > 0 in front of the eye.
    const double det = glm::determinant(toWindow);
    if (!(std::abs(det) > 1e-12) || !std::isfinite(det)) return out;
    const glm::dmat3 toAb = glm::inverse(toWindow);
    const glm::dmat3 abRows = glm::transpose(toAb);  // abRows[i] is row i of toAb
    const glm::dvec3 texelU =
        double(texelsPerUv.x) *
        (double(uFromAb_.x) * abRows[0] + double(uFromAb_.y) * abRows[1] + double(uFromAb_.z) * abRows[2]);
    const glm::dvec3 texelV =
        double(texelsPerUv.y) *
        (double(vFromAb_.x) * abRows[0] + double(vFromAb_.y) * abRows[1] + double(vFromAb_.z) * abRows[2]);
    const glm::dvec3 depth = abRows[2];
    auto texel = [&](double px, double py, glm::dvec2& t) {
        const glm::dvec3 s(px, py, 1.0);
        const double w = glm::dot(depth, s);
        if (!(w > 0)) return false;
        t = glm::dvec2(glm::dot(texelU, s), glm::dot(texelV, s)) / w;
        return std::isfinite(t.x) && std::isfinite(t.y);
    };
    // At most `maxRate` at a pixel centre, by the differences to the next pixel along each axis
    // (as a rasteriser takes them within a block).
    auto slowEnough = [&](double px, double py) {
        glm::dvec2 t, tx, ty;
        if (!texel(px, py, t) || !texel(px + 1, py, tx) || !texel(px, py + 1, ty)) return false;
        const glm::dvec2 dx = glm::abs(tx - t), dy = glm::abs(ty - t);
        return std::max(dx.x + dx.y, dy.x + dy.y) <= double(maxRate);
    };
    // Rows are read every few and at the last; the rate changes smoothly, so the margin below the
    // level's switch that `maxRate` leaves covers the rows between.
    constexpr int kRowStep = 4, kPointsPerRow = 9;
    auto rowSlowEnough = [&](int row) {
        for (int i = 0; i < kPointsPerRow; ++i) {
            const double px =
                firstColumn + 0.5 + double(endColumn - 1 - firstColumn) * i / (kPointsPerRow - 1);
            if (!slowEnough(px, row + 0.5)) return false;
        }
        return true;
    };
    Rows run, best;
    bool inRun = false;
    for (int row = firstRow;; row = std::min(row + kRowStep, endRow - 1)) {
        if (rowSlowEnough(row)) {
            if (!inRun) run.begin = row;
            inRun = true;
            run.end = row + 1;
            if (run.count() > best.count()) best = run;
        } else {
            inRun = false;
        }
        if (row == endRow - 1) break;
    }
    out.topLevel = best;
    return out;
}

}  // namespace fb
