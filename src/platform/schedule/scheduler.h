#pragma once
// Delayed calls and timed routines.
//
// Delayed calls name a method of their component; they run in step 5 of the first frame whose game
// time has reached their due time, keep running while the component is disabled, and die with it.
// Routines belong to a component; they stop when its object is deactivated or it is destroyed.
// Both use game (scaled) time, except routines waiting with `WaitRealtime`.
//
// Everything added while the scheduler runs a step waits for the next step; the per-frame work
// reuses its vectors and does not allocate once the scene runs.

#include <cstdint>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/schedule/routine.h"

namespace fb {

struct Time;

class Scheduler {
  public:
    // Starts with room for a busy scene's delayed calls and routines (dead entries are compacted
    // only in bulk), so that calls made during play reuse storage.
    explicit Scheduler(const Time& time) : time_(time) {
        invokes_.reserve(256);
        tasks_.reserve(64);
    }
    ~Scheduler();

    void invoke(Component* owner, detail::Method method, float delay, float repeatRate, const char* name);
    void cancel(Component* owner, detail::Method method);
    void cancelAll(Component* owner);
    bool isInvoking(const Component* owner, detail::Method method) const;
    size_t pendingInvokes() const;

    RoutineId start(Component* owner, Routine routine);
    void stop(RoutineId id);
    void stopAll(Component* owner);
    bool running(RoutineId id) const;
    size_t runningRoutines() const;

    // Step 5: delayed calls and routines that are due.
    void runDue();
    // Step 6, after drawing: routines waiting for the end of the frame.
    void runEndOfFrame();
    // Drops everything (engine shutdown).
    void clear();

  private:
    struct Invoke {
        Ref<Component> owner;
        detail::Method method;
        double due;
        float repeat;  // < 0: once
        const char* name;
        uint64_t madeInFrame;  // a call made during a frame first runs in the next one
        bool dead;
    };
    struct Task {
        RoutineId id;
        Ref<Component> owner;
        Routine::Handle handle;
        RoutineId parent;  // a routine waiting for this one, 0 if none
        bool dead;
    };

    // Resumes one routine and files what it waits for next. Returns false when it has finished.
    void resume(size_t index);
    void adopt(size_t index);
    void finish(size_t index);
    void compact();

    const Time& time_;
    std::vector<Invoke> invokes_;
    std::vector<Task> tasks_;
    RoutineId nextId_ = 1;
    bool running_ = false;
    size_t deadInvokes_ = 0;
    size_t deadTasks_ = 0;
};

}  // namespace fb
