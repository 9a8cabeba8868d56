// The stepped turn of a sprite and the two continuous spins.

#include "platform/core/engine.h"
#include "platform/render/render_model.h"
#include "platform/tween/fluent.h"
#include "support/engine_fixture.h"
#include "uifx/frame_spin.h"
#include "uifx/stepped_turn.h"
#include "uifx/yaw_spin.h"

namespace {

using fb::SceneObject;
using fb::Vec3;
using fixbench::FrameSpin;
using fixbench::SteppedTurn;
using fixbench::YawSpin;

class TurnAndSpin : public fbtest::EngineTest {
  protected:
    // Runs whole frames until t seconds after from. The small slack absorbs rounding in the summed
    // frame times, which could otherwise cost one frame too many.
    void runTo(double from, double t) {
        while (e().time().time < from + t - 1e-6) frames(1);
    }
    // Compares rotations and not angles, so 390 degrees matches an object that reports 30.
    bool turnedTo(const SceneObject& o, float z) {
        return fb::sameRotation(o.localRotation(), fb::quatFromEuler({0, 0, z}), 0.05f);
    }
};

TEST_F(TurnAndSpin, SteppedTurnShowsItsSpriteAfterASecondAndTurnsStepByStep) {
    SceneObject& o = e().createObject("loading wheel");
    // Kept inactive while it is put together, so the second of waiting counts from the
    // setActive(true) just before t0 is read.
    o.setActive(false);
    o.setLocalEulerAngles({0, 0, 30});
    auto& sprite = o.addComponent<fb::SpriteRenderer>();
    sprite.setEnabled(false);
    o.addComponent<SteppedTurn>().stepDegrees = 90;
    o.setActive(true);
    const double t0 = e().time().time;

    runTo(t0, 0.98);
    EXPECT_FALSE(sprite.enabled());
    EXPECT_TRUE(turnedTo(o, 30));
    runTo(t0, 1.0);
    EXPECT_TRUE(sprite.enabled());
    // The turn starts at 1.0 s. At 1.25 s half of the first step's time has gone, and the ease-out
    // has covered 0.75 of 90 degrees, which is 67.5 on top of the starting 30. By 2.0 s two steps
    // make 210, and by 3.0 s four make 390.
    struct Sample {
        double at;
        float z;
    };
    // Each step eases out over 0.5 s and the next one adds another 90 degrees.
    for (const Sample& s : {Sample{1.25, 30 + 67.5f}, Sample{1.5, 120}, Sample{2.0, 210}, Sample{3.0, 390}}) {
        SCOPED_TRACE(s.at);
        runTo(t0, s.at);
        EXPECT_TRUE(turnedTo(o, s.z)) << o.localEulerAngles().z;
    }

    // Hidden: the sprite goes and the turn stops where it is.
    runTo(t0, 3.25);
    // At 3.25 s the fifth step is half done, so this checks that a turn is held in the middle of a
    // step and not just between two.
    o.setActive(false);
    EXPECT_FALSE(sprite.enabled());
    const fb::Quat held = o.localRotation();
    seconds(2.0f);
    EXPECT_TRUE(fb::sameRotation(o.localRotation(), held));
    EXPECT_EQ(e().tweens().activeCount(), 0u);
}

// A start still due when the turn is hidden belongs to that showing: hidden within the second and
// shown again, one turn runs, a second after the new showing.
TEST_F(TurnAndSpin, SteppedTurnShownAgainWithinTheSecondRunsOneTurn) {
    SceneObject& o = e().createObject("loading wheel");
    auto& sprite = o.addComponent<fb::SpriteRenderer>();
    auto& turn = o.addComponent<SteppedTurn>();
    turn.stepDegrees = 45;
    const double t0 = e().time().time;
    runTo(t0, 0.5);
    // Half a second in, the start is still due. The run to 1.2 s then passes the moment at which
    // it would have come.
    turn.setEnabled(false);
    runTo(t0, 1.2);
    EXPECT_FALSE(sprite.enabled()) << "the old start did not come while it was off";
    EXPECT_TRUE(turnedTo(o, 0));
    turn.setEnabled(true);
    const double t1 = e().time().time;
    runTo(t1, 1.0);
    EXPECT_TRUE(sprite.enabled());
    runTo(t1, 2.5);
    // Counted from t1, the turn starts at 1.0 s and has made three steps of 45 degrees by 2.5 s.
    EXPECT_TRUE(turnedTo(o, 135)) << o.localEulerAngles().z;
    // A turn left over from the first showing would count as a second tween here.
    EXPECT_EQ(e().tweens().activeCount(), 1u);
}

TEST_F(TurnAndSpin, FrameSpinTurnsByItsDegreesEveryFrameWhateverTheFrameTime) {
    struct Case {
        Vec3 perFrame;
        Vec3 axis;
        float degrees;  // about the axis, per frame
    };
    for (const Case& k : {Case{{0, 2, 0}, {0, 1, 0}, 2}, Case{{-3, 0, 0}, {1, 0, 0}, -3},
                          Case{{0, 0, 5}, {0, 0, 1}, 5}, Case{{0, 0, 0}, {0, 1, 0}, 0}}) {
        SCOPED_TRACE(k.degrees);
        SceneObject& o = e().createObject("spinner");
        o.setPosition({1, 2, 3});
        o.setEulerAngles({0, 0, 30});
        const fb::Quat start = o.rotation();
        o.addComponent<FrameSpin>().degreesPerFrame = k.perFrame;
        // Twenty frames of two very different lengths: a spin scaled by time would miss the
        // expected angle, while 2 degrees per frame gives 40 in all.
        e().runFrames(10, 1.0f / 60.0f);
        e().runFrames(10, 1.0f / 15.0f);
        // The turn is multiplied on the right of the start rotation, so it goes about the object's
        // own axis, which the 30 degree tilt sets apart from the world's for the x and y cases.
        EXPECT_TRUE(fb::sameRotation(o.rotation(), start * fb::angleAxis(20 * k.degrees, k.axis), 0.05f));
        EXPECT_EQ(o.position(), Vec3(1, 2, 3));
        if (k.degrees == 0) {
            // Compared exactly, without the tolerance used above, so even rounding from a needless
            // multiplication would show.
            EXPECT_EQ(o.rotation(), start) << "a zero spin does nothing at all";
        }
        e().destroy(&o);
        frames(1);
    }
}

TEST_F(TurnAndSpin, YawSpinTurnsAboutTheWorldVerticalFromItsStartingWorldRotation) {
    SceneObject& stand = e().createObject("stand");
    // The tilted parent makes local and world rotation differ, so a spin that worked in local
    // space would fail the checks below.
    stand.setEulerAngles({0, 0, 40});
    SceneObject& o = e().createObject("trophy", &stand);
    o.setEulerAngles({20, 30, 0});
    auto& spin = o.addComponent<YawSpin>();
    spin.angles = {1, 2, 3};  // replaced by the object's own before the first frame
    frames(1);
    EXPECT_NEAR(spin.angles.x, 20, 1e-3f);
    // The yaw grows by 100 degrees a second from the object's own 30, and one frame adds 100 times
    // the frame time.
    EXPECT_NEAR(spin.angles.y, 30 + 100 * kStep, 1e-3f);
    frames(59);
    EXPECT_TRUE(fb::sameRotation(o.rotation(), fb::quatFromEuler({20, 130, 0}), 0.05f));
    // Ten frames of 0.05 s are half a second and add 50 degrees, from 130 to 180: this spin
    // follows time and not the number of frames.
    e().runFrames(10, 0.05f);
    EXPECT_TRUE(fb::sameRotation(o.rotation(), fb::quatFromEuler({20, 180, 0}), 0.05f));
}

}  // namespace
