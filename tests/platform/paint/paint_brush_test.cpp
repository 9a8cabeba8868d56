// The spray brush: it paints where its nozzle's ray meets a surface, on the nearest surface only,
// and only while it, its object and the surface are live and the surface is within reach.

#include "platform/paint/paint_brush.h"

#include <functional>

#include "platform/paint/paint_fixture.h"

namespace {

using fb::Color;
using fb::Vec2;
using fb::Vec3;
using fbtest::Rgb;
using fbtest::rgbOf;

class Brush : public fbtest::PaintTest {
  public:
    // A white 1 x 1 quad at z = 0 facing -Z, and a red brush 0.2 in front of it aimed at it.
    void SetUp() override {
        PaintTest::SetUp();
        surface = &makeSurface(fbtest::quadMesh(), {Color::white()}, 64);
        brushObject = &e().createObject("Can");
        brushObject->setPosition({0.2f, 0.1f, -0.2f});
        brushObject->setEulerAngles({90, 0, 0});  // its +Y, the nozzle, now points along +Z
        brush = &brushObject->addComponent<fb::PaintBrush>();
        brush->color = {1, 0, 0, 1};
        brush->strength = INFINITY;
        brush->radius = 0.05f;
    }
    bool painted(Vec2 uv) { return rgbOf(texel(*surface, uv)) == Rgb{255, 0, 0}; }

    fb::PaintableSurface* surface = nullptr;
    fb::SceneObject* brushObject = nullptr;
    fb::PaintBrush* brush = nullptr;
};

TEST_F(Brush, PaintsASphereWhereItsRayMeetsTheSurfaceAndNowhereElse) {
    frames(1);
    EXPECT_TRUE(brush->lastHit);
    EXPECT_NEAR(glm::length(brush->lastHitPoint - Vec3(0.2f, 0.1f, 0)), 0, 1e-5f);
    EXPECT_TRUE(painted({0.7f, 0.4f})) << "under the nozzle";
    EXPECT_FALSE(painted({0.7f + 0.08f, 0.4f})) << "beyond the radius";
    EXPECT_NEAR(changedTexels(*surface), fb::kPi * 0.05f * 0.05f * 64 * 64, 8);

    // The nozzle's axis can be any local direction.
    brushObject->setEulerAngles({0, 0, 0});
    brushObject->setPosition({-0.3f, -0.2f, -0.2f});
    brush->localDirection = {0, 0, 1};
    frames(1);
    EXPECT_TRUE(brush->lastHit);
    EXPECT_TRUE(painted({0.2f, 0.7f}));

    brushObject->setPosition({0.9f, 0, -0.2f});  // aimed beside the quad
    const int before = changedTexels(*surface);
    frames(1);
    EXPECT_FALSE(brush->lastHit);
    EXPECT_EQ(changedTexels(*surface), before);
}

TEST_F(Brush, PaintsOnlyWhileItAndTheSurfaceAreLiveAndWithinReach) {
    struct Case {
        const char* name;
        std::function<void(Brush&)> change;
    };
    const Case cases[] = {
        {"brush disabled", [](Brush& t) { t.brush->setEnabled(false); }},
        {"brush's object inactive", [](Brush& t) { t.brushObject->setActive(false); }},
        {"surface disabled", [](Brush& t) { t.surface->setEnabled(false); }},
        {"surface's object inactive", [](Brush& t) { t.surface->object().setActive(false); }},
        {"surface out of reach", [](Brush& t) { t.brush->reach = 0.15f; }},
        {"aimed away",
         [](Brush& t) {
             t.brush->localDirection = {0, -1, 0};
         }},
    };
    for (const Case& c : cases) {
        TearDown();
        SetUp();
        c.change(*this);
        frames(3);
        EXPECT_FALSE(brush->lastHit) << c.name;
        EXPECT_EQ(changedTexels(*surface), 0) << c.name;
    }
}

TEST_F(Brush, TheNearestSurfaceAlongTheRayTakesThePaint) {
    fb::PaintableSurface& far = makeSurface(fbtest::quadMesh(), {Color::white()}, 64, 0, "Far");
    far.object().setPosition({0, 0, 0.05f});
    frames(1);
    EXPECT_GT(changedTexels(*surface), 0);
    EXPECT_EQ(changedTexels(far), 0);

    surface->setEnabled(false);
    frames(1);
    EXPECT_TRUE(brush->lastHit);
    EXPECT_NEAR(brush->lastHitPoint.z, 0.05f, 1e-5f);
    EXPECT_GT(changedTexels(far), 0);
}

}  // namespace
