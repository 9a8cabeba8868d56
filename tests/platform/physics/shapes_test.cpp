// The geometric tests under every contact and query: oriented boxes, flat shapes and rays.

#include "platform/physics/shapes.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using fb::Flat;
using fb::Obb;
using fb::Vec2;
using fb::Vec3;

// The angles are in degrees. Turning the three unit world axes by one rotation keeps them unit
// length and perpendicular, as a box's axes must be. The size is given as half extents, so {0.5,
// 0.5, 0.5} is a cube one unit wide.
Obb box(Vec3 center, Vec3 half, fb::Vec3 euler = {0, 0, 0}) {
    Obb b;
    fb::Quat q = fb::quatFromEuler(euler);
    b.center = center;
    b.axis[0] = q * fb::kRight;
    b.axis[1] = q * fb::kUp;
    b.axis[2] = q * fb::kForward;
    b.half = half;
    return b;
}

// Positive degrees turn counter-clockwise: at 45 the axes are about (0.71, 0.71) and (-0.71,
// 0.71), which stay perpendicular and unit length.
Flat rect(Vec2 center, Vec2 half, float degrees = 0) {
    Flat f;
    float a = degrees * fb::kDeg2Rad;
    f.center = center;
    f.axis[0] = {std::cos(a), std::sin(a)};
    f.axis[1] = {-std::sin(a), std::cos(a)};
    f.half = half;
    return f;
}

Flat circle(Vec2 center, float radius) {
    Flat f;
    f.circle = true;
    f.center = center;
    f.radius = radius;
    return f;
}

// Contact needs real depth: unit cubes with centres 1.0 apart reach exactly 0.5 + 0.5 and count as
// separate.
TEST(OrientedBoxes, OverlapOnlyWhenTheyInterpenetrate) {
    const Vec3 h{0.5f, 0.5f, 0.5f};
    struct Case {
        Obb a, b;
        bool overlap;
        const char* name;
    };
    // For the diamond, the telling axis is the diagonal. There the square reaches 0.707 and the
    // diamond 0.5, together 1.207. Centres at 1.15 are 1.626 apart along it, so they miss; at 0.8
    // they are 1.131 apart, so they hit. The crossed edges each reach 0.707 along Z, together
    // 1.414, which lies between 1.35 and 1.45.
    const Case cases[] = {
        {box({0, 0, 0}, h), box({0.9f, 0, 0}, h), true, "apart less than a width"},
        {box({0, 0, 0}, h), box({1.0f, 0, 0}, h), false, "faces touching"},
        {box({0, 0, 0}, h), box({0, 1.0f + 1e-4f, 0}, h), false, "a hair apart"},
        {box({0, 0, 0}, h), box({0.2f, 0.1f, 0}, {0.05f, 0.05f, 0.05f}), true, "one inside the other"},
        // Bounds overlap, the boxes do not: a diamond just off a square's corner.
        {box({0, 0, 0}, h), box({1.15f, 1.15f, 0}, h, {0, 0, 45}), false, "diamond off the corner"},
        {box({0, 0, 0}, h), box({0.8f, 0.8f, 0}, h, {0, 0, 45}), true, "diamond on the corner"},
        // Separated only along an edge-edge axis.
        {box({0, 0, 0}, h, {0, 45, 0}), box({0, 0, 1.45f}, h, {45, 0, 0}), false, "edges crossed apart"},
        {box({0, 0, 0}, h, {0, 45, 0}), box({0, 0, 1.35f}, h, {45, 0, 0}), true,
         "edges crossed into each other"},
        // A box scaled to nothing is a point: inside counts, on the surface does not.
        {box({0, 0, 0}, {0, 0, 0}), box({0, 0, 0}, h), true, "point inside"},
        {box({0.5f, 0, 0}, {0, 0, 0}), box({0, 0, 0}, h), false, "point on a face"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(fb::overlaps(c.a, c.b), c.overlap) << c.name;
        // The answer must not depend on argument order, which would show up if the axes of only
        // one box were tried.
        EXPECT_EQ(fb::overlaps(c.b, c.a), c.overlap) << c.name << " (swapped)";
    }
}

TEST(FlatShapes, OverlapInThePlane) {
    struct Case {
        Flat a, b;
        bool overlap;
        const char* name;
    };
    // The circle near the corner needs the true distance to that corner. At 1.6 it is 0.6 *
    // sqrt(2) = 0.849, more than the radius 0.8, though the bounds overlap; at 1.5 it is 0.707, a
    // hit.
    const Case cases[] = {
        {rect({0, 0}, {1, 1}), rect({1.9f, 0}, {1, 1}), true, "rects overlapping"},
        {rect({0, 0}, {1, 1}), rect({2.0f, 0}, {1, 1}), false, "rects touching"},
        {rect({0, 0}, {1, 1}), rect({2.3f, 2.3f}, {1, 1}, 45), false, "diamond off the corner"},
        {circle({0, 0}, 1), circle({1.5f, 0}, 0.6f), true, "circles"},
        {circle({0, 0}, 1), circle({1.6f, 0}, 0.6f), false, "circles touching"},
        {rect({0, 0}, {1, 1}), circle({1.6f, 1.6f}, 0.8f), false, "circle off the corner"},
        {rect({0, 0}, {1, 1}), circle({1.5f, 1.5f}, 0.8f), true, "circle on the corner"},
        {rect({0, 0}, {3, 3}), circle({0.5f, 0}, 0.1f), true, "circle inside"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(fb::overlaps(c.a, c.b), c.overlap) << c.name;
        EXPECT_EQ(fb::overlaps(c.b, c.a), c.overlap) << c.name << " (swapped)";
    }
}

TEST(Rays, EnterBoxesFromOutsideWithTheFaceNormal) {
    float d = -1;
    Vec3 n;
    Obb b = box({0, 0, 5}, {1, 1, 1});
    // The near face lies at z = 5 - 1 = 4, and its normal points back towards the ray.
    ASSERT_TRUE(fb::rayBox({0, 0, 0}, {0, 0, 1}, b, 100, d, n));
    EXPECT_NEAR(d, 4, 1e-5f);
    EXPECT_NEAR(n.z, -1, 1e-5f);

    // Turned 45 degrees about Y: the ray meets an edge at the centre's depth minus sqrt(2).
    ASSERT_TRUE(fb::rayBox({0, 0, 0}, {0, 0, 1}, box({0, 0, 5}, {1, 1, 1}, {0, 45, 0}), 100, d, n));
    EXPECT_NEAR(d, 5 - std::sqrt(2.0f), 1e-4f);

    EXPECT_FALSE(fb::rayBox({0, 0, 0}, {0, 0, 1}, b, 3.9f, d, n)) << "beyond the limit";
    // A box around the origin of the ray is not hit at all, whereas rayFlat reports such a start
    // as a hit at distance 0.
    EXPECT_FALSE(fb::rayBox({0, 0, 5}, {0, 0, 1}, b, 100, d, n)) << "starting inside";
    EXPECT_FALSE(fb::rayBox({0, 0, 10}, {0, 0, 1}, b, 100, d, n)) << "behind the origin";
    // With no movement in Y, the ray can never enter the slab from -1 to 1, so the zero component
    // needs its own answer.
    EXPECT_FALSE(fb::rayBox({0, 1.5f, 0}, {0, 0, 1}, b, 100, d, n)) << "parallel, outside the slab";
}

TEST(Rays, InThePlaneStartInsideAtZeroAndAZeroDirectionIsAPointQuery) {
    float d = -1;
    Vec2 n;
    Flat r = rect({5, 0}, {1, 1});
    // The direction has length 2 but the distance is still 4, so it is measured in world units and
    // not in multiples of the direction.
    ASSERT_TRUE(fb::rayFlat({0, 0}, {2, 0}, r, 100, d, n));
    EXPECT_NEAR(d, 4, 1e-5f);
    EXPECT_NEAR(n.x, -1, 1e-5f);
    ASSERT_TRUE(fb::rayFlat({5, 0.5f}, {1, 0}, r, 100, d, n));
    EXPECT_EQ(d, 0.0f);
    // Even a limit of 0 allows this hit, because the point already lies in the shape. With the
    // same zero direction, a point outside misses whatever the limit.
    ASSERT_TRUE(fb::rayFlat({5, 0.5f}, {0, 0}, r, 0, d, n));
    EXPECT_FALSE(fb::rayFlat({0, 0}, {0, 0}, r, 100, d, n));

    Flat c = circle({0, 5}, 1);
    ASSERT_TRUE(fb::rayFlat({0, 0}, {0, 1}, c, 100, d, n));
    EXPECT_NEAR(d, 4, 1e-5f);
    EXPECT_NEAR(n.y, -1, 1e-5f);
    EXPECT_FALSE(fb::rayFlat({0, 0}, {0, -1}, c, 100, d, n)) << "pointing away";
}

}  // namespace
