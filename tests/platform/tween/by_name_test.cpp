// The by-name face: defaults, bound calls, the one-motion-per-kind rule and the identical-request
// rule, stopping and real time.

#include <algorithm>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/tween/by_name.h"
#include "platform/tween/fluent.h"
#include "platform/tween/tween_manager.h"
#include "support/engine_fixture.h"

namespace {

using fb::Ease;
using fb::Vec3;
namespace tween = fb::tween;
namespace tw = fb::tw;

struct Panel : fb::Component {
    std::vector<float> values;
    int shown = 0;
    int ticks = 0;
    void hideTitlePanel(float v) { values.push_back(v); }
    void showColorPanel() { ++shown; }
    void tick() { ++ticks; }
};

class ByName : public fbtest::EngineTest {
  protected:
    fb::SceneObject& object(const char* name = "o") { return e().createObject(name); }
    float x(fb::SceneObject& o) { return o.position().x; }
};

TEST_F(ByName, DefaultsAreOneSecondOutExpo) {
    auto& o = object();
    auto h = tween::moveTo(o, {10, 0, 0});
    EXPECT_FALSE(h.dropped());
    frames(30);
    EXPECT_NEAR(x(o), 10 * fb::ease(Ease::OutExpo, 0.5f), 1e-3f);
    frames(29);
    EXPECT_TRUE(h.isActive());
    frames(1);
    EXPECT_FALSE(h.isActive());
    EXPECT_EQ(x(o), 10.0f);
}

TEST_F(ByName, ValueTweenCallsItsNamedUpdateWithEachValueAndItsCompletionOnce) {
    auto& panel = object("Controller").addComponent<Panel>();
    tween::valueTo(panel, 1, 0,
                   tween::Args{.time = 0.5f}
                       .onUpdate(&panel, &Panel::hideTitlePanel, "hideTitlePanel")
                       .onComplete(&panel, &Panel::showColorPanel, "showColorPanel"));
    frames(10);
    auto lines = e().tweens().describeActive();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("hideTitlePanel"), std::string::npos);
    EXPECT_NE(lines[0].find("showColorPanel"), std::string::npos);
    EXPECT_NE(lines[0].find("out-expo"), std::string::npos);
    frames(30);
    ASSERT_EQ(panel.values.size(), 30u);
    EXPECT_TRUE(std::is_sorted(panel.values.rbegin(), panel.values.rend()));
    EXPECT_EQ(panel.values.back(), 0.0f);
    EXPECT_EQ(panel.shown, 1);
}

TEST_F(ByName, CallsOnADestroyedReceiverAreSkippedWhileTheTweenRunsOn) {
    auto& o = object();
    auto& receiver = object("receiver").addComponent<Panel>();
    auto h = tween::moveTo(o, {1, 0, 0},
                           tween::Args{.time = 0.5f}
                               .onComplete(&receiver, &Panel::showColorPanel, "showColorPanel")
                               .onUpdate(&receiver, &Panel::tick, "tick"));
    frames(10);
    e().destroy(&receiver.object());
    frames(25);
    EXPECT_FALSE(h.isActive());
    EXPECT_EQ(x(o), 1.0f);
}

TEST_F(ByName, AnUpdateMethodOfAMoveReceivesTheEasedProgress) {
    auto& o = object();
    auto& panel = o.addComponent<Panel>();
    tween::moveTo(
        o, {5, 0, 0},
        tween::Args{.time = 0.5f, .ease = Ease::Linear}.onUpdate(&panel, &Panel::hideTitlePanel, "p"));
    frames(30);
    ASSERT_EQ(panel.values.size(), 30u);
    EXPECT_NEAR(panel.values[14], 0.5f, 1e-3f);
    EXPECT_EQ(panel.values.back(), 1.0f);
}

// Asks for the same looping hint motion every frame, as the screen-protector job does.
struct HintAsker : fb::Component {
    fb::SceneObject* hand = nullptr;
    Vec3 end{10, 0, 0};
    int made = 0, dropped = 0;
    void update() override {
        auto h = tween::moveTo(*hand, end,
                               tween::Args{.time = 2.0f, .ease = Ease::Linear, .loop = tween::Loop::Loop});
        (h.dropped() ? dropped : made)++;
    }
};

TEST_F(ByName, AnIdenticalRequestLeavesTheRunningMoveUndisturbed) {
    auto& hand = object("hand");
    auto& asker = object("asker").addComponent<HintAsker>();
    asker.hand = &hand;
    frames(61);  // asked in frame 1, first advanced in frame 2: one second of motion
    EXPECT_NEAR(x(hand), 5.0f, 1e-3f);
    EXPECT_EQ(asker.made, 1);
    EXPECT_EQ(asker.dropped, 60);
    EXPECT_TRUE(tween::hasIdenticalMove(
        hand, {10, 0, 0}, tween::Args{.time = 2.0f, .ease = Ease::Linear, .loop = tween::Loop::Loop}));
    // Anything different is a new request: another end point replaces the motion.
    EXPECT_FALSE(tween::hasIdenticalMove(hand, {10, 0, 0}, tween::Args{.time = 2.0f, .ease = Ease::Linear}));
    asker.end = {0, 10, 0};
    frames(2);
    EXPECT_EQ(asker.made, 2);
    EXPECT_TRUE(tween::isTweening(hand, fb::ByNameKind::Move));
    frames(60);
    // The new motion started from where the old one had got to.
    EXPECT_NEAR(hand.position().y, 5.0f, 0.2f);
    EXPECT_LT(x(hand), 5.2f);
    EXPECT_GT(x(hand), 2.0f);
}

TEST_F(ByName, ANewMoveKillsTheRunningOneWhenItStartsAfterItsDelay) {
    auto& o = object();
    auto& panel = o.addComponent<Panel>();
    auto first = tween::moveTo(o, {10, 0, 0},
                               tween::Args{.time = 1.0f, .ease = Ease::Linear}.onComplete(
                                   &panel, &Panel::showColorPanel, "showColorPanel"));
    auto turn = tween::rotateTo(o, Vec3{0, 90, 0}, tween::Args{.time = 2.0f});
    auto fluent = tw::moveY(o, 4, 2.0f);
    frames(30);
    auto second =
        tween::moveTo(o, {-10, 0, 0}, tween::Args{.time = 1.0f, .delay = 0.25f, .ease = Ease::Linear});
    frames(14);  // still in the second one's delay: the first keeps moving
    EXPECT_TRUE(first.isActive());
    EXPECT_NEAR(x(o), 7.0f + 1.0f / 3.0f, 1e-3f);
    frames(1);  // the delay is over: the first makes its step, then the second takes over from there
    EXPECT_FALSE(first.isActive());
    EXPECT_TRUE(second.isActive());
    EXPECT_NEAR(x(o), 7.5f, 1e-3f);
    frames(30);
    EXPECT_NEAR(x(o), 7.5f + (-10 - 7.5f) * 0.5f, 1e-3f);
    frames(60);
    EXPECT_EQ(panel.shown, 0);  // the replaced move never completes
    // Other kinds, and the other face, are left alone.
    EXPECT_FALSE(turn.isActive());
    EXPECT_TRUE(fb::sameRotation(o.rotation(), fb::angleAxis(90, fb::kUp)));
    EXPECT_FALSE(fluent.isActive());
    EXPECT_EQ(o.position().y, 4.0f);
}

TEST_F(ByName, StopPauseAndStopByMethod) {
    auto& o = object();
    auto& panel = o.addComponent<Panel>();
    tween::moveTo(o, {10, 0, 0}, tween::Args{.ease = Ease::Linear});
    auto fluent = tw::moveY(o, 10, 1.0f);
    tween::valueTo(panel, 0, 1, tween::Args{}.onUpdate(&panel, &Panel::hideTitlePanel, "hideTitlePanel"));
    tween::valueTo(panel, 0, 1, tween::Args{}.onUpdate(&panel, &Panel::tick, "tick"));
    frames(30);
    EXPECT_EQ(tween::pauseByName(o), 1);
    frames(10);
    EXPECT_NEAR(x(o), 5.0f, 1e-3f);
    EXPECT_EQ(tween::resumeByName(o), 1);
    frames(6);
    EXPECT_NEAR(x(o), 6.0f, 1e-3f);
    EXPECT_EQ(tween::stopByName(o), 1);  // by-name only: the fluent move goes on
    EXPECT_TRUE(fluent.isActive());
    EXPECT_FALSE(tween::isTweening(o));

    EXPECT_EQ(tween::stop(panel, &Panel::hideTitlePanel), 1);
    size_t values = panel.values.size();
    int ticks = panel.ticks;
    frames(5);
    EXPECT_EQ(panel.values.size(), values);
    EXPECT_EQ(panel.ticks, ticks + 5);
}

TEST_F(ByName, IgnoreTimeScaleRunsOnRealTime) {
    auto& o = object();
    e().time().timeScale = 0;
    tween::moveTo(o, {10, 0, 0}, tween::Args{.ease = Ease::Linear, .ignoreTimeScale = true});
    frames(30);
    EXPECT_NEAR(x(o), 5.0f, 1e-3f);
}

TEST_F(ByName, RotateByTurnsPastAFullTurnAndRotateToTakesTheShortWay) {
    auto& spin = object("spin");
    auto& turn = object("turn");
    tween::rotateBy(
        spin, {0, 360, 0},
        tween::Args{.time = 3.0f, .ease = Ease::Linear, .loop = tween::Loop::Loop, .isLocal = true});
    tween::rotateTo(turn, Vec3{0, 270, 0}, tween::Args{.time = 1.0f, .ease = Ease::Linear});
    frames(30);
    EXPECT_TRUE(fb::sameRotation(spin.rotation(), fb::angleAxis(60, fb::kUp), 0.05f));
    EXPECT_TRUE(fb::sameRotation(turn.rotation(), fb::angleAxis(-45, fb::kUp), 0.05f));
    frames(60);
    EXPECT_TRUE(fb::sameRotation(spin.rotation(), fb::angleAxis(180, fb::kUp), 0.05f));
    frames(90);  // one full turn every 3 s, over and over
    EXPECT_TRUE(fb::sameRotation(spin.rotation(), fb::Quat(1, 0, 0, 0), 0.05f));
    EXPECT_TRUE(tween::isTweening(spin));
}

TEST_F(ByName, AnAddedTurnAddsToAnotherTurnRunningOnTheSameObject) {
    // A spin about the object's own Y axis that starts while a turn to a pose is still running
    // ends up spinning about the pose's Y axis: the pose is kept, not the tilt the spin started at.
    auto& o = e().createObject("phone");
    o.setEulerAngles({90, 0, 0});  // lying down; the pose stands it up
    const fb::Quat pose = fb::quatFromEuler({0, 180, 0});
    tw::rotateQuaternion(o, pose, 2.0f).ease(Ease::InCubic);
    seconds(1.5f);
    tween::rotateBy(
        o, {0, 360, 0},
        tween::Args{.time = 3.0f, .ease = Ease::Linear, .loop = tween::Loop::Loop, .isLocal = true});
    seconds(2.5f);  // 4 s in: the turn is over, the spin has gone 2.5 s of its 3 s
    // The spin's axis is the pose's up axis: the object's up stays the world's up.
    EXPECT_NEAR(glm::dot(o.up(), fb::kUp), 1.0f, 1e-3f);
    seconds(3.0f);
    EXPECT_NEAR(glm::dot(o.up(), fb::kUp), 1.0f, 1e-3f);
}

TEST_F(ByName, LocalMovesAndScaleFrom) {
    auto& parent = object("parent");
    parent.setPosition({100, 0, 0});
    auto& child = e().createObject("child", &parent);
    child.setLocalScale({2, 2, 2});
    tween::moveTo(child, {1, 0, 0}, tween::Args{.time = 0.5f, .isLocal = true});
    tween::scaleFrom(child, Vec3(0.5f),
                     tween::Args{.time = 0.5f, .ease = Ease::Linear, .loop = tween::Loop::PingPong});
    frames(1);
    EXPECT_NEAR(child.localScale().x, 0.5f + 1.5f / 30, 1e-3f);
    frames(29);
    EXPECT_EQ(child.localPosition(), Vec3(1, 0, 0));
    EXPECT_EQ(child.position(), Vec3(101, 0, 0));
    EXPECT_NEAR(child.localScale().x, 2.0f, 1e-3f);
    frames(15);
    EXPECT_NEAR(child.localScale().x, 1.25f, 1e-3f);
}

}  // namespace
