// The flat convex faces of a mesh, and whether faces projected on screen cover a rectangle of it:
// what lets a frame leave its colour clear out.

#include "platform/render/view_cover.h"

#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include <cmath>

#include "platform/render/convex_faces.h"

namespace {

using fb::ConvexFaces;
using fb::Mat4;
using fb::Vec2;
using fb::Vec3;
using fb::Vec4;
using fb::ViewCover;

struct Mesh {
    std::vector<Vec3> positions;
    std::vector<uint32_t> indices;
    uint32_t point(Vec3 p) {
        positions.push_back(p);
        return uint32_t(positions.size() - 1);
    }
    // A fan from the first point over the others, counter-clockwise seen from +z.
    void fan(std::initializer_list<Vec2> outline, float z = 0) {
        std::vector<uint32_t> ids;
        for (Vec2 p : outline) ids.push_back(point({p.x, p.y, z}));
        for (size_t i = 1; i + 1 < ids.size(); ++i)
            indices.insert(indices.end(), {ids[0], ids[i], ids[i + 1]});
    }
};

// A rounded square in z = 0 as a fan from its centre: the shape of a box's big faces.
Mesh roundedSquare(int cornerSegments) {
    Mesh m;
    const uint32_t centre = m.point({0, 0, 0});
    std::vector<uint32_t> ring;
    for (int k = 0; k < 4; ++k)
        for (int s = 0; s <= cornerSegments; ++s) {
            const float a = (float(k) + float(s) / float(cornerSegments)) * 0.5f * fb::kPi;
            const Vec2 c(std::cos((float(k) + 0.5f) * 0.5f * fb::kPi) > 0 ? 0.8f : -0.8f,
                         std::sin((float(k) + 0.5f) * 0.5f * fb::kPi) > 0 ? 0.8f : -0.8f);
            ring.push_back(m.point({c.x + 0.2f * std::cos(a), c.y + 0.2f * std::sin(a), 0}));
        }
    for (size_t i = 0; i < ring.size(); ++i)
        m.indices.insert(m.indices.end(), {centre, ring[i], ring[(i + 1) % ring.size()]});
    return m;
}

TEST(ConvexFaces, FindsTheFlatConvexPolygonsAMeshIsTiledWith) {
    struct Case {
        const char* what;
        Mesh mesh;
        size_t faces;
        size_t corners;  // of the first face
    };
    Mesh square;
    square.fan({{-1, -1}, {1, -1}, {1, 1}, {-1, 1}});
    Mesh splitSquare;  // the same square with its corners repeated per triangle, as meshes repeat
    splitSquare.fan({{-1, -1}, {1, -1}, {1, 1}});
    splitSquare.fan({{-1, -1}, {1, 1}, {-1, 1}});
    Mesh twoSided = square;  // its back as well: two faces, one per side
    for (uint32_t i : {0u, 2u, 1u, 0u, 3u, 2u}) twoSided.indices.push_back(i);
    Mesh ell;  // an L: flat, but not convex
    ell.fan({{0, 0}, {2, 0}, {2, 1}, {1, 1}});
    ell.fan({{0, 0}, {1, 1}, {1, 2}, {0, 2}});
    Mesh apart;  // two squares side by side in one plane: two pieces
    apart.fan({{0, 0}, {1, 0}, {1, 1}, {0, 1}});
    apart.fan({{2, 0}, {3, 0}, {3, 1}, {2, 1}});
    Mesh ring;  // a square with a square hole, as four strips
    ring.fan({{-2, -2}, {2, -2}, {1, -1}, {-1, -1}});
    ring.fan({{2, -2}, {2, 2}, {1, 1}, {1, -1}});
    ring.fan({{2, 2}, {-2, 2}, {-1, 1}, {1, 1}});
    ring.fan({{-2, 2}, {-2, -2}, {-1, -1}, {-1, 1}});
    Mesh overlapping;  // the square and one of its halves again: more area than its outline
    overlapping.fan({{-1, -1}, {1, -1}, {1, 1}, {-1, 1}});
    overlapping.fan({{-1, -1}, {1, -1}, {1, 1}}, 0);
    Mesh tilted;  // a square not in a coordinate plane, and a sliver of no area beside it
    for (Vec3 p : {Vec3(0, 0, 0), Vec3(1, 1, 0), Vec3(1, 1, 1.5f), Vec3(0, 0, 1.5f)}) tilted.point(p);
    tilted.indices = {0, 1, 2, 0, 2, 3, 0, 1, 1};
    const Case cases[] = {
        {"a square", square, 1, 4},
        {"a square of separate triangles", splitSquare, 1, 4},
        {"a rounded square fanned from its centre", roundedSquare(6), 1, 28},
        {"both sides of a square", twoSided, 2, 4},
        {"an L", ell, 0, 0},
        {"two pieces in one plane", apart, 0, 0},
        {"a square with a hole", ring, 0, 0},
        {"overlapping triangles", overlapping, 0, 0},
        {"a tilted square", tilted, 1, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ConvexFaces faces = ConvexFaces::find(c.mesh.positions, c.mesh.indices);
        ASSERT_EQ(faces.outlines().size(), c.faces);
        if (c.faces > 0) {
            EXPECT_EQ(faces.outlines()[0].size(), c.corners);
        }
    }

    // The outline winds as the triangles do: a square facing +z runs counter-clockwise seen from +z.
    const auto outline = ConvexFaces::find(square.positions, square.indices).outlines()[0];
    float twiceArea = 0;
    for (size_t i = 0; i < outline.size(); ++i) {
        const Vec3 a = outline[i], b = outline[(i + 1) % outline.size()];
        twiceArea += a.x * b.y - b.x * a.y;
    }
    EXPECT_FLOAT_EQ(twiceArea, 8.0f);

    // Small faces are left out: a box's six sides when one of them is most of its area.
    Mesh slab;
    slab.fan({{-5, -5}, {5, -5}, {5, 5}, {-5, 5}}, 0.1f);
    slab.fan({{-5, -5}, {-5, 5}, {5, 5}, {5, -5}}, -0.1f);
    EXPECT_EQ(ConvexFaces::find(slab.positions, slab.indices, 0.05f).outlines().size(), 2u);
    EXPECT_EQ(ConvexFaces::find(slab.positions, slab.indices, 0.6f).outlines().size(), 0u);
}

std::vector<Vec2> box(Vec2 min, Vec2 max) {
    return {min, {max.x, min.y}, max, {min.x, max.y}};
}

TEST(ViewCover, ARectangleIsCoveredOnlyWhenNothingOfItIsLeft) {
    constexpr float kMargin = 1.0f / 16.0f;
    const Vec2 lo(0.5f, 0.5f), hi(99.5f, 199.5f);
    struct Case {
        const char* what;
        std::vector<std::vector<Vec2>> polygons;
        bool covered;
    };
    const std::vector<Vec2> clockwise = {{-10, -10}, {-10, 300}, {300, 300}, {300, -10}};
    const Case cases[] = {
        {"one polygon past every side", {box({-10, -10}, {110, 210})}, true},
        {"the same wound the other way", {clockwise}, true},
        {"two that overlap", {box({-10, -10}, {60, 210}), box({50, -10}, {110, 210})}, true},
        {"a triangle and the rest", {{{-1, -1}, {200, -1}, {-1, 400}}, box({40, 90}, {101, 201})}, true},
        {"two that only meet", {box({-10, -10}, {50, 210}), box({50, -10}, {110, 210})}, false},
        {"one that stops short of the last pixel centres", {box({-10, -10}, {99.52f, 210})}, false},
        {"a notch out of a corner", {{{-10, -10}, {110, -10}, {110, 150}, {80, 210}, {-10, 210}}}, false},
        {"a thin gap between two", {box({-10, -10}, {49.9f, 210}), box({50.1f, -10}, {110, 210})}, false},
        {"nothing", {}, false},
    };
    ViewCover cover;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        cover.reset(lo, hi);
        for (const auto& p : c.polygons) cover.subtract(p, kMargin);
        EXPECT_EQ(cover.covered(), c.covered);
        EXPECT_FALSE(cover.gaveUp());
    }

    // Many small polygons cut the rectangle into more pieces than it has room for: it gives up,
    // and is not covered, whatever comes after.
    ViewCover small(8, 12);
    small.reset(lo, hi);
    for (int i = 0; i < 6; ++i)
        small.subtract(box({10.0f + 15 * float(i), 10}, {12.0f + 15 * float(i), 12}), kMargin);
    small.subtract(box({-10, -10}, {110, 210}), kMargin);
    EXPECT_TRUE(small.gaveUp());
    EXPECT_FALSE(small.covered());
}

TEST(ViewCover, OutlinesProjectToWindowPixelsCutAtTheNearAndFarPlanes) {
    const Mat4 proj = glm::perspective(glm::radians(90.0f), 1.0f, 1.0f, 100.0f);
    const Vec4 viewport(10, 20, 200, 200);
    std::vector<Vec4> scratch;
    scratch.reserve(64);
    std::vector<Vec2> out;
    out.reserve(16);
    // A square 2 wide at distance 2 in front of a GL camera (looking down -z) fills half the view:
    // from the viewport's quarter to its three quarters, counter-clockwise as seen.
    const std::vector<Vec3> square = {{-1, -1, -2}, {1, -1, -2}, {1, 1, -2}, {-1, 1, -2}};
    const float area = ViewCover::project(square, proj, viewport, scratch, out);
    ASSERT_EQ(out.size(), 4u);
    EXPECT_NEAR(out[0].x, 60, 1e-3);
    EXPECT_NEAR(out[0].y, 70, 1e-3);
    EXPECT_NEAR(out[2].x, 160, 1e-3);
    EXPECT_NEAR(out[2].y, 170, 1e-3);
    EXPECT_NEAR(area, 100.0f * 100.0f, 1.0f);
    // Wound the other way it is the back of it: the area's sign says so.
    const std::vector<Vec3> back = {square[0], square[3], square[2], square[1]};
    EXPECT_NEAR(ViewCover::project(back, proj, viewport, scratch, out), -100.0f * 100.0f, 1.0f);

    // A floor from behind the eye into the distance is cut at the near plane: what is left lies
    // in front, below the horizon, and nothing of it comes out behind the eye mirrored above it.
    const std::vector<Vec3> floor = {{-50, -1, 5}, {50, -1, 5}, {50, -1, -50}, {-50, -1, -50}};
    ViewCover::project(floor, proj, viewport, scratch, out);
    ASSERT_GE(out.size(), 3u);
    for (Vec2 p : out) EXPECT_LE(p.y, viewport.y + viewport.w * 0.5f + 1e-3f);
    // Wholly behind the eye, or wholly past the far plane: nothing.
    const std::vector<Vec3> behind = {{-1, -1, 2}, {1, -1, 2}, {1, 1, 2}, {-1, 1, 2}};
    EXPECT_EQ(ViewCover::project(behind, proj, viewport, scratch, out), 0.0f);
    EXPECT_TRUE(out.empty());
    const std::vector<Vec3> past = {{-1, -1, -200}, {1, -1, -200}, {1, 1, -200}, {-1, 1, -200}};
    EXPECT_EQ(ViewCover::project(past, proj, viewport, scratch, out), 0.0f);
    // An outline longer than the storage allows gives nothing rather than growing it.
    std::vector<Vec3> long_(40, Vec3(0, 0, -2));
    EXPECT_EQ(ViewCover::project(long_, proj, viewport, scratch, out), 0.0f);
    EXPECT_EQ(scratch.capacity(), 64u);
}

}  // namespace
