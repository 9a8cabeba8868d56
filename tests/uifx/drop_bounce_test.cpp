// The drop-and-bounce of a released part: its moves, its rest at the local origin, and the scene's
// one bounce reached through the instance.

#include "uifx/drop_bounce.h"
#include "platform/core/engine.h"
#include "platform/tween/fluent.h"
#include "support/engine_fixture.h"

namespace {

using fb::SceneObject;
using fb::Vec3;
using fixbench::DropBounce;

class DropBounceTest : public fbtest::EngineTest {
  protected:
    // Steps of 0.02 s fall on every boundary of the default bounce (0.5, 0.7, 0.9, 0.98, 1.06 s).
    static constexpr float kFine = 0.02f;
    void fine(int n) { e().runFrames(n, kFine); }
    void runTo(double from, double t) {
        while (e().time().time < from + t - 1e-6) fine(1);
    }

    DropBounce& makeBounce() {
        auto& b = e().createObject("bounce").addComponent<DropBounce>();
        fine(1);
        return b;
    }
    SceneObject& makePart(Vec3 local) {
        SceneObject& holder = e().createObject("holder");
        holder.setPosition({5, 1, 0});
        SceneObject& part = e().createObject("part", &holder);
        part.setLocalPosition(local);
        return part;
    }
};

TEST_F(DropBounceTest, DefaultsDropTwoBounceTwiceAndRestAtTheLocalOrigin) {
    DropBounce& b = makeBounce();
    SceneObject& part = makePart({0.3f, 2.0f, -0.1f});
    b.bounce(part);
    const double t0 = e().time().time;
    struct Sample {
        double at;
        float y;
    };
    // Drops in (accelerating), hops out (slowing); each hop 0.4 of the time and 0.3 of the depth.
    const Sample samples[] = {
        {0.2, 1.68f},               // in-quad: 0.16 of the drop at 0.4 of its time
        {0.5, 0.0f},  {0.6, 1.5f},  // out-quad: three quarters of the way up at half its time
        {0.7, 2.0f},  {0.9, 1.4f}, {0.98, 2.0f},
    };
    for (const Sample& s : samples) {
        SCOPED_TRACE(s.at);
        runTo(t0, s.at);
        EXPECT_NEAR(part.localPosition().y, s.y, 1e-3f);
        EXPECT_EQ(part.localPosition().x, 0.3f) << "only the height moves";
        EXPECT_EQ(part.localPosition().z, -0.1f);
    }
    runTo(t0, 1.04);
    EXPECT_LT(part.localPosition().y, 2.0f);
    EXPECT_GT(part.localPosition().y, 1.82f);
    runTo(t0, 1.06);
    EXPECT_EQ(part.localPosition(), Vec3(0.0f)) << "the last drop ends on the resting place";
    EXPECT_EQ(part.position(), Vec3(5, 1, 0));
    fine(50);
    EXPECT_EQ(part.localPosition(), Vec3(0.0f));
}

TEST_F(DropBounceTest, NoHopsGiveOneDropAndTheRest) {
    DropBounce& b = makeBounce();
    b.count = 0;
    b.height = 0.5f;
    b.seconds = 0.4f;
    SceneObject& part = makePart({0, 1.0f, 0});
    b.bounce(part);
    const double t0 = e().time().time;
    runTo(t0, 0.2);
    EXPECT_NEAR(part.localPosition().y, 0.75f, 1e-3f);
    runTo(t0, 0.38);
    EXPECT_NEAR(part.localPosition().y, 1.0f - 1.0f * 0.95f * 0.95f, 1e-3f);
    runTo(t0, 0.4);
    EXPECT_EQ(part.localPosition(), Vec3(0.0f));
}

TEST_F(DropBounceTest, CallersBounceThroughTheSceneInstanceOnlyWhenThereIsOne) {
    SceneObject& part = makePart({0, 0.5f, 0});
    DropBounce::bounceIfAny(&part);
    DropBounce::bounceIfAny(nullptr);
    EXPECT_FALSE(fb::tw::isTweening(part));
    fine(60);
    EXPECT_EQ(part.localPosition(), Vec3(0, 0.5f, 0)) << "no bounce in the scene: nothing";

    auto& b = e().createObject("bounce").addComponent<DropBounce>();
    EXPECT_FALSE(DropBounce::instance) << "set before its first frame, not at creation";
    fine(1);
    EXPECT_EQ(DropBounce::instance.get(), &b);
    DropBounce::bounceIfAny(&part);
    DropBounce::bounceIfAny(nullptr);
    fine(60);
    EXPECT_EQ(part.localPosition(), Vec3(0.0f));

    // A part that goes mid-bounce takes its bounce with it.
    SceneObject& gone = makePart({0, 0.5f, 0});
    DropBounce::bounceIfAny(&gone);
    fine(10);
    e().destroy(&gone);
    fine(60);
    EXPECT_EQ(e().tweens().activeCount(), 0u);

    e().destroy(&b.object());
    fine(1);
    EXPECT_FALSE(DropBounce::instance);
}

}  // namespace
