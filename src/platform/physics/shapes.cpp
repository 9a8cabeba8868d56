/*
 * Computes axis-aligned bounds for world shapes and decides overlaps and ray hits for oriented
 * boxes, rectangles and circles. An overlap of two world shapes passes a kind check, then a bounds
 * check, then the exact test for that kind, so the bounds must be refreshed with `updateBounds`
 * after a box or flat shape changes. Rays against boxes and rectangles share one slab routine.
 * Nothing is kept between calls, and the ray tests write `distance` and `normal` only when they
 * return true.
 */
#include "platform/physics/shapes.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace fb {

namespace {
constexpr float kParallel = 1e-6f;
constexpr float kInf = std::numeric_limits<float>::infinity();
}  // namespace

void updateBounds(WorldShape& s) {
    switch (s.kind) {
        case WorldShape::Kind::Box: {
            Vec3 e{0, 0, 0};
            // Each half edge adds its absolute projection on the world axes. A box with halves 0.5
            // turned 45 degrees about z reaches 0.354 + 0.354 = 0.707 along x.
            for (int i = 0; i < 3; ++i) e += glm::abs(s.box.axis[i]) * s.box.half[i];
            s.min = s.box.center - e;
            s.max = s.box.center + e;
            break;
        }
        case WorldShape::Kind::Flat: {
            Vec2 e;
            if (s.flat.circle)
                e = Vec2(s.flat.radius);
            else
                e = glm::abs(s.flat.axis[0]) * s.flat.half.x + glm::abs(s.flat.axis[1]) * s.flat.half.y;
            s.min = Vec3(s.flat.center - e, s.flat.z);
            s.max = Vec3(s.flat.center + e, s.flat.z);
            break;
        }
        case WorldShape::Kind::None:
            s.min = s.max = Vec3(0);
            break;
    }
}

bool overlaps(const Obb& a, const Obb& b) {
    // Separating axes: the three face normals of each box and the nine edge cross products. On
    // each axis the boxes must interpenetrate by more than the slop, scaled by the axis length
    // for the (non-unit) cross products.
    float r[3][3], ar[3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            // The cosine between axis i of `a` and axis j of `b`. With this table the whole test
            // runs in the frame of `a`, which holds only while both sets of axes are orthonormal.
            r[i][j] = glm::dot(a.axis[i], b.axis[j]);
            // The padding widens the projected radii a little, so rounding on nearly parallel axes
            // does not report a gap that is not there.
            ar[i][j] = std::abs(r[i][j]) + kParallel;
        }
    Vec3 d = b.center - a.center;
    float t[3] = {glm::dot(d, a.axis[0]), glm::dot(d, a.axis[1]), glm::dot(d, a.axis[2])};
    const Vec3& ea = a.half;
    const Vec3& eb = b.half;

    for (int i = 0; i < 3; ++i) {
        float ra = ea[i];
        float rb = eb[0] * ar[i][0] + eb[1] * ar[i][1] + eb[2] * ar[i][2];
        // For two aligned boxes with halves 0.5 and centres 1 apart, the distance 1 exceeds 0.5 +
        // 0.5 less the slop, so touching faces count as separate.
        if (std::abs(t[i]) > ra + rb - kContactSlop) return false;
    }
    for (int j = 0; j < 3; ++j) {
        float ra = ea[0] * ar[0][j] + ea[1] * ar[1][j] + ea[2] * ar[2][j];
        float rb = eb[j];
        // Column j of the table is axis j of `b` seen from `a`, so this projects the centre offset
        // on that axis.
        float dist = std::abs(t[0] * r[0][j] + t[1] * r[1][j] + t[2] * r[2][j]);
        if (dist > ra + rb - kContactSlop) return false;
    }
    for (int i = 0; i < 3; ++i) {
        int i1 = (i + 1) % 3, i2 = (i + 2) % 3;
        for (int j = 0; j < 3; ++j) {
            int j1 = (j + 1) % 3, j2 = (j + 2) % 3;
            // The cross product of two unit axes is as long as the sine of their angle. Rounding
            // can push the squared cosine past 1, and without the clamp the root would be NaN.
            float len = std::sqrt(std::max(0.0f, 1.0f - r[i][j] * r[i][j]));
            if (len < 1e-4f) continue;  // parallel edges: covered by the face axes
            // The cross product is perpendicular to the two edges that formed it, so only the
            // other two half extents of each box contribute.
            float ra = ea[i1] * ar[i2][j] + ea[i2] * ar[i1][j];
            float rb = eb[j1] * ar[i][j2] + eb[j2] * ar[i][j1];
            float dist = std::abs(t[i2] * r[i1][j] - t[i1] * r[i2][j]);
            if (dist > ra + rb - kContactSlop * len) return false;
        }
    }
    return true;
}

namespace {

bool rectRect(const Flat& a, const Flat& b) {
    const Flat* shapes[2] = {&a, &b};
    Vec2 d = b.center - a.center;
    // Two rectangles are apart exactly when an edge normal of one of them separates them, so these
    // four axes are enough.
    for (const Flat* s : shapes)
        for (int k = 0; k < 2; ++k) {
            Vec2 axis = s->axis[k];
            float ra = a.half.x * std::abs(glm::dot(a.axis[0], axis)) +
                       a.half.y * std::abs(glm::dot(a.axis[1], axis));
            float rb = b.half.x * std::abs(glm::dot(b.axis[0], axis)) +
                       b.half.y * std::abs(glm::dot(b.axis[1], axis));
            if (std::abs(glm::dot(d, axis)) > ra + rb - kContactSlop) return false;
        }
    return true;
}

bool rectCircle(const Flat& rect, const Flat& circle) {
    Vec2 d = circle.center - rect.center;
    Vec2 local{glm::dot(d, rect.axis[0]), glm::dot(d, rect.axis[1])};
    // The point of the rectangle nearest to the circle's centre, in the rectangle's own frame. The
    // gap is zero when the centre lies inside or on the edge.
    Vec2 clamped = glm::clamp(local, -rect.half, rect.half);
    Vec2 gap = local - clamped;
    float dist = glm::length(gap);
    // With half width 1, a centre 1.5 along x and radius 0.6, the gap is 0.5 and the circle
    // reaches 0.1 inside.
    if (dist > 0) return circle.radius - dist > kContactSlop;
    // The centre lies inside the rectangle: it pokes in by the radius plus its depth inside.
    float inside = std::min(rect.half.x - std::abs(local.x), rect.half.y - std::abs(local.y));
    return circle.radius + inside > kContactSlop;
}

}  // namespace

bool overlaps(const Flat& a, const Flat& b) {
    if (a.circle && b.circle) return a.radius + b.radius - glm::length(b.center - a.center) > kContactSlop;
    if (a.circle) return rectCircle(b, a);
    if (b.circle) return rectCircle(a, b);
    return rectRect(a, b);
}

bool aabbOverlap(const WorldShape& a, const WorldShape& b) {
    // Flat shapes ignore depth: 2D contacts are decided in the XY plane alone.
    int dims = (a.kind == WorldShape::Kind::Flat) ? 2 : 3;
    // Bounds that merely touch pass here; the exact tests apply the slop.
    for (int i = 0; i < dims; ++i)
        if (a.max[i] < b.min[i] || b.max[i] < a.min[i]) return false;
    return true;
}

bool overlaps(const WorldShape& a, const WorldShape& b) {
    // This comes before the bounds test because that one takes its number of dimensions from `a`
    // alone.
    if (a.kind != b.kind || a.kind == WorldShape::Kind::None) return false;
    if (!aabbOverlap(a, b)) return false;
    return a.kind == WorldShape::Kind::Box ? overlaps(a.box, b.box) : overlaps(a.flat, b.flat);
}

namespace {
// The slab test of a ray (from `rel`, relative to an oriented box's centre) against the box in N
// dimensions: the ray enters where the last of the slabs is entered, through that slab's face.
template <int N, class V>
bool raySlabs(const V& rel, const V& dir, const V (&axis)[N], const V& half, float maxDistance,
              float& distance, V& normal) {
    // Starting below zero keeps the true entry distance, so a ray from inside ends with a negative
    // `tmin` and is refused at the end.
    float tmin = -kInf, tmax = kInf;
    int enterAxis = -1;
    float enterSign = 0;
    for (int i = 0; i < N; ++i) {
        float o = glm::dot(rel, axis[i]);
        float d = glm::dot(dir, axis[i]);
        float h = half[i];
        // A ray parallel to the slab never crosses its faces: outside it there can be no hit,
        // inside it the slab sets no limit. It also keeps the division below away from zero.
        if (std::abs(d) < 1e-12f) {
            if (std::abs(o) > h) return false;
            continue;
        }
        // With h = 0.5, o = -3 and d = 1 the slab is entered at 2.5 and left at 3.5.
        float t1 = (-h - o) / d, t2 = (h - o) / d;
        if (t1 > t2) std::swap(t1, t2);
        if (t1 > tmin) {
            tmin = t1;
            enterAxis = i;
            // A ray going along the axis enters through the negative face, whose outward normal
            // points back against it.
            enterSign = d > 0 ? -1.0f : 1.0f;
        }
        tmax = std::min(tmax, t2);
        if (tmin > tmax) return false;
    }
    // No entry axis means a zero direction. A negative `tmin` means the box surrounds the origin
    // or lies behind it.
    if (enterAxis < 0 || tmin < 0 || tmin > maxDistance) return false;
    distance = tmin;
    normal = axis[enterAxis] * enterSign;
    return true;
}
}  // namespace

bool rayBox(const Vec3& origin, const Vec3& dir, const Obb& box, float maxDistance, float& distance,
            Vec3& normal) {
    return raySlabs<3>(origin - box.center, dir, box.axis, box.half, maxDistance, distance, normal);
}

bool rayAabb(const Vec3& origin, const Vec3& dir, const Vec3& min, const Vec3& max, float maxDistance) {
    // Clamping the entry to 0 is what lets a ray starting inside pass, unlike in `raySlabs`.
    float tmin = 0, tmax = maxDistance;
    for (int i = 0; i < 3; ++i) {
        if (std::abs(dir[i]) < 1e-12f) {
            if (origin[i] < min[i] || origin[i] > max[i]) return false;
            continue;
        }
        float inv = 1.0f / dir[i];
        float t1 = (min[i] - origin[i]) * inv, t2 = (max[i] - origin[i]) * inv;
        if (t1 > t2) std::swap(t1, t2);
        tmin = std::max(tmin, t1);
        tmax = std::min(tmax, t2);
        if (tmin > tmax) return false;
    }
    return true;
}

bool flatContains(const Flat& s, Vec2 p) {
    Vec2 d = p - s.center;
    if (s.circle) return glm::dot(d, d) <= s.radius * s.radius;
    return std::abs(glm::dot(d, s.axis[0])) <= s.half.x && std::abs(glm::dot(d, s.axis[1])) <= s.half.y;
}

bool rayFlat(Vec2 origin, Vec2 dir, const Flat& s, float maxDistance, float& distance, Vec2& normal) {
    // Checked before the direction's length, so that a zero direction can still hit; `maxDistance`
    // plays no part here.
    if (flatContains(s, origin)) {
        distance = 0;
        float len = glm::length(dir);
        normal = len > 0 ? -dir / len : Vec2(0);
        return true;
    }
    float len = glm::length(dir);
    if (len <= 0) return false;
    // Unit length makes the results below world distances, comparable with `maxDistance`.
    dir /= len;
    if (s.circle) {
        Vec2 m = origin - s.center;
        float b = glm::dot(m, dir);
        float c = glm::dot(m, m) - s.radius * s.radius;
        // Solves t² + 2bt + c = 0 for the points at one radius from the centre. With m = (-3, 0),
        // direction (1, 0) and radius 1, b = -3, c = 8 and the discriminant is 1, so the entry is
        // at 3 - 1 = 2.
        float disc = b * b - c;
        // The origin is outside by now, so a positive `b` means the ray is moving away from the
        // circle.
        if (b > 0 || disc < 0) return false;
        float t = -b - std::sqrt(disc);
        if (t < 0 || t > maxDistance) return false;
        distance = t;
        normal = glm::normalize(origin + dir * t - s.center);
        return true;
    }
    return raySlabs<2>(origin - s.center, dir, s.axis, s.half, maxDistance, distance, normal);
}

}  // namespace fb
