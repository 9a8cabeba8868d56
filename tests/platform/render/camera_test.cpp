// Camera projections against the world's conventions, and the main-camera lookup.

#include "platform/render/camera.h"

#include <cmath>

#include "platform/core/engine.h"
#include "platform/physics/scene_helpers.h"
#include "support/engine_fixture.h"

namespace {

using fb::Vec2;
using fb::Vec3;
using fbtest::EngineTest;

// One tolerance covers all three components, so for screen points it applies to pixels in x and y
// and to world units of depth in z.
void expectNear(Vec3 a, Vec3 b, float tol, const char* what) {
    EXPECT_NEAR(a.x, b.x, tol) << what;
    EXPECT_NEAR(a.y, b.y, tol) << what;
    EXPECT_NEAR(a.z, b.z, tol) << what;
}

// The expected pixels assume a screen 1080 wide and 1920 high with y growing upwards, so the
// centre is (540, 960). A test that needs another size sets it itself.
class CameraProjection : public EngineTest {};

TEST_F(CameraProjection, PointOnTheForwardAxisProjectsToTheScreenCentreWithItsDepth) {
    struct Case {
        Vec3 position, euler;
        const char* name;
    };
    const Case cases[] = {
        {{0, 0, 0}, {0, 0, 0}, "identity"},
        {{1, 2, -10}, {0, 90, 0}, "turned to +X"},
        {{-3, 5, 4}, {35, -120, 15}, "tilted and rolled"},
    };
    for (const Case& c : cases) {
        fb::Camera& cam = fbtest::mainCameraAt(e(), c.position, c.euler);
        // Seven units along the forward axis must give the centre pixel and depth 7 in any pose;
        // roll about that axis cannot move the point.
        Vec3 p = cam.position() + cam.forward() * 7.0f;
        expectNear(cam.worldToScreenPoint(p), {540, 960, 7}, 1e-2f, c.name);
        e().destroy(&cam.object());
        // The frame lets the destruction go through before the next pose adds its own main camera.
        frames(1);
    }
}

TEST_F(CameraProjection, ScreenDepthIsAlongTheForwardAxisAndTheFieldOfViewIsVertical) {
    fb::Camera& cam = fbtest::mainCameraAt(e(), {0, 0, 0});
    cam.fieldOfView = 60;
    // Half of the 60 degree view is 30 degrees, so at depth 10 the top edge is tan(30) * 10, about
    // 5.77 units up. That point is about 11.55 units from the eye, which tells depth and eye
    // distance apart.
    float edge = std::tan(30.0f * fb::kDeg2Rad) * 10.0f;
    // A point off-axis keeps its depth (10), not its eye distance.
    expectNear(cam.worldToScreenPoint({0, edge, 10}), {540, 1920, 10}, 0.05f, "top edge");
    expectNear(cam.worldToScreenPoint({0, -edge, 10}), {540, 0, 10}, 0.05f, "bottom edge");
    float aspect = 1080.0f / 1920.0f;
    // The width follows from the aspect ratio: 5.77 * 0.5625 is about 3.25 units to the right
    // edge.
    expectNear(cam.worldToScreenPoint({edge * aspect, 0, 10}), {1080, 960, 10}, 0.05f, "right edge");
}

TEST_F(CameraProjection, RightAndUpOfTheCameraGrowScreenXAndY) {
    // Turned to look along +X: its right is world -Z.
    fb::Camera& cam = fbtest::mainCameraAt(e(), {0, 0, 0}, {0, 90, 0});
    Vec3 centre = cam.worldToScreenPoint({5, 0, 0});
    Vec3 right = cam.worldToScreenPoint({5, 0, -1});
    Vec3 up = cam.worldToScreenPoint({5, 1, 0});
    EXPECT_GT(right.x, centre.x + 10);
    EXPECT_NEAR(right.y, centre.y, 1e-3f);
    EXPECT_GT(up.y, centre.y + 10);
    EXPECT_NEAR(up.x, centre.x, 1e-3f);
}

TEST_F(CameraProjection, WorldToScreenToWorldRoundTripsAtTheSameDepth) {
    // Each pose is a position and Euler angles. The last looks straight down, where a view built
    // from the world's up axis would have no defined sideways direction.
    const Vec3 poses[][2] = {{{0, 0, 0}, {0, 0, 0}}, {{2, 3, -8}, {20, 30, 0}}, {{0, 10, 0}, {90, 0, 0}}};
    const Vec3 points[] = {{0.5f, -1, 4}, {-3, 2, 9}, {1, 1, 30}};
    for (auto& pose : poses) {
        fb::Camera& cam = fbtest::mainCameraAt(e(), pose[0], pose[1]);
        for (Vec3 local : points) {
            // The local z of the point is its distance along the camera's forward axis, so it is
            // also the depth expected on screen.
            Vec3 world = cam.object().transformPoint(local);
            Vec3 screen = cam.worldToScreenPoint(world);
            EXPECT_NEAR(screen.z, local.z, 1e-3f);
            expectNear(cam.screenToWorldPoint(screen), world, 2e-3f, "round trip");
        }
        e().destroy(&cam.object());
        frames(1);
    }
}

TEST_F(CameraProjection, RayThroughAPixelPassesThroughThatPixelAtEveryDepth) {
    fb::Camera& cam = fbtest::mainCameraAt(e(), {1, 2, -5}, {10, -25, 0});
    for (Vec2 pixel : {Vec2(540, 960), Vec2(100, 1800), Vec2(1000, 30)}) {
        fb::Ray ray = cam.screenPointToRay(pixel);
        EXPECT_NEAR(glm::length(ray.direction), 1.0f, 1e-5f);
        // The ray starts on the near plane, not at the camera's position, so distances along it
        // count from there.
        EXPECT_NEAR(cam.worldToScreenPoint(ray.origin).z, cam.nearClipPlane, 1e-4f);
        for (float along : {1.0f, 20.0f}) {
            Vec3 s = cam.worldToScreenPoint(ray.getPoint(along));
            EXPECT_NEAR(s.x, pixel.x, 0.05f);
            EXPECT_NEAR(s.y, pixel.y, 0.05f);
        }
    }
    expectNear(cam.screenPointToRay({540, 960}).direction, cam.forward(), 1e-5f, "centre ray");
}

TEST_F(CameraProjection, RendererMatricesAgreeWithThePickingProjection) {
    fb::Camera& cam = fbtest::mainCameraAt(e(), {3, -1, 2}, {15, 200, 5});
    // The size changes after the camera exists, so both projections must follow the current screen
    // and its new aspect ratio.
    e().setScreenSize(800, 600);
    Vec3 world = cam.object().transformPoint({1.5f, -0.5f, 12});
    fb::Vec4 clip = cam.viewProjectionMatrix() * fb::Vec4(world, 1);
    Vec2 ndc{clip.x / clip.w, clip.y / clip.w};
    Vec3 screen = cam.worldToScreenPoint(world);
    // Normalised coordinates run from -1 to 1: 0 maps to pixel 400 of 800. Y needs no flip, since
    // both grow upwards.
    EXPECT_NEAR((ndc.x + 1) * 0.5f * 800, screen.x, 0.05f);
    EXPECT_NEAR((ndc.y + 1) * 0.5f * 600, screen.y, 0.05f);
    // Clip w carries the view depth, here the local z of 12.
    EXPECT_NEAR(clip.w, 12.0f, 1e-3f);

    // Depth runs from -1 on the near plane to +1 on the far plane.
    for (auto [depth, expected] : {std::pair{cam.nearClipPlane, -1.0f}, std::pair{cam.farClipPlane, 1.0f}}) {
        fb::Vec4 c = cam.viewProjectionMatrix() * fb::Vec4(cam.position() + cam.forward() * depth, 1);
        EXPECT_NEAR(c.z / c.w, expected, 1e-3f);
    }
}

TEST_F(CameraProjection, PointOnTheCameraPlaneStaysFinite) {
    fb::Camera& cam = fbtest::mainCameraAt(e(), {0, 0, 0});
    // This point has depth 0, so a plain perspective divide would give infinity.
    Vec3 s = cam.worldToScreenPoint({1, 0, 0});
    EXPECT_TRUE(std::isfinite(s.x) && std::isfinite(s.y));
    EXPECT_EQ(s.z, 0.0f);
}

class MainCamera : public EngineTest {};

TEST_F(MainCamera, IsTheFirstLiveTaggedCameraAndIsFoundAgainWhenItGoes) {
    EXPECT_EQ(fb::Camera::main(), nullptr);

    auto& untagged = e().createObject("untagged").addComponent<fb::Camera>();
    (void)untagged;
    EXPECT_EQ(fb::Camera::main(), nullptr);

    fb::Camera& first = fbtest::mainCameraAt(e(), {0, 0, 0});
    fb::Camera& second = fbtest::mainCameraAt(e(), {0, 0, 0});
    // Both cameras qualify, and the one created first wins.
    EXPECT_EQ(fb::Camera::main(), &first);

    first.setEnabled(false);
    EXPECT_EQ(fb::Camera::main(), &second);
    first.setEnabled(true);
    EXPECT_EQ(fb::Camera::main(), &second) << "the cached camera stays while it is usable";

    second.object().setActive(false);
    EXPECT_EQ(fb::Camera::main(), &first);

    first.object().setTag("Untagged");
    EXPECT_EQ(fb::Camera::main(), nullptr);

    // Made active again first, the second camera is ruled out by its pending destruction alone.
    // The first has lost its tag, so no other camera can take over.
    second.object().setActive(true);
    e().destroy(&second.object());
    EXPECT_EQ(fb::Camera::main(), nullptr) << "a camera whose object is being destroyed is not main";
    frames(1);
    // Once the frame has run, the lookup must not hand back the camera it had cached.
    EXPECT_EQ(fb::Camera::main(), nullptr);
}

TEST_F(MainCamera, ACameraFromAReloadedSceneIsNeverReturned) {
    e().registerScene(0, "A", [](fb::Engine& en, fb::Scene&) { fbtest::mainCameraAt(en, {0, 0, 0}); });
    e().loadSceneNow(0);
    fb::Camera* before = fb::Camera::main();
    ASSERT_NE(before, nullptr);
    // The reference is what shows that the old camera is gone. Comparing the two pointers would
    // prove nothing, as the new camera may be allocated at the same address.
    fb::Ref<fb::Camera> old(before);
    e().loadSceneNow(0);
    fb::Camera* after = fb::Camera::main();
    ASSERT_NE(after, nullptr);
    EXPECT_FALSE(old) << "the old scene's camera is gone";
    EXPECT_TRUE(after->isActiveAndEnabled());
}

}  // namespace
