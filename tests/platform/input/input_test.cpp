// The frame's pointer and touch state from scripted and live events.

#include "platform/input/input.h"

#include <cmath>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "support/engine_fixture.h"
#include "support/log_watch.h"

namespace {

using fb::Vec2;
using fbtest::EngineTest;

class PointerState : public EngineTest {
  protected:
    // Asks the engine on each call instead of keeping a reference, because the scripted gestures
    // test replaces the engine for each case.
    fb::Input& in() { return e().input(); }
    // One letter per frame: D down (and held), H held, U up, . nothing.
    std::string edges(int frameCount) {
        std::string out;
        for (int i = 0; i < frameCount; ++i) {
            frames(1);
            char c = '.';
            // Down is tested before held because both are true on the frame of a press; the other
            // order would write H and hide the D.
            if (in().pointerDown()) {
                c = 'D';
                EXPECT_TRUE(in().pointerHeld());
            } else if (in().pointerUp()) {
                // On the frame of the release the pointer already counts as not held.
                c = 'U';
                EXPECT_FALSE(in().pointerHeld());
            } else if (in().pointerHeld()) {
                c = 'H';
            }
            out += c;
        }
        return out;
    }
};

TEST_F(PointerState, ScriptedGesturesGiveOneDownAndOneUpEach) {
    struct Case {
        const char* name;
        void (*script)(fb::ScriptedInput&);
        const char* expected;
    };
    // Frame k (from 1) reads game time k/60; an event is due from the first frame at or after it.
    const Case cases[] = {
        {"tap without hold",
         [](fb::ScriptedInput& s) {
             // Press and release are both due on frame 2, but a frame shows one edge at most, so
             // the release waits for frame 3.
             s.tap(2.0 / 60, {10, 10});
         },
         ".DU..."},
        {"tap held three frames",
         [](fb::ScriptedInput& s) {
             // The release is due at 2/60 + 3/60, which is frame 5, leaving frames 3 and 4 as H.
             s.tap(2.0 / 60, {10, 10}, 3.0 / 60);
         },
         ".DHHU."},
        {"two taps within one frame",
         [](fb::ScriptedInput& s) {
             // Four edges are due at once and are spread over frames 2 to 5, one each, in the
             // order they were scheduled.
             s.tap(2.0 / 60, {10, 10});
             s.tap(2.0 / 60, {20, 20});
         },
         ".DUDU."},
        {"drag",
         [](fb::ScriptedInput& s) {
             // Pressed on frame 1 and released on frame 4, at 1/60 + 3/60; the last move shares
             // the frame of the release.
             s.drag(1.0 / 60, {0, 0}, {100, 0}, 3.0 / 60, 3);
         },
         "DHHU.."},
        {"release with nothing pressed",
         [](fb::ScriptedInput& s) {
             // A release without a press before it gives no edge at all.
             s.release(1.0 / 60, {5, 5});
         },
         "......"},
        {"press without release stays held",
         [](fb::ScriptedInput& s) {
             s.press(3.0 / 60, {5, 5});
         },
         "..DHHH"},
    };
    for (const Case& c : cases) {
        engine.reset();  // the old engine must go before the new one becomes current
        engine = std::make_unique<fb::Engine>();
        // The script is filled before the first frame of a fresh engine, so the letters of
        // expected line up with frames 1 to 6.
        c.script(in().script());
        EXPECT_EQ(edges(6), c.expected) << c.name;
    }
}

TEST_F(PointerState, FrameClockAndPositionsAfterReleaseAndHover) {
    // With the frame clock, event times are frame numbers instead of seconds: press(3, ...) shows
    // on the third frame.
    fb::ScriptedInput& s = in().useScript(fb::ScriptedInput::Clock::Frame);
    s.press(3, {100, 200});
    s.move(4, {150, 250});
    s.release(5, {160, 260});
    s.move(7, {400, 500});  // a hovering mouse
    EXPECT_EQ(edges(2), "..");
    EXPECT_EQ(edges(1), "D");
    EXPECT_EQ(in().pointerPosition(), Vec2(100, 200));
    EXPECT_EQ(edges(1), "H");
    // The delta is measured from the previous frame's position: (150, 250) - (100, 200).
    EXPECT_EQ(in().pointerDelta(), Vec2(50, 50));
    EXPECT_EQ(edges(1), "U");
    EXPECT_EQ(in().pointerPosition(), Vec2(160, 260));
    EXPECT_EQ(edges(1), ".");
    EXPECT_EQ(in().pointerPosition(), Vec2(160, 260)) << "kept after the release";
    EXPECT_EQ(edges(1), ".");
    // Frame 7 moves the pointer with nothing pressed, so the position changes while the edges stay
    // empty.
    EXPECT_EQ(in().pointerPosition(), Vec2(400, 500));
}

TEST_F(PointerState, EventsScheduledRelativeToNowDuringTheGameArriveInTimeOrderAndNoneIsLost) {
    // A player that reacts in update: on frame 3 it schedules a tap "now" and one already past.
    struct Player : fb::Component {
        int frame = 0;
        void update() override {
            fb::ScriptedInput& s = engine().input().script();
            if (++frame == 3) {
                // Frame 3 has read its input before update runs, so both taps first show on frame
                // 4. They are ordered by time, not by call: the tap at now - 5 takes frames 4 and
                // 5, the tap at now takes frames 6 and 7.
                s.tap(s.now(), {1, 1});
                s.tap(s.now() - 5, {2, 2});
            }
        }
    };
    e().createObject("player").addComponent<Player>();
    EXPECT_EQ(edges(3), "...");
    EXPECT_EQ(edges(1), "D");
    EXPECT_EQ(in().pointerPosition(), Vec2(2, 2)) << "the earlier tap first";
    EXPECT_EQ(edges(1), "U");
    EXPECT_EQ(edges(1), "D");
    EXPECT_EQ(in().pointerPosition(), Vec2(1, 1));
    EXPECT_EQ(edges(2), "U.");
    EXPECT_TRUE(in().script().idle());
}

TEST_F(PointerState, DragHelperSpreadsItsMovesEvenly) {
    fb::ScriptedInput& s = in().useScript(fb::ScriptedInput::Clock::Frame);
    // Three moves over three frames, so each adds a third of the way, (30, 10). The returned time
    // is that of the release, 1 + 3 = 4.
    double end = s.drag(1, {0, 0}, {90, 30}, 3, 3);
    EXPECT_EQ(end, 4);
    std::vector<Vec2> seen;
    for (int i = 0; i < 5; ++i) {
        frames(1);
        seen.push_back(in().pointerPosition());
    }
    // Frame 1 shows the press, frames 2 to 4 the moves. The release falls on frame 4 at the end
    // point, and frame 5 keeps that position.
    EXPECT_EQ(seen, (std::vector<Vec2>{{0, 0}, {30, 10}, {60, 20}, {90, 30}, {90, 30}}));
    EXPECT_TRUE(s.idle());
}

TEST_F(PointerState, NonFinitePositionsKeepTheLastOneAndLoseNoEdge) {
    // The bad positions below log a warning, which the watcher would turn into a failure without
    // this expectation.
    fbtest::ExpectLog expected("non-finite pointer position");
    fb::ScriptedInput& s = in().script();
    s.press(1.0 / 60, {10, 20});
    s.move(2.0 / 60, {std::nanf(""), 5});
    // The position is discarded but the release still counts; losing it would leave the pointer
    // held.
    s.release(3.0 / 60, {INFINITY, 0});
    EXPECT_EQ(edges(3), "DHU");
    EXPECT_EQ(in().pointerPosition(), Vec2(10, 20));
}

class Touches : public EngineTest {
  protected:
    fb::Input& in() { return e().input(); }
    // Writes each touch as finger number and phase letter, such as "1M 2B ". The phase's numeric
    // value indexes the letters, so their order must follow the enum: began, moved, stationary,
    // ended, cancelled.
    std::string phases() {
        std::string out;
        for (int i = 0; i < in().touchCount(); ++i) {
            fb::Touch t = in().touch(i);
            static const char* names = "BMSEC";
            out += std::to_string(t.fingerId) + names[int(t.phase)] + " ";
        }
        return out;
    }
};

TEST_F(Touches, PhasesDeltasAndThePrimaryFingerWithMultiTouch) {
    fb::LiveInput& live = in().live();
    // 1001 is the id the event source gives; the game sees small finger numbers instead, starting
    // at 1 for touches.
    live.touchBegin(1001, {10, 10});
    frames(1);
    EXPECT_EQ(phases(), "1B ");
    EXPECT_TRUE(in().pointerDown());

    live.touchBegin(2002, {50, 50});
    live.touchMove(1001, {12, 15});
    frames(1);
    EXPECT_EQ(phases(), "1M 2B ");
    // (12, 15) - (10, 10) for the moved finger; one that has just begun has no earlier position
    // and reports zero.
    EXPECT_EQ(in().touch(0).deltaPosition, Vec2(2, 5));
    EXPECT_EQ(in().touch(1).deltaPosition, Vec2(0, 0));
    EXPECT_EQ(in().pointerPosition(), Vec2(12, 15)) << "the first finger is the pointer";

    live.touchMove(2002, {60, 50});
    frames(1);
    // A finger that is down but had no event this frame is listed as stationary.
    EXPECT_EQ(phases(), "1S 2M ");
    EXPECT_EQ(in().pointerPosition(), Vec2(12, 15)) << "the second finger does not move the pointer";

    live.touchEnd(2002, {60, 50});
    frames(1);
    EXPECT_EQ(phases(), "1S 2E ");
    EXPECT_FALSE(in().pointerUp()) << "lifting the second finger is not the pointer's release";

    live.touchCancel(1001);
    frames(1);
    EXPECT_EQ(phases(), "1C ");
    EXPECT_TRUE(in().pointerUp()) << "a cancelled primary finger ends the press";
    frames(1);
    // An ended or cancelled finger is listed for one frame and is gone on the next.
    EXPECT_EQ(in().touchCount(), 0);

    // Finger numbers are reused from the lowest free one.
    live.touchBegin(77, {0, 0});
    frames(1);
    EXPECT_EQ(in().touch(0).fingerId, 1);
    EXPECT_EQ(in().touch(5).fingerId, -1) << "out of range";
}

TEST_F(Touches, WithMultiTouchOffOnlyTheFirstFingerIsTracked) {
    in().multiTouchEnabled = false;
    fb::LiveInput& live = in().live();
    live.touchBegin(1, {10, 10});
    live.touchBegin(2, {50, 50});
    frames(1);
    EXPECT_EQ(phases(), "1B ");

    // The first finger lifts while the second stays: the second is still ignored, its moves and
    // its lift too.
    live.touchEnd(1, {10, 10});
    // Finger 2 was refused when it began, so the end of finger 1 must not promote it to pointer
    // halfway through its touch.
    live.touchMove(2, {55, 55});
    frames(1);
    EXPECT_EQ(phases(), "1E ");
    live.touchMove(2, {58, 55});
    frames(1);
    EXPECT_EQ(phases(), "");
    EXPECT_FALSE(in().pointerHeld());
    // This lift has to come before the new touch: tracking starts again once no finger is left
    // down, even within the same frame.
    live.touchEnd(2, {58, 55});
    live.touchBegin(3, {5, 5});
    frames(1);
    EXPECT_EQ(phases(), "1B ") << "a new finger after all lifted is tracked";
    EXPECT_TRUE(in().pointerDown());
}

TEST_F(Touches, SwitchingMultiTouchOffKeepsOnlyThePrimaryFinger) {
    fb::LiveInput& live = in().live();
    live.touchBegin(1, {10, 10});
    live.touchBegin(2, {50, 50});
    frames(1);
    EXPECT_EQ(in().touchCount(), 2);
    in().multiTouchEnabled = false;
    frames(1);
    // Finger 2 disappears without an ended phase, and its real lift below changes nothing.
    EXPECT_EQ(phases(), "1S ");
    live.touchEnd(2, {50, 50});
    frames(1);
    EXPECT_EQ(phases(), "1S ");
}

TEST_F(Touches, LiveClickBetweenTwoFramesIsSpreadOverTwo) {
    fb::LiveInput& live = in().live();
    // The first frame takes events up to the move to (12, 10) and stops at the release, because it
    // already has its down edge. That one event is carried to the next frame.
    live.pointerMove({5, 5});
    live.pointerPress({10, 10});
    live.pointerMove({12, 10});
    live.pointerRelease({14, 10});
    frames(1);
    EXPECT_TRUE(in().pointerDown());
    EXPECT_EQ(in().pointerPosition(), Vec2(12, 10));
    EXPECT_EQ(in().carriedEvents(), 1u);
    frames(1);
    EXPECT_TRUE(in().pointerUp());
    EXPECT_EQ(in().pointerPosition(), Vec2(14, 10));
    EXPECT_EQ(phases(), "0E ") << "the mouse is finger 0";
}

}  // namespace
