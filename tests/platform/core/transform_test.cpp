// The world's conventions and the transform hierarchy.

#include <cmath>

#include "platform/core/engine.h"
#include "support/engine_fixture.h"

namespace {

using fb::Quat;
using fb::Vec3;
using fbtest::EngineTest;

void expectNear(Vec3 a, Vec3 b, float tol = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

TEST(Conventions, EulerAnglesTurnTheAxesAsTheWorldExpects) {
    struct Case {
        Vec3 euler;
        Vec3 in;
        Vec3 out;
    };
    const Case cases[] = {
        {{0, 90, 0}, fb::kForward, fb::kRight},  // yaw turns forward into right
        {{90, 0, 0}, fb::kForward, -fb::kUp},    // pitch turns forward down
        {{0, 0, 90}, fb::kRight, fb::kUp},       // roll turns right into up
        {{-90, 0, 0}, fb::kForward, fb::kUp},    // a phone laid back up: its back (+Z) faces up
        {{-90, 0, 0}, fb::kUp, -fb::kForward},   // and its top points away
        {{90, 90, 0}, fb::kForward, -fb::kUp},   // Z, then X, then Y: the yaw comes last
        {{0, 90, 90}, fb::kRight, fb::kUp},      // roll first, then yaw leaves up alone
    };
    for (const Case& c : cases) expectNear(fb::quatFromEuler(c.euler) * c.in, c.out);
}

TEST(Conventions, EulerAnglesReadBackInZeroTo360AndNameTheSameRotation) {
    const Vec3 cases[] = {{-90, 0, 0}, {30, -45, 370}, {10, 200, 80}, {0, 0, 0}, {359.5f, 0.5f, 180}};
    for (Vec3 e : cases) {
        Vec3 back = fb::eulerFromQuat(fb::quatFromEuler(e));
        for (float a : {back.x, back.y, back.z}) {
            EXPECT_GE(a, 0.0f);
            EXPECT_LT(a, 360.0f);
        }
        EXPECT_TRUE(fb::sameRotation(fb::quatFromEuler(back), fb::quatFromEuler(e)));
    }
    // Straight up or down is a gimbal lock: the rotation still survives the round trip.
    Vec3 locked = fb::eulerFromQuat(fb::quatFromEuler({90, 30, 20}));
    EXPECT_TRUE(fb::sameRotation(fb::quatFromEuler(locked), fb::quatFromEuler({90, 30, 20}), 0.05f));
}

TEST(Conventions, SlerpTakesTheShortWayAndSmoothDampSettlesWithoutOvershoot) {
    Quat a = fb::quatFromEuler({0, 10, 0});
    Quat b = -fb::quatFromEuler({0, 350, 0});  // the same as -10 degrees, written the long way
    EXPECT_NEAR(fb::angleBetween(fb::slerp(a, b, 0.5f), fb::quatFromEuler({0, 0, 0})), 0.0f, 1e-2f);
    EXPECT_TRUE(fb::sameRotation(fb::slerp(a, b, 2.0f), b));  // t is clamped

    Vec3 pos{0, 0, 0}, velocity{0, 0, 0};
    const Vec3 target{1, 0, 0};
    float maxX = 0;
    for (int i = 0; i < 300; ++i) {
        pos = fb::smoothDamp(pos, target, velocity, 0.3f, 1.0f / 60.0f);
        maxX = std::max(maxX, pos.x);
    }
    EXPECT_NEAR(pos.x, 1.0f, 1e-3f);
    EXPECT_LE(maxX, 1.0f);
}

class Transforms : public EngineTest {};

TEST_F(Transforms, ChildrenFollowTheirParentAndReparentingKeepsTheWorldPose) {
    auto& parent = e().createObject("parent");
    parent.setLocalPosition({1, 2, 3});
    parent.setLocalEulerAngles({0, 90, 0});
    parent.setLocalScale({2, 2, 2});
    auto& child = e().createObject("child", &parent);
    child.setLocalPosition({0, 0, 1});
    expectNear(child.position(), {3, 2, 3});  // forward of the parent is +X, scaled by 2
    expectNear(child.forward(), fb::kRight);

    const Vec3 worldBefore = child.position();
    const Quat rotationBefore = child.rotation();
    child.setParent(nullptr);
    expectNear(child.position(), worldBefore);
    EXPECT_TRUE(fb::sameRotation(child.rotation(), rotationBefore));
    expectNear(child.localScale(), {2, 2, 2});

    auto& other = e().createObject("other");
    other.setLocalPosition({-5, 0, 0});
    other.setLocalEulerAngles({30, 0, 0});
    child.setParent(&other);
    expectNear(child.position(), worldBefore);
    EXPECT_TRUE(fb::sameRotation(child.rotation(), rotationBefore));
    child.setParent(&parent, false);  // local pose kept instead
    expectNear(child.localPosition(), other.inverseTransformPoint(worldBefore));

    // Moving a parent moves what is below it, with the cached matrices brought up to date.
    parent.setLocalPosition({0, 0, 0});
    expectNear(child.position(), parent.transformPoint(child.localPosition()));
}

TEST_F(Transforms, RotationsAboutLocalAndWorldAxesAndAroundAPoint) {
    auto& o = e().createObject("o");
    o.setEulerAngles({0, 90, 0});
    o.rotate(Vec3{90, 0, 0}, fb::Space::Self);  // pitch about its own right axis (world -Z now)
    expectNear(o.forward(), -fb::kUp);
    o.setEulerAngles({0, 90, 0});
    o.rotate(Vec3{90, 0, 0}, fb::Space::World);  // about the world's X: forward (+X) stays
    expectNear(o.forward(), fb::kRight);

    auto& p = e().createObject("p");
    p.setPosition({1, 0, 0});
    p.rotateAround({0, 0, 0}, fb::kUp, 90);
    expectNear(p.position(), {0, 0, -1});
    expectNear(p.forward(), fb::kRight);

    p.lookAt({0, 0, 5});
    expectNear(p.forward(), glm::normalize(Vec3{0, 0, 6}));
}

TEST_F(Transforms, SiblingOrderAndCycleRefusal) {
    auto& a = e().createObject("a");
    auto& b = e().createObject("b", &a);
    auto& c = e().createObject("c", &b);
    c.setParent(&c);
    a.setParent(&c);  // would make a cycle: refused
    EXPECT_EQ(a.parent(), nullptr);
    EXPECT_EQ(c.parent(), &b);
    auto& d = e().createObject("d", &a);
    d.setSiblingIndex(0);
    EXPECT_EQ(a.child(0), &d);
    EXPECT_EQ(a.child(1), &b);
    d.setAsLastSibling();
    EXPECT_EQ(a.child(1), &d);
}

}  // namespace
