#pragma once
// The frame's pointer and touch state.
//
// `beginFrame` (step 1 of the frame) polls the live source (the window backend's) and then the
// script, if one is in use, and applies their events in order. Everything read here holds for the
// whole frame.
//
// Edges are never lost and never merged: if a finger's press and release (or release and a new
// press) arrive within one frame, the frame stops applying events at the second edge and the rest
// wait for the next frame. So a quick click gives `pointerDown` on one frame and `pointerUp` on the
// next, and every down is followed by exactly one up.
//
// The primary pointer is the finger that went down while no finger was down (the mouse, or the
// first touch); it stays primary until it lifts, and only then can another press become primary.
// A cancelled primary finger ends the press like a release.
//
// With `multiTouchEnabled` off, only one finger is tracked: a finger that comes down while another
// is down is ignored until it lifts, and switching it off drops every finger but the primary one.
//
// With `adsTakePresses` on, every new press is first offered to the ad service
// (`AdService::takesPress`): one that a full-screen ad takes is ignored in the same way, so the
// game (its UI, its colliders and whatever reads this state) hears nothing of it, its moves or its
// release, whichever source it came from.

#include <functional>
#include <memory>
#include <span>
#include <vector>

#include "platform/core/math.h"
#include "platform/input/input_source.h"
#include "platform/input/scripted_input.h"

namespace fb {

class Engine;

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = -1;
    Vec2 position{0, 0};
    Vec2 deltaPosition{0, 0};  // since the previous frame; zero on the frame it began
    TouchPhase phase = TouchPhase::Canceled;
};

class Input {
  public:
    explicit Input(Engine& engine);
    ~Input();
    Input(const Input&) = delete;
    Input& operator=(const Input&) = delete;

    // Step 1 of the frame.
    void beginFrame();

    // --- the primary pointer
    // It went down in this frame (`pointerHeld` is true as well).
    bool pointerDown() const { return down_; }
    // It is down now.
    bool pointerHeld() const { return held_; }
    // It was released in this frame (`pointerHeld` is false).
    bool pointerUp() const { return up_; }
    // Screen pixels, origin at the lower left. Kept after a release; the mouse moves it while no
    // button is down.
    Vec2 pointerPosition() const { return position_; }
    // Where the primary pointer went down: the press point even when it moved again before the
    // frame read it (a press and a move in one frame). What a press lands on is decided here.
    Vec2 pointerPressPosition() const { return pressPosition_; }
    // Movement of `pointerPosition` since the previous frame.
    Vec2 pointerDelta() const { return position_ - framePosition_; }

    // --- touches: every tracked finger, in the order they went down; a finger stays listed on the
    // frame it ended.
    int touchCount() const { return int(fingers_.size()); }
    // Touch `index`; out of range gives a touch with finger id -1.
    Touch touch(int index) const;

    bool multiTouchEnabled = true;
    // Presses go to the ad service first (see the class comment), from every source: a scripted
    // player meets a placeholder ad exactly as a finger does, drawn or not.
    bool adsTakePresses = true;

    // --- sources
    LiveInput& live() { return live_; }
    // The script polled after the live source, made on first use with the game-time clock.
    ScriptedInput& script();
    // Starts a fresh script on the given clock, replacing any earlier one.
    ScriptedInput& useScript(ScriptedInput::Clock clock);
    // Events waiting for a later frame (see the class comment).
    size_t carriedEvents() const { return carried_.size(); }
    // Called in every `beginFrame` with the frame's time and the events its sources handed over
    // (live first, then the script; events carried from an earlier frame are not repeated), before
    // any of them is applied. A session recorder keeps them; fed back through a script on the frame
    // clock at the same frame numbers they replay the same frames.
    std::function<void(const Time& time, std::span<const InputEvent> polled)> onPolled;

  private:
    struct Finger {
        int id;
        Vec2 position;
        Vec2 frameStart;
        bool began = false;
        bool ended = false;
        bool canceled = false;
    };
    // False when the event must wait for the next frame.
    bool apply(InputEvent e);
    Finger* findFinger(int id);
    bool isIgnored(int id) const;
    void forgetIgnored(int id);

    Engine& engine_;
    LiveInput live_;
    std::unique_ptr<ScriptedInput> script_;
    std::vector<InputEvent> incoming_;
    std::vector<InputEvent> carried_;

    std::vector<Finger> fingers_;
    std::vector<int> ignored_;
    int primary_ = -1;
    bool down_ = false;
    bool held_ = false;
    bool up_ = false;
    Vec2 pressPosition_{0, 0};
    Vec2 position_{0, 0};
    Vec2 framePosition_{0, 0};
    bool warnedNonFinite_ = false;
};

}  // namespace fb
