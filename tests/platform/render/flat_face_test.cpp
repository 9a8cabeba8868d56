// The flat face of a mesh (the plane with the most area, its texture laid on evenly) and the rows
// where its top mip level is certain, checked against a reference: every pixel of those rows read
// by casting its ray onto the plane.

#include "platform/render/flat_face.h"

#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include <cmath>

namespace {

using fb::FlatFace;
using fb::Mat4;
using fb::Vec2;
using fb::Vec3;

struct Mesh {
    std::vector<Vec3> positions;
    std::vector<Vec2> uvs;
    std::vector<uint32_t> indices;
    // A quad from its four corners (counter-clockwise) and their texture coordinates.
    void quad(const Vec3 (&p)[4], const Vec2 (&uv)[4]) {
        const uint32_t base = uint32_t(positions.size());
        for (int k = 0; k < 4; ++k) {
            positions.push_back(p[k]);
            uvs.push_back(uv[k]);
        }
        for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) indices.push_back(base + i);
    }
};

constexpr Vec2 kUnitUvs[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};

// A box's top (2 x 2 at y = 1) between two of its sides (2 x 1).
Mesh boxTopAndSides() {
    Mesh m;
    m.quad({{-1, 0, -1}, {1, 0, -1}, {1, 1, -1}, {-1, 1, -1}}, kUnitUvs);
    m.quad({{-1, 1, -1}, {1, 1, -1}, {1, 1, 1}, {-1, 1, 1}}, kUnitUvs);
    m.quad({{-1, 0, 1}, {-1, 0, -1}, {-1, 1, -1}, {-1, 1, 1}}, kUnitUvs);
    return m;
}

TEST(FlatFace, IsTheLongestRunOfTrianglesInTheLargestEvenlyTexturedPlane) {
    struct Case {
        const char* what;
        Mesh mesh;
        size_t firstIndex, indexCount;
    };
    Mesh noUvs = boxTopAndSides();
    noUvs.uvs.clear();
    Mesh bentUvs = boxTopAndSides();
    bentUvs.uvs[6] = {1.5f, 1.2f};  // the top's third corner: its two triangles disagree
    Mesh apart = boxTopAndSides();  // the top's second triangle moved to the end
    apart.indices = {0, 1, 2, 0, 2, 3, 4, 5, 6, 8, 9, 10, 8, 10, 11, 4, 6, 7};
    Mesh curved;  // no two triangles in one plane: the largest is the face
    curved.positions = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 0, 0}, {0, 1, 0}, {2, 2, 3}};
    curved.uvs = {{0, 0}, {1, 0}, {0, 1}, {1, 0}, {0, 1}, {1, 1}};
    curved.indices = {0, 1, 2, 3, 5, 4};
    const Case cases[] = {
        {"the top of a box", boxTopAndSides(), 6, 6},
        {"no texture coordinates", noUvs, 0, 0},
        {"a plane whose triangles are textured apart", bentUvs, 6, 3},
        {"a plane whose triangles are drawn apart", apart, 6, 3},
        {"one triangle in each plane", curved, 3, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const FlatFace face = FlatFace::find(c.mesh.positions, c.mesh.uvs, c.mesh.indices);
        EXPECT_EQ(face.indexCount(), c.indexCount);
        EXPECT_EQ(face.empty(), c.indexCount == 0);
        if (!face.empty()) {
            EXPECT_EQ(face.firstIndex(), c.firstIndex);
        }
    }
}

// A view of a floor: `eye` above the plane y = 0, looking at `target`, into a 540 x 960 viewport.
struct View {
    Mat4 clip;
    int width = 540, height = 960;
    View(Vec3 eye, Vec3 target) {
        clip = glm::perspective(glm::radians(60.0f), float(width) / float(height), 0.1f, 200.0f) *
               glm::lookAt(eye, target, Vec3(0, 1, 0));
    }
    // Texture coordinates (u = x / 4, v = z / 4 on the floor) at a window point, by its ray.
    bool uvAt(double x, double y, glm::dvec2& uv) const {
        const glm::dmat4 inv = glm::inverse(glm::dmat4(clip));
        const glm::dvec2 ndc(x / width * 2 - 1, y / height * 2 - 1);
        glm::dvec4 nearPoint = inv * glm::dvec4(ndc, -1, 1), farPoint = inv * glm::dvec4(ndc, 1, 1);
        const glm::dvec3 a = glm::dvec3(nearPoint) / nearPoint.w, b = glm::dvec3(farPoint) / farPoint.w;
        if (std::abs(b.y - a.y) < 1e-12) return false;
        const double t = -a.y / (b.y - a.y);
        if (t < 0) return false;
        const glm::dvec3 p = a + (b - a) * t;
        uv = {p.x / 4, p.z / 4};
        return true;
    }
    // Texels a pixel at a pixel centre, the larger of the two screen axes' (sum of both texture
    // axes), for texture coordinates scaled by `texels`.
    double rate(int x, int y, double texels) const {
        glm::dvec2 t, tx, ty;
        if (!uvAt(x + 0.5, y + 0.5, t) || !uvAt(x + 1.5, y + 0.5, tx) || !uvAt(x + 0.5, y + 1.5, ty))
            return INFINITY;
        const glm::dvec2 dx = glm::abs(tx - t) * texels, dy = glm::abs(ty - t) * texels;
        return std::max(dx.x + dx.y, dy.x + dy.y);
    }
};

// A floor 40 x 40 on y = 0 around the origin, u = x / 4 and v = z / 4.
Mesh floorMesh() {
    Mesh m;
    m.quad({{-20, 0, -20}, {-20, 0, 20}, {20, 0, 20}, {20, 0, -20}}, {{-5, -5}, {-5, 5}, {5, 5}, {5, -5}});
    return m;
}

TEST(FlatFace, RowsAtTheTopLevelAreThoseWhereEveryPixelIsSlowEnough) {
    struct Case {
        const char* what;
        Vec3 eye, target;
        float texels;  // per unit of texture coordinate
        bool someRows;
    };
    const Case cases[] = {
        {"looking down at a slant", {0, 3, 0}, {0, 0, -8}, 64, true},
        {"the floor reaching behind the eye", {0, 1, 12}, {0, 0, 0}, 64, true},
        {"a finer texture", {0, 3, 0}, {0, 0, -8}, 256, true},
        {"too fine to be magnified anywhere", {0, 3, 0}, {0, 0, -8}, 40000, false},
        {"edge on", {0, 0, 30}, {0, 0, 0}, 64, false},
    };
    constexpr float kRate = 1.3f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Mesh m = floorMesh();
        const FlatFace face = FlatFace::find(m.positions, m.uvs, m.indices);
        ASSERT_FALSE(face.empty());
        const View view(c.eye, c.target);
        const FlatFace::Split split = face.split(view.clip, 0, 0, view.width, view.height,
                                                 {c.texels, c.texels}, kRate, {0, view.height});
        EXPECT_EQ(split.topLevel.count() > 0, c.someRows)
            << split.topLevel.begin << "-" << split.topLevel.end;
        if (split.topLevel.count() > 0) {
            EXPECT_GE(split.topLevel.begin, split.spanned.begin);
            EXPECT_LE(split.topLevel.end, split.spanned.end);
        }
        // Every pixel of those rows that shows the floor is read below the level's switch.
        double worst = 0;
        for (int y = split.topLevel.begin; y < split.topLevel.end; ++y)
            for (int x = 0; x < view.width; ++x) {
                glm::dvec2 uv;
                if (view.uvAt(x + 0.5, y + 0.5, uv) && std::abs(uv.x) <= 5 && std::abs(uv.y) <= 5)
                    worst = std::max(worst, view.rate(x, y, c.texels));
            }
        EXPECT_LT(worst, std::sqrt(2.0));
        // And the run is not cut short: a few rows past its far end something is too fast.
        if (split.topLevel.count() > 0 && split.topLevel.end < split.spanned.end) {
            double next = 0;
            for (int y = split.topLevel.end; y < std::min(split.topLevel.end + 5, view.height); ++y)
                for (int x = 0; x < view.width; ++x) next = std::max(next, view.rate(x, y, c.texels));
            EXPECT_GT(next, kRate);
        }
    }
}

TEST(FlatFace, TheRowsStayWithinThoseAskedFor) {
    Mesh m = floorMesh();
    const FlatFace face = FlatFace::find(m.positions, m.uvs, m.indices);
    const View view({0, 3, 0}, {0, 0, -8});
    const FlatFace::Split all =
        face.split(view.clip, 0, 0, view.width, view.height, {64, 64}, 1.3f, {0, 960});
    ASSERT_GT(all.topLevel.count(), 200);
    const FlatFace::Rows within{all.topLevel.begin + 50, all.topLevel.end - 50};
    const FlatFace::Split some = face.split(view.clip, 0, 0, view.width, view.height, {64, 64}, 1.3f, within);
    EXPECT_EQ(some.spanned, within);
    EXPECT_EQ(some.topLevel, within);
}

}  // namespace
