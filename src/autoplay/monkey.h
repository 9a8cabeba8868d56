#pragma once
// The monkey: a seeded stream of random pointer events (taps, presses held long, drags, swipes,
// stray releases and cancels, losing and regaining the focus) fed to the game through the same
// scripted input as the built-in player, to find what no planned step reaches.
//
// A run goes through visits, one after another: the title screen, a workshop level of each job in
// the job cycle and the disassembly scene, then round again. A visit starts by asking for its scene
// (the requested job for a workshop level, as the command line's --job does) and lasts a share of
// the events; inside it a quarter of the gestures start on a visible button (Play, Next, the
// settings, the panels' buttons) and another share on a collider, so that the random presses get
// past the title and into the levels' own parts instead of hitting empty table.
//
// The monkey decides nothing about failure: the program that runs it watches the log and asks
// `eventsHandedOver()` which event the fault came with. The generator is the monkey's own, seeded
// with `seed`, so a seed replays the same events in the same frames.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/random.h"

namespace fb {
class ScriptedInput;
}

namespace fixbench {

class Monkey : public fb::Component {
  public:
    // Set before the monkey's first frame.
    uint64_t totalEvents = 1000;
    uint64_t seed = 1;
    // Events of one visit; 0 spreads `totalEvents` over one round of visits (at least 200 each and
    // at most 4,000, so that a long run goes round many times).
    uint64_t eventsPerVisit = 0;
    // Called once, on the frame the last event has been handed over and its gesture has played out.
    std::function<void()> onFinished;

    // Pointer events and focus changes scheduled so far, and how many of them the game has been
    // given (the number of the event a fault came with).
    uint64_t eventsScheduled() const { return scheduled_; }
    uint64_t eventsHandedOver() const;
    bool finished() const { return finished_; }
    // Levels that have started while the monkey played (a workshop level with its phone, or a guided
    // disassembly level), and the jobs among them ("disassembly" for the guided levels), in the order
    // first met.
    int levelsReached() const { return levels_; }
    const std::vector<std::string>& jobsReached() const { return jobs_; }

    // The visits, in order: "title", the five jobs, "disassembly".
    static constexpr int kVisitCount = 7;
    static const char* visitName(int visit);

    void awake() override;
    void start() override;
    void update() override;

  private:
    fb::ScriptedInput& script();
    void startVisit();
    void noteLevel();
    void playGesture();
    // Where a gesture starts: on a button, on a collider or anywhere on the screen.
    fb::Vec2 pickStart();
    fb::Vec2 anywhere();
    fb::Vec2 clampToScreen(fb::Vec2 p) const;
    // Each of these schedules one event at `at` unless the budget is spent; false once it is.
    bool press(double at, fb::Vec2 p);
    bool move(double at, fb::Vec2 p);
    bool release(double at, fb::Vec2 p);
    bool spend();

    fb::Random random_;
    uint64_t scheduled_ = 0;
    uint64_t visitEnd_ = 0;
    int visit_ = -1;
    double busyUntil_ = 0;
    bool backgrounded_ = false;
    bool finished_ = false;
    uint64_t levelScene_ = ~uint64_t(0);  // scene load whose level was counted
    int levels_ = 0;
    std::vector<std::string> jobs_;
};

}  // namespace fixbench
