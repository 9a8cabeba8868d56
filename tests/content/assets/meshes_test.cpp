// Every mesh of the kit is drawable as it stands: matching attribute arrays, indices in range,
// unit normals that agree with the winding, honest bounds, and closed solids that enclose a
// positive volume. The phone-body maker keeps its promises for any size, bad ones included.

#include <gtest/gtest.h>

#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <limits>
#include <string>

#include "content/assets/asset_kit.h"
#include "content/assets/meshes.h"

namespace {

using content::AssetKit;
using content::RoundedBoxParams;
using fb::Vec3;

// Signed volume by the divergence theorem: positive when triangles wind outwards.
double signedVolume(const fb::Mesh& m) {
    double v = 0;
    for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
        glm::dvec3 a = m.positions[m.indices[i]], b = m.positions[m.indices[i + 1]],
                   c = m.positions[m.indices[i + 2]];
        v += glm::dot(a, glm::cross(b, c)) / 6.0;
    }
    return v;
}

// Checks a mesh's structure; returns the first fault found, or an empty string.
std::string fault(const fb::Mesh& m) {
    size_t n = m.positions.size();
    if (n == 0 || m.indices.empty()) return "empty";
    if (m.normals.size() != n || m.uvs.size() != n) return "attribute counts differ";
    if (m.indices.size() % 3 != 0) return "index count is not a multiple of 3";
    for (uint32_t i : m.indices)
        if (i >= n) return "index " + std::to_string(i) + " out of range";
    for (size_t i = 0; i < n; ++i) {
        if (std::abs(glm::length(m.normals[i]) - 1.0f) > 1e-3f)
            return "normal " + std::to_string(i) + " not unit";
        const fb::Vec2& uv = m.uvs[i];
        if (!(uv.x >= -1e-4f && uv.x <= 1.0001f && uv.y >= -1e-4f && uv.y <= 1.0001f))
            return "uv " + std::to_string(i) + " outside the texture";
    }
    for (size_t t = 0; t + 2 < m.indices.size(); t += 3) {
        uint32_t a = m.indices[t], b = m.indices[t + 1], c = m.indices[t + 2];
        Vec3 face = glm::cross(m.positions[b] - m.positions[a], m.positions[c] - m.positions[a]);
        if (glm::length(face) <= 0.0f) return "triangle " + std::to_string(t / 3) + " has no area";
        face = glm::normalize(face);
        // Each corner's normal must lie on the side the winding says is outside.
        for (uint32_t k : {a, b, c})
            if (glm::dot(face, m.normals[k]) <= 0.0f)
                return "triangle " + std::to_string(t / 3) + " winds against its normals";
    }
    fb::Mesh copy = m;
    copy.recalculateBounds();
    if (glm::length(copy.bounds.min - m.bounds.min) > 1e-6f ||
        glm::length(copy.bounds.max - m.bounds.max) > 1e-6f)
        return "bounds do not match the positions";
    Vec3 size = m.bounds.size();
    if (!(size.x > 0 || size.y > 0 || size.z > 0)) return "empty bounds";
    return {};
}

TEST(AssetMeshes, EveryMeshIsWellFormedAndEveryClosedOneEnclosesVolume) {
    const AssetKit& kit = AssetKit::get();
    ASSERT_FALSE(kit.meshNames().empty());
    for (const auto& name : kit.meshNames()) {
        SCOPED_TRACE(name);
        auto mesh = kit.findMesh(name);
        ASSERT_NE(mesh, nullptr);
        EXPECT_EQ(mesh->name, name);
        EXPECT_EQ(fault(*mesh), "");
        bool open = name == "quad" || name == "disc";
        if (!open) {
            EXPECT_GT(signedVolume(*mesh), 0.0);
        }
    }
}

TEST(AssetMeshes, PrimitivesHaveTheirDocumentedSizeAndFacing) {
    const auto& m = AssetKit::get().meshes();
    EXPECT_NEAR(signedVolume(*m.box), 1.0, 1e-5);
    EXPECT_NEAR(m.box->bounds.size().x, 1.0f, 1e-6f);
    // A 32-sided prism of radius 0.5 and height 1 holds a little less than the cylinder.
    double prism = 0.5 * 32 * 0.25 * std::sin(2 * 3.14159265358979 / 32);
    EXPECT_NEAR(signedVolume(*m.cylinder), prism, 1e-4);
    for (const auto& flat : {m.quad, m.disc}) {
        SCOPED_TRACE(flat->name);
        for (const Vec3& n : flat->normals) EXPECT_NEAR(n.z, -1.0f, 1e-6f);
    }
    // Pointing tools work at the origin and reach back along -Z.
    for (const auto& tool : {m.screwdriver, m.laserPen, m.heatGun}) {
        SCOPED_TRACE(tool->name);
        EXPECT_NEAR(tool->bounds.max.z, 0.0f, 0.03f);
        EXPECT_LT(tool->bounds.min.z, -0.5f);
    }
    // A screw's head is towards the camera (behind the origin), its shaft in front.
    EXPECT_LT(m.screw->bounds.min.z, 0.0f);
    EXPECT_GT(m.screw->bounds.max.z, 2.0f * -m.screw->bounds.min.z);
    EXPECT_NEAR(m.workbench->bounds.max.y, 0.0f, 1e-5f);
}

struct BoxCase {
    const char* what;
    RoundedBoxParams params;
    Vec3 size;  // the bounds it must have
};

TEST(AssetMeshes, RoundedBoxesFitTheirSizeForGoodAndBadParameters) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const BoxCase cases[] = {
        {"default phone", {}, {0.72f, 1.5f, 0.08f}},
        {"tablet", {1.6f, 1.1f, 0.06f, 0.12f, 0.02f, 10, 5}, {1.6f, 1.1f, 0.06f}},
        {"sharp box", {0.5f, 0.4f, 0.3f, 0.0f, 0.0f, 4, 2}, {0.5f, 0.4f, 0.3f}},
        {"round as it gets", {0.4f, 0.4f, 0.4f, 0.2f, 0.2f, 8, 8}, {0.4f, 0.4f, 0.4f}},
        {"millimetre part", {0.017f, 0.03f, 0.002f, 0.012f, 0.0008f, 6, 1}, {0.017f, 0.03f, 0.002f}},
        {"bevel larger than the corner", {0.7f, 1.4f, 0.08f, 0.05f, 0.3f, 8, 4}, {0.7f, 1.4f, 0.08f}},
        {"corner larger than the side", {0.3f, 1.0f, 0.05f, 5.0f, 0.01f, 8, 4}, {0.3f, 1.0f, 0.05f}},
        {"negative and NaN sizes", {-1.0f, nan, 0.05f, 0.1f, 0.01f, 8, 4}, {0.001f, 0.001f, 0.05f}},
        {"infinite corner, zero segments", {0.5f, 0.5f, 0.05f, inf, 0.01f, 0, -3}, {0.5f, 0.5f, 0.05f}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto mesh = content::makeRoundedBox(c.params, "test");
        ASSERT_EQ(fault(*mesh), "");
        Vec3 size = mesh->bounds.size();
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(size[k], c.size[k], 1e-4f * std::max(1.0f, c.size[k]));
        double box = double(c.size.x) * c.size.y * c.size.z;
        double v = signedVolume(*mesh);
        EXPECT_GT(v, 0.5 * box);
        EXPECT_LE(v, box * (1 + 1e-4));
    }
}

TEST(AssetMeshes, BuilderKeepsFacingThroughMirroringAndPaintsOneSwatch) {
    // A mirrored copy must still face outwards, and paint moves every UV onto the swatch's centre.
    content::MeshBuilder mb;
    mb.append(content::boxParts({1, 2, 3}).paint(content::Swatch::Red),
              glm::scale(fb::Mat4(1.0f), Vec3(-1, 1, 1)));
    auto mesh = mb.build("mirrored");
    EXPECT_EQ(fault(*mesh), "");
    EXPECT_NEAR(signedVolume(*mesh), 6.0, 1e-4);
    for (const auto& uv : mesh->uvs) EXPECT_EQ(uv, content::swatchUV(content::Swatch::Red));
    // The swatch UVs land in their own cells of the palette, read row by row from the top.
    EXPECT_EQ(content::swatchUV(content::Swatch::Steel), fb::Vec2(0.125f, 0.125f));
    EXPECT_EQ(content::swatchUV(content::Swatch::Tint), fb::Vec2(0.875f, 0.875f));
}

}  // namespace
