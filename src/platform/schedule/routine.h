#pragma once
// Timed routines as C++20 coroutines.
//
//   fb::Routine Blink::flash() {
//       co_await fb::WaitSeconds{0.5f};      // game (scaled) time
//       co_await fb::WaitRealtime{1.0f};     // real time, not affected by the time scale
//       co_await fb::NextFrame{};            // resume in the next frame's routine step
//       co_await fb::EndOfFrame{};           // resume after this frame's drawing
//       co_await other();                    // run another routine to its end first
//   }
//   startRoutine(flash());
//
// A routine belongs to the component that started it and stops (its frame is destroyed, nothing
// after the pending wait runs) when that component's object is deactivated or the component is
// destroyed. Routines never throw; exceptions are not used by the game.

#include <coroutine>
#include <cstdint>
#include <utility>

namespace fb {

class Component;

struct WaitSeconds {
    float seconds;
};
struct WaitRealtime {
    float seconds;
};
struct NextFrame {};
struct EndOfFrame {};

using RoutineId = uint64_t;

enum class WaitKind : uint8_t { None, GameTime, RealTime, NextFrame, EndOfFrame, Child, Done };

class Routine {
  public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    struct promise_type {
        WaitKind wait = WaitKind::None;
        double wakeAt = 0;        // for GameTime / RealTime waits
        uint64_t frameAfter = 0;  // NextFrame waits resume in a frame later than this one
        RoutineId child = 0;      // for Child waits
        Handle pendingChild;      // child coroutine handed over to the scheduler on suspension

        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept {
            wait = WaitKind::Done;
            return {};
        }
        void return_void() {}
        void unhandled_exception() noexcept;

        std::suspend_always await_transform(WaitSeconds w);
        std::suspend_always await_transform(WaitRealtime w);
        std::suspend_always await_transform(NextFrame);
        std::suspend_always await_transform(EndOfFrame);
        std::suspend_always await_transform(Routine&& child);
    };

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            if (handle_) handle_.destroy();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() {
        if (handle_) handle_.destroy();
    }

    // Hands the coroutine frame over (to the scheduler).
    Handle release() { return std::exchange(handle_, {}); }
    bool valid() const { return bool(handle_); }

  private:
    Handle handle_;
};

}  // namespace fb
