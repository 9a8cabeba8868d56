// The fluent face's properties: UI and render targets, rotations, paths, from and relative.

#include <memory>

#include "platform/core/engine.h"
#include "platform/render/render_model.h"
#include "platform/tween/fluent.h"
#include "platform/ui/ui.h"
#include "support/engine_fixture.h"

namespace {

using fb::Color;
using fb::Ease;
using fb::LoopType;
using fb::Vec2;
using fb::Vec3;
namespace tw = fb::tw;

// The tests count in frames of 1/60 s: a tween of 0.5 s is half done after frames(15) and ends on
// the 30th frame.
class Fluent : public fbtest::EngineTest {
  protected:
    fb::SceneObject& object(const char* name = "o") { return e().createObject(name); }
};

TEST_F(Fluent, UiTargetsReachTheirEnds) {
    auto& panel = object("panel");
    auto& image = panel.addComponent<fb::Image>();
    auto& group = panel.addComponent<fb::CanvasGroup>();
    auto& rect = panel.addComponent<fb::RectTransform>();
    auto& sprite = object("sprite").addComponent<fb::SpriteRenderer>();
    image.fillAmount = 0;
    // The y of 50 must survive the tween, which drives x alone; x runs from -1000 to 0 and so
    // stands at -500 half way.
    rect.anchoredPosition = {-1000, 50};
    tw::color(image, Color(0, 1, 0, 1), 0.5f).ease(Ease::Linear);
    tw::fade(group, 0.0f, 0.5f).ease(Ease::Linear);
    // A fill is a share: an overshooting curve stops at the ends.
    tw::fillAmount(image, 1.0f, 0.5f).ease(Ease::OutBack);
    tw::anchorPosX(rect, 0, 0.5f).ease(Ease::Linear);
    // No curve is set here, so only the end value is checked, not the value half way.
    tw::fade(sprite, 0.25f, 0.5f);
    frames(15);
    EXPECT_NEAR(image.color.r, 0.5f, 1e-3f);
    EXPECT_NEAR(group.alpha, 0.5f, 1e-3f);
    EXPECT_NEAR(rect.anchoredPosition.x, -500.0f, 1e-2f);
    EXPECT_EQ(rect.anchoredPosition.y, 50.0f);
    float maxFill = 0;
    // Stepping one frame at a time catches an overshoot on any of them; a look at the end alone
    // would miss it, since the curve comes back to exactly 1.
    for (int i = 0; i < 15; ++i) {
        frames(1);
        maxFill = std::max(maxFill, image.fillAmount);
    }
    EXPECT_LE(maxFill, 1.0f);
    EXPECT_EQ(image.fillAmount, 1.0f);
    EXPECT_EQ(image.color, Color(0, 1, 0, 1));
    EXPECT_EQ(group.alpha, 0.0f);
    EXPECT_EQ(sprite.color.a, 0.25f);
    EXPECT_EQ(sprite.color.r, 1.0f);  // a fade touches alpha only
}

TEST_F(Fluent, MaterialTweensHoldTheMaterialWeaklyAndAreKilledByMaterial) {
    // The test holds the only owning pointer, so the reset further down really ends the material's
    // life.
    auto material = std::make_shared<fb::Material>("dirt", Color::white());
    int completions = 0;
    auto pulse = tw::color(material, Color(0, 1, 0, 1), 1.0f)
                     .delay(2)
                     .ease(Ease::InOutSine)
                     .loops(-1, LoopType::Yoyo)
                     .onComplete([&] { ++completions; });
    // Red goes from 1 to 0, and in-out sine is at one half in the middle of its play, hence 0.5.
    frames(150);  // 0.5 s into the first play after the 2 s delay
    EXPECT_NEAR(material->color.r, 0.5f, 1e-3f);
    EXPECT_TRUE(tw::isTweening(material));
    // Killing by material returns how many tweens it stopped. The pulse loops without end, so it
    // never adds to `completions`.
    EXPECT_EQ(tw::kill(material), 1);
    EXPECT_FALSE(pulse.isActive());

    // This one would finish after 60 frames. It gets 10 before the reset and 60 after, so if the
    // tween kept the material alive it would complete and `completions` would be 1.
    auto fading = tw::fade(material, 0, 1.0f).onComplete([&] { ++completions; });
    frames(10);
    material.reset();  // the renderer that owned it has gone
    frames(60);
    EXPECT_FALSE(fading.isActive());
    EXPECT_EQ(completions, 0);
}

TEST_F(Fluent, ComponentTargetsDieWithTheirComponent) {
    auto& o = object();
    auto& group = o.addComponent<fb::CanvasGroup>();
    auto t = tw::fade(group, 0, 1.0f);
    frames(5);
    // Destroys the component and not its object: `o` stays valid and can still be asked for the
    // component afterwards.
    e().destroy(&group);
    frames(1);
    EXPECT_FALSE(t.isActive());
    EXPECT_TRUE(o.getComponent<fb::CanvasGroup>() == nullptr);
}

TEST_F(Fluent, ScaleFromPingPongsForeverBetweenTheGivenAndTheOwnScale) {
    auto& button = object("Play");
    button.setLocalScale(Vec3(1.0f));
    // from() swaps the ends: the button jumps to 1.15 and shrinks to the scale it had, 1.0.
    auto pulse = tw::scale(button, 1.15f, 0.5f).from().ease(Ease::Linear).loops(-1, LoopType::Yoyo);
    frames(1);
    // After one of 30 frames a thirtieth of the 0.15 is gone: 1.145.
    EXPECT_NEAR(button.localScale().x, 1.15f - 0.15f / 30, 1e-4f);
    frames(29);
    EXPECT_NEAR(button.localScale().x, 1.0f, 1e-4f);
    frames(30);
    EXPECT_NEAR(button.localScale().x, 1.15f, 1e-4f);
    // 600 frames are 20 more plays of 30 frames, an even number, so the yoyo is back at 1.15.
    frames(600);
    EXPECT_TRUE(pulse.isActive());
    EXPECT_NEAR(button.localScale().y, 1.15f, 1e-3f);
}

// Every one-axis maker drives its axis of its vector and leaves the rest alone. The object sits
// under a moved parent so that world and local positions differ.
TEST_F(Fluent, OneAxisTweensDriveOnlyTheirAxisOfTheirVector) {
    enum class Read { World, Local, Scale };
    struct Case {
        const char* name;
        // A plain function pointer, so each maker in the table needs this exact signature: object,
        // end value, seconds.
        tw::Tween (*make)(fb::SceneObject&, float, float);
        Read read;
        int axis;
    };
    const Case cases[] = {
        {"moveX", tw::moveX, Read::World, 0},           {"moveY", tw::moveY, Read::World, 1},
        {"moveZ", tw::moveZ, Read::World, 2},           {"localMoveX", tw::localMoveX, Read::Local, 0},
        {"localMoveY", tw::localMoveY, Read::Local, 1}, {"localMoveZ", tw::localMoveZ, Read::Local, 2},
        {"scaleX", tw::scaleX, Read::Scale, 0},         {"scaleY", tw::scaleY, Read::Scale, 1},
        {"scaleZ", tw::scaleZ, Read::Scale, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto& parent = object("parent");
        // With the parent at x = 100 the child's world x is 101 and its local x is 1. Half way to
        // 50, moveX must show 75.5 and localMoveX 25.5, so mixing up the two spaces fails.
        parent.setLocalPosition({100, 200, 300});
        auto& o = e().createObject("o", &parent);
        o.setLocalPosition({1, 2, 3});
        // All starting values differ from one another, so a tween that drives the wrong axis or
        // the wrong vector shows up.
        o.setLocalScale({4, 5, 6});
        // Reads the object anew on each call, in the space this case is about.
        auto vector = [&] {
            return c.read == Read::World   ? o.position()
                   : c.read == Read::Local ? o.localPosition()
                                           : o.localScale();
        };
        // Copies the whole vector and replaces one axis, so the other two are expected to keep
        // their starting values.
        Vec3 end = vector();
        const float start = end[c.axis];
        end[c.axis] = 50;
        c.make(o, 50, 0.5f).ease(Ease::Linear);
        frames(15);
        Vec3 half = end;
        half[c.axis] = (start + 50) / 2;
        // The length of the difference covers all three axes in one check.
        EXPECT_NEAR(glm::length(vector() - half), 0.0f, 1e-3f);
        frames(15);
        EXPECT_NEAR(glm::length(vector() - end), 0.0f, 1e-4f);
    }
}

TEST_F(Fluent, RotationModes) {
    auto& shortWay = object("short");
    auto& eulerWay = object("euler");
    auto& stepped = object("stepped");
    // 270 degrees is the same pose as -90, so the short way is at -45 after half the time, while
    // the Euler mode counts through the angles and is at 135.
    tw::rotate(shortWay, {0, 270, 0}, 1.0f).ease(Ease::Linear);
    tw::rotate(eulerWay, {0, 270, 0}, 1.0f, fb::RotateMode::Euler).ease(Ease::Linear);
    // A stepped turn: each play adds another 45 degrees about the object's own z.
    stepped.setLocalEulerAngles({0, 90, 0});
    // 60 frames hold two plays of 0.5 s, so z ends at 2 * 45 = 90. The check falls on the end of a
    // play, where the curve makes no difference.
    tw::localRotate(stepped, {0, 0, 45}, 0.5f, fb::RotateMode::AddLocal).loops(-1, LoopType::Incremental);
    frames(30);
    EXPECT_TRUE(fb::sameRotation(shortWay.rotation(), fb::angleAxis(-45, fb::kUp), 0.05f));
    EXPECT_TRUE(fb::sameRotation(eulerWay.rotation(), fb::angleAxis(135, fb::kUp), 0.05f));
    frames(30);
    EXPECT_TRUE(fb::sameRotation(stepped.localRotation(), fb::quatFromEuler({0, 90, 90}), 0.05f));
    EXPECT_NEAR(stepped.localEulerAngles().z, 90.0f, 0.05f);
}

TEST_F(Fluent, RelativeAndQuaternionRotations) {
    auto& o = object();
    o.setPosition({1, 2, 3});
    // The end is an offset: (1, 2, 3) + (1, 0, 0) = (2, 2, 3). Taken as a position it would be (1,
    // 0, 0).
    tw::move(o, {1, 0, 0}, 0.5f).relative();
    auto& r = object("r");
    tw::rotateQuaternion(r, fb::angleAxis(90, fb::kRight), 0.5f);
    frames(30);
    EXPECT_EQ(o.position(), Vec3(2, 2, 3));
    EXPECT_TRUE(fb::sameRotation(r.rotation(), fb::angleAxis(90, fb::kRight)));
}

TEST_F(Fluent, PathsMoveAtAnEvenSpeedThroughTheirPoints) {
    auto& linear = object("linear");
    auto& curve = object("curve");
    // The path begins at the object's own position, the origin, which is not in the list. The legs
    // are 1 and 2 long, so the corner comes after a third of the time; equal time for each leg
    // would put it at half.
    tw::path(linear, {{1, 0, 0}, {1, 2, 0}}, 1.0f, fb::PathType::Linear).ease(Ease::Linear);
    tw::path(curve, {{1, 1, 0}, {2, 0, 0}}, 1.0f).ease(Ease::Linear);
    frames(20);  // a third of the length: the end of the first leg
    EXPECT_NEAR(linear.position().x, 1.0f, 1e-3f);
    EXPECT_NEAR(linear.position().y, 0.0f, 1e-3f);
    // Half of the total length of 3 is 1.5, which is 0.5 up the second leg.
    frames(10);
    EXPECT_NEAR(linear.position().y, 0.5f, 1e-3f);
    // The curve passes through its middle point half way along (it is symmetric).
    EXPECT_NEAR(curve.position().x, 1.0f, 0.02f);
    EXPECT_NEAR(curve.position().y, 1.0f, 0.02f);
    frames(30);
    EXPECT_LT(glm::distance(curve.position(), Vec3(2, 0, 0)), 1e-5f);
    EXPECT_LT(glm::distance(linear.position(), Vec3(1, 2, 0)), 1e-5f);
}

TEST_F(Fluent, ValueTweensFeedTheirSetter) {
    // -1 lies outside the range of 10 to 20, so a setter that was never called can't pass for one
    // that was.
    float seen = -1;
    int calls = 0;
    tw::value(10, 20, 0.5f, [&](float v) {
        seen = v;
        ++calls;
    }).ease(Ease::Linear);
    frames(15);
    EXPECT_NEAR(seen, 15.0f, 1e-3f);
    // 35 frames have run by now, but the tween ends on the 30th. The setter is called once per
    // frame, the last time with the exact end, and not again after that.
    frames(20);
    EXPECT_EQ(seen, 20.0f);
    EXPECT_EQ(calls, 30);
}

}  // namespace
