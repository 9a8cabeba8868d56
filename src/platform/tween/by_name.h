#pragma once
// The by-name face: tweens described by a table of arguments, whose update and completion calls
// name a component method.
//
//   tween::moveTo(hand, end, tween::Args{.time = 2.0f, .ease = Ease::Linear, .loop = tween::Loop::Loop});
//   tween::valueTo(*this, 1.0f, 0.0f,
//                  tween::Args{.time = 0.5f}
//                      .onUpdate(this, &TitleScreen::setAlpha, "setAlpha")
//                      .onComplete(this, &TitleScreen::fadedOut, "fadedOut"));
//
// Rules of this face (on top of those of the core, tween_manager.h):
// - Defaults: 1 s, out-expo, no delay, no loop, world space, game time.
// - Loops: `Loop::Loop` restarts for ever, `Loop::PingPong` goes back and forth for ever.
// - One motion of a kind per target: when a by-name move, rotate or scale tween starts (after its
//   delay), it kills the by-name tween of the same kind already running on that target (silently:
//   the old one's completion does not run). Of two waiting ones, the last to start wins.
// - Identical requests are dropped: asking for a move (rotation, scale) whose end, time, curve and
//   loop match a by-name tween of that kind still alive on the same target (running or waiting)
//   makes nothing and leaves that one undisturbed; the handle returned names the running one and
//   says `dropped()`. A hint that is asked for every frame so keeps its motion.
//   `hasIdentical` asks the same question without making anything.
// - Update and completion calls are bound to a component method with its name; the name shows in
//   logs (`TweenManager::describeActive`) and `stop(receiver, method)` cancels by method. A call
//   whose receiver has been destroyed is skipped.
// - `valueTo` calls its update method with the value on every step. An update method of a move,
//   rotate or scale tween that takes a float receives the eased progress (0 to 1).
// - Deactivating the target's object does not stop its tweens (the same on both faces).
// - By-name and fluent tweens never replace or stop each other; `stopByName` only stops this face's.

#include <type_traits>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/tween/ease.h"
#include "platform/tween/tween_manager.h"

namespace fb {

class SceneObject;

namespace tween {

enum class Loop : uint8_t { None, Loop, PingPong };

namespace detail {
int stopByMethod(Component& receiver, void (Component::*plain)(), void (Component::*withValue)(float));
}

struct Args {
    float time = 1.0f;
    float delay = 0.0f;
    Ease ease = Ease::OutExpo;
    Loop loop = Loop::None;
    // Local position / local rotation instead of world ones. For `rotateBy`: about the target's
    // own axes instead of the world's.
    bool isLocal = false;
    // Real time: keeps going with a time scale of 0.
    bool ignoreTimeScale = false;
    BoundCall complete{};  // set through onComplete
    BoundCall update{};    // set through onUpdate

    template <class T>
    Args& onComplete(T* receiver, void (T::*method)(), const char* name) {
        static_assert(std::is_base_of_v<Component, T>, "the receiver must be a component");
        complete =
            BoundCall{Ref<Component>(receiver), static_cast<void (Component::*)()>(method), nullptr, name};
        return *this;
    }
    template <class T>
    Args& onUpdate(T* receiver, void (T::*method)(float), const char* name) {
        static_assert(std::is_base_of_v<Component, T>, "the receiver must be a component");
        update = BoundCall{Ref<Component>(receiver), nullptr, static_cast<void (Component::*)(float)>(method),
                           name};
        return *this;
    }
    template <class T>
    Args& onUpdate(T* receiver, void (T::*method)(), const char* name) {
        static_assert(std::is_base_of_v<Component, T>, "the receiver must be a component");
        update =
            BoundCall{Ref<Component>(receiver), static_cast<void (Component::*)()>(method), nullptr, name};
        return *this;
    }
};
using MoveArgs = Args;
using RotateArgs = Args;
using ScaleArgs = Args;
using ValueArgs = Args;

// What a request made (or found running, when it was dropped as identical).
class Handle {
  public:
    Handle() = default;
    Handle(TweenId id, bool dropped) : id_(id), dropped_(dropped) {}
    bool isActive() const;
    // The request matched a running tween and made nothing.
    bool dropped() const { return dropped_; }
    void stop() const;
    TweenId id() const { return id_; }

  private:
    TweenId id_;
    bool dropped_ = false;
};

Handle moveTo(SceneObject& target, const Vec3& position, const Args& args = {});
// Moves by `amount` from where the target is when the tween starts.
Handle moveBy(SceneObject& target, const Vec3& amount, const Args& args = {});
// The short way round to the rotation given as Euler degrees (or a quaternion).
Handle rotateTo(SceneObject& target, const Vec3& eulerDegrees, const Args& args = {});
Handle rotateTo(SceneObject& target, const Quat& rotation, const Args& args = {});
// Adds Euler degrees, scaled by progress; 360 is a full turn.
Handle rotateBy(SceneObject& target, const Vec3& degrees, const Args& args = {});
Handle scaleTo(SceneObject& target, const Vec3& scale, const Args& args = {});
// Starts at `scale` and goes to the local scale the target has when the tween starts.
Handle scaleFrom(SceneObject& target, const Vec3& scale, const Args& args = {});
// From `from` to `to`, calling the update method with each value. The tween belongs to `owner`.
Handle valueTo(Component& owner, float from, float to, const Args& args);

// True when a `moveTo` with these arguments would be dropped as identical.
bool hasIdenticalMove(const SceneObject& target, const Vec3& position, const Args& args = {});

// Kills this face's tweens on `target` (of one kind, or all), silently.
int stopByName(Object& target, ByNameKind kind = ByNameKind::None);
// Kills this face's tweens whose update or completion call is `method` on `receiver`.
template <class T>
int stop(T& receiver, void (T::*method)()) {
    return detail::stopByMethod(receiver, static_cast<void (Component::*)()>(method), nullptr);
}
template <class T>
int stop(T& receiver, void (T::*method)(float)) {
    return detail::stopByMethod(receiver, nullptr, static_cast<void (Component::*)(float)>(method));
}
bool isTweening(const Object& target, ByNameKind kind = ByNameKind::None);
// Holds this face's tweens on `target` where they are, and lets them go on.
int pauseByName(Object& target, ByNameKind kind = ByNameKind::None);
int resumeByName(Object& target, ByNameKind kind = ByNameKind::None);

}  // namespace tween
}  // namespace fb
