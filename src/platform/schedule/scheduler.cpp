/*
 * Keeps two flat lists, delayed method calls and routines, and steps through them once per frame
 * phase. Components add to both lists through thin forwarders to the current engine's scheduler.
 * Stopping, cancelling or finishing marks an entry dead and counts it, and `compact` removes dead
 * entries at the end of a step. Entries therefore keep their index while a step runs, even when
 * the code it calls adds or cancels work.
 */
#include "platform/schedule/scheduler.h"

#include <algorithm>

#include "platform/core/engine.h"
#include "platform/core/time.h"

namespace fb {

namespace {
// Game time is a sum of float steps; a call due at exactly t must not slip a frame on rounding.
constexpr double kDueSlack = 1e-6;
}  // namespace

namespace detail {
void scheduleInvoke(Component* owner, Method method, float delay, float repeatRate, const char* name) {
    Engine::current().scheduler().invoke(owner, method, delay, repeatRate, name);
}
void cancelInvoke(Component* owner, Method method) {
    Engine::current().scheduler().cancel(owner, method);
}
void cancelAllInvokes(Component* owner) {
    Engine::current().scheduler().cancelAll(owner);
}
bool isInvoking(const Component* owner, Method method) {
    return Engine::current().scheduler().isInvoking(owner, method);
}
}  // namespace detail

RoutineId Component::startRoutine(Routine routine) {
    return Engine::current().scheduler().start(this, std::move(routine));
}
void Component::stopRoutine(RoutineId id) {
    Engine::current().scheduler().stop(id);
}
void Component::stopAllRoutines() {
    Engine::current().scheduler().stopAll(this);
}

Scheduler::~Scheduler() {
    clear();
}

// Destroys the frames at once instead of marking them, so it must not be called from inside a
// running routine: only a suspended frame may be destroyed.
void Scheduler::clear() {
    for (auto& t : tasks_)
        if (t.handle) t.handle.destroy();
    tasks_.clear();
    invokes_.clear();
    deadInvokes_ = deadTasks_ = 0;
}

void Scheduler::invoke(Component* owner, detail::Method method, float delay, float repeatRate,
                       const char* name) {
    // An inactive object is no obstacle here, unlike in `start`.
    if (!owner || owner->destroyed()) return;
    invokes_.push_back({Ref<Component>(owner), method, time_.time + double(std::max(0.0f, delay)), repeatRate,
                        name, time_.frameCount, false});
}

void Scheduler::cancel(Component* owner, detail::Method method) {
    for (auto& i : invokes_)
        if (!i.dead && i.owner == owner && i.method == method) {
            i.dead = true;
            ++deadInvokes_;
        }
}

void Scheduler::cancelAll(Component* owner) {
    for (auto& i : invokes_)
        if (!i.dead && i.owner == owner) {
            i.dead = true;
            ++deadInvokes_;
        }
}

bool Scheduler::isInvoking(const Component* owner, detail::Method method) const {
    for (auto& i : invokes_)
        if (!i.dead && i.owner.get() == owner && i.method == method) return true;
    return false;
}

size_t Scheduler::pendingInvokes() const {
    return invokes_.size() - deadInvokes_;
}

// Runs the routine at once up to its first wait, so it may already have finished when the id comes
// back. A refused routine gives 0, which no task has since ids count from 1.
RoutineId Scheduler::start(Component* owner, Routine routine) {
    if (!owner || owner->destroyed() || !owner->object().activeInHierarchy() || !routine.valid()) return 0;
    RoutineId id = nextId_++;
    tasks_.push_back({id, Ref<Component>(owner), routine.release(), 0, false});
    resume(tasks_.size() - 1);
    return id;
}

void Scheduler::stop(RoutineId id) {
    for (auto& t : tasks_)
        if (t.id == id && !t.dead) {
            // Only marked: the routine may be stopping itself, and its frame cannot be destroyed
            // while it executes.
            t.dead = true;
            ++deadTasks_;
        }
}

void Scheduler::stopAll(Component* owner) {
    for (auto& t : tasks_)
        if (!t.dead && t.owner == owner) {
            t.dead = true;
            ++deadTasks_;
        }
}

bool Scheduler::running(RoutineId id) const {
    for (auto& t : tasks_)
        if (t.id == id) return !t.dead;
    return false;
}

size_t Scheduler::runningRoutines() const {
    return tasks_.size() - deadTasks_;
}

void Scheduler::resume(size_t index) {
    Routine::Handle h = tasks_[index].handle;
    // Cleared first, so that the wait found after resuming is a new one and not the one just
    // served.
    h.promise().wait = WaitKind::None;
    h.resume();  // may start or stop routines: tasks_ can grow here, so index again afterwards
    if (tasks_[index].dead) return;
    auto& p = h.promise();
    if (p.wait == WaitKind::Done || h.done())
        finish(index);
    else if (p.wait == WaitKind::Child)
        adopt(index);
}

void Scheduler::adopt(size_t index) {
    auto& p = tasks_[index].handle.promise();
    // The handle moves out of the promise into a task of its own, through which `compact` or
    // `clear` destroys it.
    Routine::Handle child = std::exchange(p.pendingChild, {});
    if (!child) {
        p.wait = WaitKind::None;
        return;
    }
    RoutineId childId = nextId_++;
    p.child = childId;
    // The child shares its parent's owner, so both are dropped when that component is destroyed.
    tasks_.push_back({childId, tasks_[index].owner, child, tasks_[index].id, false});
    resume(tasks_.size() - 1);
}

void Scheduler::finish(size_t index) {
    Task& t = tasks_[index];
    // `resume` returns early for a routine stopped while it ran, so no task is counted dead twice.
    t.dead = true;
    ++deadTasks_;
    if (t.parent == 0) return;
    for (auto& other : tasks_)
        if (other.id == t.parent && !other.dead) {
            // The waiting parent resumes at the next routine step.
            other.handle.promise().wait = WaitKind::None;
            break;
        }
}

void Scheduler::runDue() {
    const double now = time_.time + kDueSlack;
    const double realNow = time_.unscaledTime + kDueSlack;

    size_t n = invokes_.size();
    for (size_t i = 0; i < n; ++i) {
        Invoke& inv = invokes_[i];
        if (inv.dead) continue;
        Component* owner = inv.owner.get();
        if (!owner || owner->destroyed()) {
            inv.dead = true;
            ++deadInvokes_;
            continue;
        }
        // A call with delay 0 made in frame 10 is already due, but the frame test holds it until
        // frame 11.
        if (now < inv.due || inv.madeInFrame >= time_.frameCount) continue;
        detail::Method m = inv.method;
        if (inv.repeat >= 0) {
            // Counts from the old due time, not from now, so the rhythm does not drift. Due at 2.0
            // with repeat 0.5 and now 3.2, it runs once and is due at 2.5, then catches up one
            // call per step. A rate of 0 still moves on by 1e-4.
            inv.due += std::max(double(inv.repeat), 1e-4);
        } else {
            // Marked before the call, so the method sees itself as no longer pending and can
            // schedule itself again.
            inv.dead = true;
            ++deadInvokes_;
        }
        (owner->*m)();  // may add invokes: `inv` must not be used after this
    }

    n = tasks_.size();
    for (size_t i = 0; i < n; ++i) {
        Task& t = tasks_[i];
        if (t.dead) continue;
        Component* owner = t.owner.get();
        if (!owner || owner->destroyed()) {
            t.dead = true;
            ++deadTasks_;
            continue;
        }
        auto& p = t.handle.promise();
        bool due = false;
        switch (p.wait) {
            case WaitKind::None:
                due = true;
                break;
            case WaitKind::GameTime:
                due = now >= p.wakeAt;
                break;
            case WaitKind::RealTime:
                due = realNow >= p.wakeAt;
                break;
            case WaitKind::NextFrame:
                due = time_.frameCount > p.frameAfter;
                break;
            // The other waits end elsewhere: `finish` wakes a parent waiting for its child, and
            // `runEndOfFrame` serves the end of the frame.
            default:
                break;
        }
        if (due) resume(i);
    }
    compact();
}

void Scheduler::runEndOfFrame() {
    size_t n = tasks_.size();
    for (size_t i = 0; i < n; ++i) {
        Task& t = tasks_[i];
        if (t.dead || t.handle.promise().wait != WaitKind::EndOfFrame) continue;
        Component* owner = t.owner.get();
        if (!owner || owner->destroyed()) {
            t.dead = true;
            ++deadTasks_;
            continue;
        }
        resume(i);
    }
    compact();
}

void Scheduler::compact() {
    // Erasing shifts entries, so it waits until over 32 are dead and they outnumber the live ones:
    // 40 dead of 70 are erased, 40 of 100 stay.
    if (deadInvokes_ > 32 && deadInvokes_ * 2 > invokes_.size()) {
        std::erase_if(invokes_, [](const Invoke& i) { return i.dead; });
        deadInvokes_ = 0;
    }
    // Dead routines go at every step, since each one still holds its frame.
    if (deadTasks_ > 0) {
        for (auto& t : tasks_)
            if (t.dead && t.handle) {
                t.handle.destroy();
                t.handle = {};
            }
        std::erase_if(tasks_, [](const Task& t) { return t.dead; });
        deadTasks_ = 0;
    }
}

}  // namespace fb
