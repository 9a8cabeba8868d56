// The small effect components: the spray light, the wire end, the page curl, the per-object
// material colour and the fan.

#include <memory>

#include "repair/fan_spin.h"
#include "repair/material_instancer.h"
#include "repair/page_curl.h"
#include "repair/repair_bench.h"
#include "repair/spray_light.h"
#include "repair/wire_end.h"

namespace repairtest {
namespace {

using Effects = RepairBench;

TEST_F(Effects, WireEndFollowsThePointerIgnoresOtherTriggersAndSnapsIntoItsSocket) {
    build({});
    SceneObject& socket = make("socket", nullptr, {0.5f, 0.2f, -0.5f});
    box(socket, Vec3(0.1f), true);
    // This trigger lies at z 0, halfway between the wire at 0.5 and the socket at -0.5, so both
    // drags below have to pass through it.
    SceneObject& other = make("other trigger", nullptr, {0.5f, 0.2f, 0.0f});
    box(other, Vec3(0.1f), true);
    SceneObject& wire = make("wire end", nullptr, {0.5f, 0.2f, 0.5f});
    box(wire, Vec3(0.08f), false);
    auto& end = wire.addComponent<fixbench::WireEnd>();
    end.socket = &socket;
    frames(1);

    // Dropped short of the socket, past the other trigger: it jumps back at once.
    const Vec3 start = wire.position();
    double at = script().later(kStep);
    double release = script().drag(at, screenOf(start), screenOf({0.5f, 0.2f, -0.2f}), 0.4, 10);
    // Stopping 0.05 s before the release keeps the pointer down for the checks. The last drag
    // steps may still be to come, so z is only required to be past -0.05, not at the drag's end of
    // -0.2.
    runUntil(release - 0.05);
    EXPECT_TRUE(end.dragging) << "the other trigger did not stop it";
    EXPECT_LT(wire.position().z, -0.05f);
    EXPECT_NEAR(wire.position().y, start.y, 1e-4f) << "dragged at its own height";
    // Steps one frame at a time and stops at the first frame with the pointer up, so the position
    // is read on the release frame itself. Running on for a fixed time would let a short tween
    // back pass as a jump.
    for (int i = 0; i < 5 && e().input().pointerHeld(); ++i) frames(1);
    EXPECT_EQ(wire.position(), start) << "back on the release frame, no tween";
    EXPECT_FALSE(end.dragging);

    at = script().later(kStep);
    // The drag ends at z -0.7, beyond the socket at -0.5, so an exact match with the socket's
    // position can only come from the snap and not from following the pointer.
    release = script().drag(at, screenOf(start), screenOf({0.5f, 0.2f, -0.7f}), 0.4, 10);
    runUntil(release + 0.1);
    EXPECT_TRUE(end.connected);
    EXPECT_EQ(wire.position(), socket.position());
    EXPECT_FALSE(end.enabled());
    EXPECT_FALSE(colliderOn(&wire)) << "it stays connected";
}

TEST_F(Effects, SprayLightSpraysWhileHeldAndSpringsBackToItsRest) {
    build({});
    SceneObject& rest = make("light rest", nullptr, {-0.5f, 0.1f, 0.6f});
    // The light starts 0.025 above its rest point, at 0.1 + 0.025 = 0.125, which is also the
    // height it must come back to after the release.
    SceneObject& light = make("spray light", nullptr, {-0.5f, 0.125f, 0.6f});
    light.setEulerAngles({0, 30, 0});
    box(light, Vec3(0.1f), false);
    SceneObject& spray = make("spray", &light, light.position());
    spray.setActive(false);
    auto& l = light.addComponent<fixbench::SprayLight>();
    l.restPoint = &rest;
    l.sprayEffect = &spray;
    frames(1);
    const fb::Quat restRotation = light.rotation();

    // Refused while the settings panel is open.
    RunState::settingsPopupOpen = true;
    pressAndHold(&light, 0.2);
    EXPECT_FALSE(spray.activeSelf());
    EXPECT_TRUE(fb::sameRotation(light.rotation(), restRotation, 0.1f));
    RunState::settingsPopupOpen = false;
    seconds(0.5f);

    double at = script().later(kStep);
    const Vec3 target{-0.2f, 0.125f, 0.2f};
    double release = script().drag(at, screenOf(light.position()), screenOf(target), 0.3, 6);
    runUntil(release - 0.05);
    EXPECT_TRUE(l.held);
    EXPECT_TRUE(spray.activeSelf());
    // The held pose is a fixed world rotation that does not depend on the 30 degree yaw the light
    // started with.
    EXPECT_TRUE(fb::sameRotation(light.rotation(), fb::quatFromEuler({2, 90, -68}), 0.1f));
    // Height is the only coordinate checked while the light is held, as the drag may not have
    // reached its target yet: 0.125 + 0.018 = 0.143.
    EXPECT_NEAR(light.position().y, 0.125f + 0.018f, 1e-4f) << "held a little above the pointer's point";
    runUntil(release + 0.5);
    EXPECT_FALSE(spray.activeSelf());
    EXPECT_NEAR(glm::length(light.position() - (rest.position() + Vec3(0, 0.025f, 0))), 0, 1e-4f);
    EXPECT_TRUE(fb::sameRotation(light.rotation(), restRotation, 0.1f));
}

// The curl lives only while the front corner is strictly inside the first quadrant.
TEST_F(Effects, PageCurlTurnsTheFrontMaskAndShadeOnlyStrictlyBetweenZeroAndNinetyDegrees) {
    build({});
    SceneObject& canvas = make("curl canvas", nullptr, {0.1f, 0.2f, 0.3f});
    // A moved and tilted canvas makes local and world poses differ, so a curl that mixed them up
    // would fail.
    canvas.setEulerAngles({10, 20, 0});
    SceneObject& curl = make("curl", nullptr, {0, 0, 0});
    SceneObject& front = make("front", &curl, {0, 0, 0});
    SceneObject& mask = make("mask", nullptr, {5, 5, 5});
    SceneObject& shade = make("shade", nullptr, {6, 6, 6});
    auto& c = curl.addComponent<fixbench::PageCurl>();
    c.canvas = &canvas;
    c.front = &front;
    c.mask = &mask;
    c.shading = &shade;

    struct Case {
        Vec2 corner;
        bool curls;
        float turn;  // r, when it curls
    };
    // The corner's angle from the x axis decides. 0, 90, 135 and a negative angle leave the page
    // flat. The two that curl fit twice the angle minus 180: 45 degrees gives -90 and 60 degrees
    // gives -60.
    for (const Case& k :
         {Case{{1, 0}, false, 0}, Case{{0, 1}, false, 0}, Case{{-1, 1}, false, 0}, Case{{1, -0.5f}, false, 0},
          Case{{1, 1}, true, -90}, Case{{0.5f, 0.866025f}, true, -60}}) {
        SCOPED_TRACE(testing::Message() << k.corner.x << "," << k.corner.y);
        // Each case starts from the same poses, because a frame without a curl leaves front, mask
        // and shade where they are and the result of an earlier case would otherwise show through.
        front.setLocalPosition({k.corner.x, k.corner.y, 0});
        front.setLocalEulerAngles({0, 0, 0});
        mask.setPosition({5, 5, 5});
        shade.setPosition({6, 6, 6});
        const fb::Quat frontBefore = front.localRotation();
        frames(1);
        // The curl takes the canvas's pose in every case, even when the page stays flat. The front
        // is its child, so the corner set above is measured from the canvas.
        EXPECT_EQ(curl.position(), canvas.position());
        EXPECT_TRUE(fb::sameRotation(curl.rotation(), canvas.rotation()));
        // This local hides the fixture's e() for the rest of the loop body.
        const Vec3 e = canvas.eulerAngles();
        if (!k.curls) {
            EXPECT_EQ(mask.position(), Vec3(5, 5, 5));
            EXPECT_EQ(shade.position(), Vec3(6, 6, 6));
            EXPECT_TRUE(fb::sameRotation(front.localRotation(), frontBefore));
            continue;
        }
        EXPECT_TRUE(fb::sameRotation(front.rotation(), fb::quatFromEuler({e.x, e.y, k.turn}), 0.05f));
        // The mask lies on the fold, halfway between the curl's origin and the corner, and takes
        // half the turn. For the corner (1, 1) the front turns by -90, the mask by -45 and the
        // shade, a right angle further, by 45.
        const Vec3 mid = (curl.position() + front.position()) * 0.5f;
        EXPECT_NEAR(glm::length(mask.position() - mid), 0, 1e-4f);
        EXPECT_TRUE(fb::sameRotation(mask.rotation(), fb::quatFromEuler({e.x, e.y, k.turn / 2}), 0.05f));
        EXPECT_EQ(shade.position(), mask.position());
        EXPECT_TRUE(
            fb::sameRotation(shade.rotation(), fb::quatFromEuler({e.x, e.y, k.turn / 2 + 90}), 0.05f));
    }
}

TEST_F(Effects, MaterialColourGoesOnTheObjectsOwnInstance) {
    build({});
    auto shared = std::make_shared<fb::Material>("paint", fb::Color::white());
    SceneObject& a = make("coloured", nullptr, {0, 0, 0});
    SceneObject& b = make("plain", nullptr, {0, 0, 0});
    for (SceneObject* o : {&a, &b}) o->addComponent<fb::MeshRenderer>().setSharedMaterial(shared);
    a.addComponent<fixbench::MaterialInstancer>().color = fb::Color(0.9f, 0.2f, 0.1f);
    frames(1);
    // The first object is read through its own instance and the second through the shared
    // material, so a colour written to the shared one would show up in both checks that follow.
    EXPECT_EQ(a.getComponent<fb::MeshRenderer>()->material(0).color, fb::Color(0.9f, 0.2f, 0.1f));
    EXPECT_EQ(shared->color, fb::Color::white());
    EXPECT_EQ(b.getComponent<fb::MeshRenderer>()->sharedMaterial(0)->color, fb::Color::white());
}

TEST_F(Effects, FanTurnsAboutItsOwnAxesAtItsSpeeds) {
    build({});
    struct Case {
        Vec3 speed;
        Vec3 axis;  // local
        float degreesPerSecond;
    };
    for (const Case& k : {Case{{0, 90, 0}, {0, 1, 0}, 90}, Case{{-45, 0, 0}, {1, 0, 0}, -45},
                          Case{{0, 0, 200}, {0, 0, 1}, 200}}) {
        SceneObject& fan = make("fan", nullptr, {0, 0, 0});
        // The tilt about z separates the fan's own x and y axes from the world's, so turning about
        // world axes would fail the first two cases.
        fan.setEulerAngles({0, 0, 30});
        const fb::Quat start = fan.rotation();
        auto& f = fan.addComponent<fixbench::FanSpin>();
        f.xSpeed = k.speed.x;
        f.ySpeed = k.speed.y;
        f.zSpeed = k.speed.z;
        frames(1);  // the first frame turns by its own time step
        const fb::Quat first = fan.rotation();
        seconds(1.0f);
        // Multiplying on the right applies the turn in the fan's own frame. One second at 90
        // degrees per second is a quarter turn from the pose after the first frame.
        EXPECT_TRUE(
            fb::sameRotation(fan.rotation(), first * fb::angleAxis(k.degreesPerSecond, k.axis), 0.05f));
        EXPECT_FALSE(fb::sameRotation(start, fan.rotation()));
        e().destroy(&fan);
        frames(1);
    }
}

}  // namespace
}  // namespace repairtest
