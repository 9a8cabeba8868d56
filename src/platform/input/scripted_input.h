#pragma once
// Timed input for tests and for the built-in autoplayer: a list of presses, moves and releases,
// each due at a time on the script's clock (game seconds, real seconds, or frame numbers).
//
// An event is handed over by the first poll whose clock reading has reached its time, in time
// order (events with equal times in the order they were added). Events added for a time already
// past are handed over at the next poll, after anything already handed over, so a player that
// schedules relative to `now()` while the game runs never loses or reorders a step.
//
// Helpers build the usual gestures and return the time of their last event, to chain gestures:
//   double t = script.tap(script.later(0.2), button);
//   script.drag(t + 0.5, from, to, 0.4, 12);

#include <cstdint>
#include <vector>

#include "platform/core/math.h"
#include "platform/input/input_source.h"

namespace fb {

class ScriptedInput final : public InputSource {
  public:
    enum class Clock { GameTime, RealTime, Frame };

    // The list starts with room for the built-in player's longest run of scheduled gestures (a rub
    // is a press, a few hundred moves and a release), so that scheduling allocates nothing while
    // the game runs; handed-over events free their slots for later ones.
    explicit ScriptedInput(Clock clock = Clock::GameTime) : clock_(clock) { events_.reserve(kReserved); }
    Clock clock() const { return clock_; }

    // The clock reading at the last poll (the current frame while the game runs; 0 before the
    // first poll).
    double now() const { return now_; }
    // `delay` after now (negative delays count as 0).
    double later(double delay) const { return now_ + (delay > 0 ? delay : 0); }

    void press(double at, Vec2 position, int finger = 0);
    void move(double at, Vec2 position, int finger = 0);
    void release(double at, Vec2 position, int finger = 0);
    void cancel(double at, int finger = 0);

    // Press and release at one point, `hold` apart. Returns the release time.
    double tap(double at, Vec2 position, double hold = 0, int finger = 0);
    // Press at `from`, `moves` evenly spaced moves reaching `to` after `duration`, release at `to`
    // together with the last move. Returns the release time.
    double drag(double at, Vec2 from, Vec2 to, double duration, int moves, int finger = 0);
    // A quick drag by `delta` from `from`.
    double swipe(double at, Vec2 from, Vec2 delta, double duration, int moves = 6, int finger = 0) {
        return drag(at, from, from + delta, duration, moves, finger);
    }

    // Nothing left to hand over.
    bool idle() const { return events_.empty(); }
    size_t pending() const { return events_.size(); }
    // The time of the last event not yet handed over (or `now()` when idle).
    double endTime() const;
    void clear() { events_.clear(); }

    void poll(const Time& time, std::vector<InputEvent>& out) override;

  private:
    struct Timed {
        double at;
        uint64_t order;
        InputEvent event;
    };
    void add(double at, InputEvent event);

    static constexpr size_t kReserved = 1024;

    Clock clock_;
    double now_ = 0;
    uint64_t nextOrder_ = 0;
    std::vector<Timed> events_;  // sorted by (at, order)
};

}  // namespace fb
