// Ray casts (3D and 2D), the 2D point query, layer masks and layer names.

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/scene_helpers.h"
#include "platform/render/render_model.h"
#include "support/engine_fixture.h"
#include "support/log_watch.h"

namespace {

using fb::Vec2;
using fb::Vec3;
using fbtest::boxAt;

// Starts at z = -10 with a unit direction along +Z, so the distance to a hit is its z plus 10: a
// face at z = 1.5 is 11.5 away.
const fb::Ray kAlongZ{{0, 0, -10}, {0, 0, 1}};

// Maps a miss to "none", so a hit and a miss can both be checked as one string, without
// dereferencing an empty result.
std::string nameOf(const std::optional<fb::RaycastHit>& hit) {
    return hit ? hit->object->name() : "none";
}

class RayCasts : public fbtest::EngineTest {
  protected:
    fb::PhysicsWorld& world() { return e().physics(); }
};

// Created in the order 6, 2, 4 along Z, so neither the order of creation nor its reverse happens
// to be the order by distance.
TEST_F(RayCasts, NearestHitWinsWhateverTheRegistrationOrder) {
    boxAt(e(), "far", {0, 0, 6});
    boxAt(e(), "near", {0, 0, 2});
    boxAt(e(), "middle", {0, 0, 4});
    auto hit = world().raycast(kAlongZ);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->object->name(), "near");
    EXPECT_NEAR(hit->distance, 11.5f, 1e-4f);
    EXPECT_NEAR(hit->point.z, 1.5f, 1e-4f);
    EXPECT_NEAR(hit->normal.z, -1.0f, 1e-5f);
    EXPECT_EQ(hit->collider.get(), hit->object->getComponent<fb::BoxCollider>());

    auto all = world().raycastAll(kAlongZ);
    std::vector<std::string> names;
    for (auto& h : all) names.push_back(h.object->name());
    EXPECT_EQ(names, (std::vector<std::string>{"near", "middle", "far"}));

    // The nearest face is 11.5 away, so a limit of 11.4 ends the ray just before it.
    EXPECT_EQ(nameOf(world().raycast(kAlongZ, 11.4f)), "none") << "limited short of the nearest face";
    // "middle" spans z 3.5 to 4.5, so the ray starts at its centre. A box that holds the origin is
    // not reported, and "near" lies behind.
    EXPECT_EQ(nameOf(world().raycast({{0, 0, 4}, {0, 0, 1}})), "far") << "starting inside 'middle'";
    // The direction has length 5, yet the distance stays in world units: 11.5, not 11.5 / 5 = 2.3.
    EXPECT_EQ(nameOf(world().raycast({{0, 0, -10}, {0, 0, 5}})), "near") << "direction not of unit length";
    EXPECT_NEAR(world().raycast({{0, 0, -10}, {0, 0, 5}})->distance, 11.5f, 1e-4f);
}

TEST_F(RayCasts, LayerMasksAndTriggerFilter) {
    world().defineLayer(8, "rotate");
    auto& ignored = boxAt(e(), "ignored", {0, 0, 0});
    ignored.setLayer(fb::kLayerIgnoreRaycast);
    auto& rotate = boxAt(e(), "rotate", {0, 0, 2});
    // The layer must be defined first, since an unknown name gives -1.
    rotate.setLayer(world().nameToLayer("rotate"));
    auto& trigger = boxAt(e(), "trigger", {0, 0, 4}, {1, 1, 1}, true);
    (void)trigger;
    auto& plain = boxAt(e(), "plain", {0, 0, 6});
    (void)plain;
    // The box nearest to the ray's origin, yet no case expects it, even with all layers: a 32-bit
    // mask has no bit for layer 40.
    auto& weird = boxAt(e(), "layer 40", {0, 0, -2});
    weird.setLayer(40);

    struct Case {
        uint32_t mask;
        fb::QueryTriggers triggers;
        const char* expected;
    };
    // Along the ray come "ignored" at z = 0, "rotate" at 2, "trigger" at 4 and "plain" at 6. Each
    // case names the first one that its mask and trigger setting let through.
    const Case cases[] = {
        {fb::kDefaultRaycastLayers, fb::QueryTriggers::Collide, "rotate"},
        {fb::kAllLayers, fb::QueryTriggers::Collide, "ignored"},
        {world().layerMask({"rotate"}), fb::QueryTriggers::Collide, "rotate"},
        {world().layerMask({"Default"}), fb::QueryTriggers::Collide, "trigger"},
        {world().layerMask({"Default"}), fb::QueryTriggers::Ignore, "plain"},
        {0, fb::QueryTriggers::Collide, "none"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(nameOf(world().raycast(kAlongZ, fb::kInfiniteDistance, c.mask, c.triggers)), c.expected)
            << "mask " << c.mask;
}

TEST_F(RayCasts, CollidersOutOfPlayAreNotHit) {
    // No frame runs between taking the box out and casting, so the query itself has to leave out
    // what is disabled or already marked for destruction.
    const std::vector<std::pair<const char*, std::function<void(fb::SceneObject&)>>> cases = {
        {"collider disabled",
         [](fb::SceneObject& o) { o.getComponent<fb::BoxCollider>()->setEnabled(false); }},
        {"object inactive", [](fb::SceneObject& o) { o.setActive(false); }},
        {"object destroyed this frame", [](fb::SceneObject& o) { fb::destroy(&o); }},
        {"collider destroyed this frame",
         [](fb::SceneObject& o) { fb::destroy(o.getComponent<fb::BoxCollider>()); }},
    };
    for (auto& [name, takeOut] : cases) {
        auto& front = boxAt(e(), "front", {0, 0, 0});
        auto& back = boxAt(e(), "back", {0, 0, 3});
        takeOut(front);
        EXPECT_EQ(nameOf(world().raycast(kAlongZ)), "back") << name;
        // Both boxes go before the next case; a leftover "back" could otherwise give the expected
        // name in place of the new one.
        e().destroy(&front);
        e().destroy(&back);
        frames(1);
    }
}

TEST_F(RayCasts, BoxesTurnAndStretchWithTheirObjectAndParents) {
    auto& parent = e().createObject("parent");
    parent.setPosition({0, 0, 5});
    parent.setLocalScale({2, 2, 2});
    auto& child = boxAt(e(), "child", {0, 0, 5}, {1, 1, 1}, false, &parent);
    // The centre moves to z = 5 - 0.25 * 2 = 4.5, and the parent's scale makes the box 2 units
    // deep, so half its depth is 1.
    child.getComponent<fb::BoxCollider>()->center = {0, 0, -0.25f};  // local units, scaled by 2
    // Scaled: the front face is at 5 - 0.5 - 1 = 3.5.
    EXPECT_NEAR(world().raycast(kAlongZ)->distance, 13.5f, 1e-4f);

    parent.setEulerAngles({0, 45, 0});
    // Turned 45 degrees about Y around the parent's origin: an edge comes first, at the box centre's
    // depth minus half the diagonal.
    Vec3 centre = child.transformPoint({0, 0, -0.25f});
    // The turn about the parent also moves the box centre sideways, so the ray takes its x from
    // there; at x = 0 it would meet a slanted face instead of the edge. The box is 2 wide, so half
    // its diagonal is the square root of 2.
    auto hit = world().raycast({{centre.x, 0, -10}, {0, 0, 1}});
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->point.z, centre.z - std::sqrt(2.0f), 1e-3f);
}

TEST_F(RayCasts, MeshColliderUsesTheBoundsOfTheRenderersMesh) {
    auto mesh = std::make_shared<fb::Mesh>();
    // Two corner points and no triangles are enough, because only the bounds are tested: z runs
    // from 1 to 3, which puts the front 11 away.
    mesh->positions = {{-1, -0.1f, 1}, {1, 0.1f, 3}};
    mesh->recalculateBounds();
    auto& phone = e().createObject("phone");
    phone.addComponent<fb::MeshRenderer>().mesh = mesh;
    phone.addComponent<fb::MeshCollider>();
    EXPECT_NEAR(world().raycast(kAlongZ)->distance, 11.0f, 1e-4f);
    EXPECT_FALSE(world().raycast({{0, 0.2f, -10}, {0, 0, 1}})) << "above the mesh's thin bounds";

    // Without a mesh there is nothing to hit; an explicit mesh wins over the renderer's.
    auto& bare = e().createObject("bare");
    bare.setPosition({5, 0, 0});
    auto& mc = bare.addComponent<fb::MeshCollider>();
    EXPECT_FALSE(world().raycast({{5, 0, -10}, {0, 0, 1}}));
    // The next cast sees the mesh without a frame in between.
    mc.mesh = mesh;
    EXPECT_NEAR(world().raycast({{5, 0, -10}, {0, 0, 1}})->distance, 11.0f, 1e-4f);
}

TEST_F(RayCasts, BadRaysFindNothing) {
    boxAt(e(), "box", {0, 0, 0});
    const float nan = std::nanf("");
    // A zero direction cannot be normalised, and comparisons with NaN are false, so neither can be
    // left to the ordinary range tests. The box stands on the path, so a miss comes from the bad
    // values alone.
    for (fb::Ray r : {fb::Ray{{0, 0, -10}, {0, 0, 0}}, fb::Ray{{nan, 0, -10}, {0, 0, 1}},
                      fb::Ray{{0, 0, -10}, {0, nan, 1}}})
        EXPECT_FALSE(world().raycast(r));
    EXPECT_FALSE(world().raycast(kAlongZ, -1));
}

TEST_F(RayCasts, APoseGoneBadMakesNoShapeAndBreaksNothing) {
    auto& good = boxAt(e(), "good", {0, 0, 0});
    auto& bad = boxAt(e(), "bad", {0, 0, 0}, {1, 1, 1}, true);
    // NaN compares false with everything, which breaks the consistent ordering that a sort relies
    // on.
    bad.setPosition({std::nanf(""), 0, 0});
    frames(2);  // the contact sweep sorts shapes by position
    EXPECT_EQ(nameOf(world().raycast(kAlongZ)), "good");
    (void)good;
}

class FlatQueries : public fbtest::EngineTest {
  protected:
    fb::SceneObject& rect(const std::string& name, Vec3 position, Vec2 size, float turn = 0) {
        auto& o = e().createObject(name);
        o.setPosition(position);
        o.setEulerAngles({0, 0, turn});
        o.addComponent<fb::BoxCollider2D>().size = size;
        return o;
    }
    fb::SceneObject& disc(const std::string& name, Vec3 position, float radius) {
        auto& o = e().createObject(name);
        o.setPosition(position);
        o.addComponent<fb::CircleCollider2D>().radius = radius;
        return o;
    }
    // Gives the name of the shape under the point, or "none", to match the case table.
    std::string at(Vec2 p) {
        fb::Collider2D* c = e().physics().overlapPoint2D(p);
        return c ? c->object().name() : "none";
    }
};

TEST_F(FlatQueries, PointQueryFindsTheShapeUnderThePointNearestTheCameraFirst) {
    rect("back", {0, 0, 5}, {4, 4});
    // Made after "back" and overlapping it at (1, 0); its smaller z is what makes it win there.
    rect("front", {1, 0, 1}, {1, 1});
    // Half a side is 1, so after the turn the corners reach about 1.41 along the axes. (0, 1.3)
    // from the centre is inside, while (0.9, 0.9) is not, as 0.9 + 0.9 exceeds 1.41.
    rect("diamond", {10, 0, 0}, {2, 2}, 45);
    auto& node = disc("node", {-5, 0, 0}, 0.5f);
    // The radius becomes 0.5 * 3 = 1.5, so a point 1.4 above the centre is inside and one 1.6
    // above is outside.
    node.setLocalScale({2, 3, 1});  // radius grows with the larger of X and Y

    struct Case {
        Vec2 point;
        const char* expected;
    };
    const Case cases[] = {
        {{1, 0}, "front"},       {{-1, 0}, "back"},       {{3, 0}, "none"},
        {{10, 1.3f}, "diamond"}, {{10.9f, 0.9f}, "none"},  // inside the unturned square's corner only
        {{-5, 1.4f}, "node"},    {{-5, 1.6f}, "none"},
    };
    for (const Case& c : cases) EXPECT_EQ(at(c.point), c.expected) << c.point.x << "," << c.point.y;
}

TEST_F(FlatQueries, RayHitsTheNearestAndAZeroDirectionIsAPointQuery) {
    // Made first but farther off: its near side is at x = 4.5, while the disc begins at 3 - 0.5 =
    // 2.5.
    rect("a", {5, 0, 0}, {1, 1});
    disc("b", {3, 0, 0}, 0.5f);
    auto hit = e().physics().raycast2D({0, 0}, {1, 0});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->object->name(), "b");
    EXPECT_NEAR(hit->distance, 2.5f, 1e-4f);
    EXPECT_NEAR(hit->point.x, 2.5f, 1e-4f);
    EXPECT_NEAR(hit->normal.x, -1, 1e-4f);

    EXPECT_FALSE(e().physics().raycast2D({0, 0}, {1, 0}, 2.0f)) << "too short";
    EXPECT_FALSE(e().physics().raycast2D({0, 0}, {-1, 0})) << "wrong way";
    // Unlike the 3D cast, which rejects a zero direction, this one reports the shape around the
    // origin, at distance 0.
    auto inside = e().physics().raycast2D({5.2f, 0.1f}, {0, 0});
    ASSERT_TRUE(inside);
    EXPECT_EQ(inside->object->name(), "a");
    EXPECT_EQ(inside->distance, 0.0f);
    EXPECT_FALSE(e().physics().raycast2D({4, 2}, {0, 0}));
    // 3D casts do not see flat shapes.
    EXPECT_FALSE(e().physics().raycast({{5, 0, -10}, {0, 0, 1}}));
}

TEST(Layers, NamesAreUniqueAndIndicesInRange) {
    // Declared before the engine, so it is destroyed after it and covers the engine's whole life.
    fbtest::ExpectLog expected{"physics: layer", "physics: no layer"};
    fb::Engine engine;
    fb::PhysicsWorld& w = engine.physics();
    EXPECT_EQ(w.nameToLayer("Default"), 0);
    EXPECT_EQ(w.nameToLayer("Ignore Raycast"), 2);
    EXPECT_EQ(w.nameToLayer("rotate"), -1);
    EXPECT_TRUE(w.defineLayer(8, "rotate"));
    EXPECT_EQ(w.nameToLayer("rotate"), 8);
    EXPECT_EQ(w.layerToName(8), "rotate");
    EXPECT_FALSE(w.defineLayer(9, "rotate")) << "a name names one layer";
    // Valid indices run from 0 to 31, one for each bit of the mask, so 32 is the first one
    // refused.
    EXPECT_FALSE(w.defineLayer(32, "far"));
    EXPECT_FALSE(w.defineLayer(-1, "neg"));
    // Bits 8 and 0 make 257; the unknown name adds no bit and does not spoil the others.
    EXPECT_EQ(w.layerMask({"rotate", "Default", "no such layer"}), (1u << 8) | 1u);
    EXPECT_EQ(w.layerToName(77), "");
}

}  // namespace
