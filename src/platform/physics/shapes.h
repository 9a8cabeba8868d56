#pragma once
// World-space collision shapes and the geometric tests between them.
//
// Every 3D collider becomes an oriented box; every 2D collider an oriented rectangle or a circle in
// the world XY plane at its object's depth. Two shapes overlap only when they interpenetrate by more
// than `kContactSlop`: boxes that merely touch (a body resting on a shelf) do not overlap.

#include "platform/core/math.h"
#include "platform/physics/ray.h"

namespace fb {

constexpr float kContactSlop = 1e-5f;

struct Obb {
    Vec3 center{0, 0, 0};
    Vec3 axis[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};  // orthonormal
    Vec3 half{0.5f, 0.5f, 0.5f};                       // non-negative
};

struct Flat {
    bool circle = false;
    Vec2 center{0, 0};
    Vec2 axis[2] = {{1, 0}, {0, 1}};  // orthonormal, rectangles only
    Vec2 half{0.5f, 0.5f};            // rectangles only
    float radius = 0.5f;              // circles only
    float z = 0;                      // depth of the plane the shape lies in
};

struct WorldShape {
    enum class Kind { None, Box, Flat };
    Kind kind = Kind::None;
    Obb box;
    Flat flat;
    // Axis-aligned bounds; a flat shape spans only its own depth.
    Vec3 min{0, 0, 0};
    Vec3 max{0, 0, 0};
};

// Fills `min`/`max` from the box or the flat shape.
void updateBounds(WorldShape& shape);

bool overlaps(const Obb& a, const Obb& b);
bool overlaps(const Flat& a, const Flat& b);
// True when the shapes interpenetrate; shapes of different kinds never do.
bool overlaps(const WorldShape& a, const WorldShape& b);
bool aabbOverlap(const WorldShape& a, const WorldShape& b);

// Ray against a box from outside: the entry distance along the unit `dir` and the outward face
// normal. A ray that starts inside the box does not hit it.
bool rayBox(const Vec3& origin, const Vec3& dir, const Obb& box, float maxDistance, float& distance,
            Vec3& normal);
// Ray against a world AABB (broad phase); a ray starting inside counts.
bool rayAabb(const Vec3& origin, const Vec3& dir, const Vec3& min, const Vec3& max, float maxDistance);

bool flatContains(const Flat& shape, Vec2 point);
// 2D ray in the XY plane. Unlike the 3D test, a ray that starts inside the shape hits it at distance
// 0 (normal: against the direction), and a zero direction is a point query at the origin.
bool rayFlat(Vec2 origin, Vec2 dir, const Flat& shape, float maxDistance, float& distance, Vec2& normal);

}  // namespace fb
