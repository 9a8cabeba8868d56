// Gravity bodies: they fall, come to rest on solid boxes, and pass through triggers.

#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/scene_helpers.h"
#include "support/engine_fixture.h"

namespace {

using fb::Vec3;
using fbtest::boxAt;

class Gravity : public fbtest::EngineTest {
  protected:
    // A unit box with a gravity body.
    fb::Rigidbody& dropAt(Vec3 position, bool trigger = false) {
        auto& o = boxAt(e(), "body", position, {1, 1, 1}, trigger);
        return o.addComponent<fb::Rigidbody>();
    }
    // A floor whose top face is at y = 0.
    fb::SceneObject& floor(float thickness = 1, bool trigger = false) {
        return boxAt(e(), "floor", {0, -thickness / 2, 0}, {10, thickness, 10}, trigger);
    }
};

TEST_F(Gravity, FallsAtNineEightyOneAndRestsOnTopOfASolidBox) {
    floor();
    fb::Rigidbody& body = dropAt({0, 20, 0});
    seconds(1.0f);
    // Semi-implicit steps land within a few centimetres of 20 - g/2.
    EXPECT_NEAR(body.object().position().y, 20 - 9.81f / 2, 0.15f);
    EXPECT_LT(body.velocity.y, -9.0f);
    EXPECT_FALSE(body.resting());

    seconds(2.0f);
    EXPECT_NEAR(body.object().position().y, 0.5f, 2e-3f);
    EXPECT_TRUE(body.resting());
    EXPECT_EQ(body.velocity, Vec3(0));
    // Resting is stable: no creeping into the floor over time.
    seconds(2.0f);
    EXPECT_NEAR(body.object().position().y, 0.5f, 2e-3f);
}

TEST_F(Gravity, FastBodyDoesNotPassThroughAThinFloor) {
    floor(0.01f);
    fb::Rigidbody& body = dropAt({0, 80, 0});
    seconds(6.0f);
    EXPECT_NEAR(body.object().position().y, 0.5f, 2e-3f);
}

TEST_F(Gravity, OnlySolidCollidersOfOtherObjectsStopIt) {
    struct Case {
        const char* name;
        bool floorIsTrigger, bodyIsTrigger, kinematic, useGravity;
        float expectedY;  // after 3 s from y = 5
    };
    const float freeFall = 5 - 0.5f * 9.81f * 9.0f;
    const Case cases[] = {
        {"solid on solid", false, false, false, true, 0.5f},
        {"floor is a trigger", true, false, false, true, freeFall},
        {"body's collider is a trigger", false, true, false, true, freeFall},
        {"kinematic body", false, false, true, true, 5},
        {"gravity off", false, false, false, false, 5},
    };
    for (const Case& c : cases) {
        auto& f = floor(1, c.floorIsTrigger);
        fb::Rigidbody& body = dropAt({0, 5, 0}, c.bodyIsTrigger);
        body.isKinematic = c.kinematic;
        body.useGravity = c.useGravity;
        seconds(3.0f);
        EXPECT_NEAR(body.object().position().y, c.expectedY, 0.6f) << c.name;
        if (c.expectedY == 0.5f) {
            EXPECT_NEAR(body.object().position().y, 0.5f, 2e-3f) << c.name;
        }
        e().destroy(&f);
        e().destroy(&body.object());
        frames(1);
    }
}

TEST_F(Gravity, FallsOutOfABoxItStartedInsideAndLandsOnTheNextOne) {
    floor();
    boxAt(e(), "shell", {0, 3, 0}, {3, 3, 3});  // the body starts inside it
    fb::Rigidbody& body = dropAt({0, 3, 0});
    seconds(3.0f);
    EXPECT_NEAR(body.object().position().y, 0.5f, 2e-3f);
}

TEST_F(Gravity, RestsOnATiltedBoxWithoutSinkingIntoIt) {
    auto& ramp = boxAt(e(), "ramp", {0, 0, 0}, {4, 0.2f, 4});
    ramp.setEulerAngles({0, 0, 20});
    fb::Rigidbody& body = dropAt({0.3f, 3, 0});
    seconds(3.0f);
    EXPECT_TRUE(body.resting());
    auto bodyShape = body.object().getComponent<fb::BoxCollider>()->worldShape();
    auto rampShape = ramp.getComponent<fb::BoxCollider>()->worldShape();
    EXPECT_FALSE(fb::overlaps(bodyShape, rampShape));
    // Touching: a millimetre lower it would overlap.
    bodyShape.box.center.y -= 1e-3f;
    EXPECT_TRUE(fb::overlaps(bodyShape.box, rampShape.box));
}

TEST_F(Gravity, DroppedPartLandsInABinAndIsReportedByTheTriggerItPassed) {
    // The bin: a floor and a trigger above its opening. The part reports the contact on its way.
    floor();
    auto& opening = boxAt(e(), "opening", {0, 3, 0}, {4, 0.5f, 4}, true);
    std::vector<std::string> log;
    opening.addComponent<fbtest::Recorder>(log, "opening");
    fb::Rigidbody& body = dropAt({0, 6, 0});
    seconds(3.0f);
    EXPECT_EQ(log, (std::vector<std::string>{"opening<body"}));
    EXPECT_NEAR(body.object().position().y, 0.5f, 2e-3f);
}

TEST_F(Gravity, DisabledBodyStopsAndKeepsItsPlace) {
    fb::Rigidbody& body = dropAt({0, 10, 0});
    seconds(0.5f);
    body.setEnabled(false);
    float y = body.object().position().y;
    seconds(1.0f);
    EXPECT_EQ(body.object().position().y, y);
    EXPECT_EQ(e().physics().bodyCount(), 0u);
}

}  // namespace
