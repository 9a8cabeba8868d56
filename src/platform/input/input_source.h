#pragma once
// Where pointer and touch events come from. `Input::beginFrame` (step 1 of every frame) polls its
// sources and turns their events into the frame's pointer and touch state.
//
// Fingers: finger 0 is the mouse, or the one finger of a script; touch-screen fingers are 1 and
// up. A source hands over events in the order they happened; positions are screen pixels with the
// origin at the lower left.

#include <cstdint>
#include <utility>
#include <vector>

#include "platform/core/math.h"

namespace fb {

struct Time;

struct InputEvent {
    enum class Type { Press, Move, Release, Cancel };
    Type type = Type::Move;
    int finger = 0;
    Vec2 position{0, 0};
};

class InputSource {
  public:
    virtual ~InputSource() = default;
    // Appends the events due by `time` (the frame being begun) that were not handed over before.
    virtual void poll(const Time& time, std::vector<InputEvent>& out) = 0;
};

// The source the window backend feeds as its events arrive, at any moment between frames, on the
// main thread. Events queue until the next poll; nothing is dropped, so a press and a release
// within one frame still come out as a press and a release (see `Input` for how the two are spread
// over frames).
class LiveInput final : public InputSource {
  public:
    // The mouse (finger 0). Moves while no button is down still move the pointer.
    void pointerPress(Vec2 position) { push(InputEvent::Type::Press, 0, position); }
    void pointerMove(Vec2 position) { push(InputEvent::Type::Move, 0, position); }
    void pointerRelease(Vec2 position) { push(InputEvent::Type::Release, 0, position); }

    // Touch-screen fingers by the device's own id (any 64-bit value); each finger down is given the
    // lowest free finger number from 1 up until it lifts. Events of a device id that is not down
    // (a lost press) are ignored.
    void touchBegin(int64_t deviceFinger, Vec2 position);
    void touchMove(int64_t deviceFinger, Vec2 position);
    void touchEnd(int64_t deviceFinger, Vec2 position);
    void touchCancel(int64_t deviceFinger);

    size_t queued() const { return queue_.size(); }
    void poll(const Time& time, std::vector<InputEvent>& out) override;

  private:
    void push(InputEvent::Type type, int finger, Vec2 position) {
        queue_.push_back({type, finger, position});
    }
    int fingerOf(int64_t deviceFinger) const;

    std::vector<InputEvent> queue_;
    std::vector<std::pair<int64_t, int>> fingers_;  // device id -> finger number, while down
};

}  // namespace fb
