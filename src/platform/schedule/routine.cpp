/*
 * Turns each `co_await` into a record in the promise: the kind of wait and, where needed, the
 * time, frame or child it depends on. Each overload returns `suspend_always`, so the coroutine
 * stops there until its handle is resumed.
 */
#include "platform/schedule/routine.h"

#include <cstdlib>

#include "platform/core/engine.h"
#include "platform/core/log.h"

namespace fb {

void Routine::promise_type::unhandled_exception() noexcept {
    // The game does not use exceptions; one escaping a routine is a programming error.
    logError("an exception escaped a timed routine");
    std::abort();
}

std::suspend_always Routine::promise_type::await_transform(WaitSeconds w) {
    wait = WaitKind::GameTime;
    wakeAt = Engine::current().time().time + double(w.seconds);
    return {};
}

std::suspend_always Routine::promise_type::await_transform(WaitRealtime w) {
    wait = WaitKind::RealTime;
    wakeAt = Engine::current().time().unscaledTime + double(w.seconds);
    return {};
}

std::suspend_always Routine::promise_type::await_transform(NextFrame) {
    wait = WaitKind::NextFrame;
    frameAfter = Engine::current().time().frameCount;
    return {};
}

std::suspend_always Routine::promise_type::await_transform(EndOfFrame) {
    wait = WaitKind::EndOfFrame;
    return {};
}

std::suspend_always Routine::promise_type::await_transform(Routine&& child) {
    wait = WaitKind::Child;
    // Releasing empties `child`, so its destructor does not destroy the frame that `pendingChild`
    // now refers to.
    pendingChild = child.release();
    return {};
}

}  // namespace fb
