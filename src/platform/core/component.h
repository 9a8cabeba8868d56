#pragma once
// Components: the behaviours attached to scene objects.
//
// Callback order (the engine's frame function in engine.cpp pins the frame as a whole):
// - `awake` ("created") runs once, when the owning object first becomes active in the hierarchy:
//   inside `addComponent` for an object that is already active, inside `setActive(true)`, inside
//   `instantiate` before it returns, and when a loaded scene goes live.
// - `onEnable` runs right after `awake` and every later time the component becomes active and
//   enabled; `onDisable` whenever it stops being so (own flag, an ancestor deactivated, destroy).
// - `start` runs once, just before the component's first per-frame call (step 4 of the frame after
//   it was enabled), and only while it is active and enabled.
// - `update` / `lateUpdate` / `fixedUpdate` run while active and enabled. The engine only keeps a
//   component in a per-frame list when its class overrides the callback (detected at
//   `addComponent<T>` time), so a component without `update` costs nothing per frame.
// - Pointer callbacks reach the components of the object whose collider was hit at the press;
//   `onPointerDrag` runs every frame while the pointer is held and `onPointerUp` at the release,
//   both on the same object, wherever the pointer is by then.
// - `onTriggerEnter` reaches the components of both objects on the physics step in which a collider
//   starts to overlap a trigger.
// - `onDestroy` runs at the end of the frame in which the component or its object was destroyed,
//   after `onDisable`, and only for components that had their `awake`.

#include <cstdint>
#include <string>
#include <type_traits>

#include "platform/core/ref.h"
#include "platform/schedule/routine.h"

namespace fb {

class SceneObject;
class Collider;
class Engine;

namespace detail {
using Method = void (Component::*)();
void scheduleInvoke(Component* owner, Method method, float delay, float repeatRate, const char* name);
void cancelInvoke(Component* owner, Method method);
void cancelAllInvokes(Component* owner);
bool isInvoking(const Component* owner, Method method);
}  // namespace detail

enum ComponentFlags : uint16_t {
    kHasUpdate = 1 << 0,
    kHasLateUpdate = 1 << 1,
    kHasFixedUpdate = 1 << 2,
};

class Component : public Object {
  public:
    Component() = default;
    ~Component() override = default;

    // The owning object. It outlives its components.
    SceneObject& object() const { return *owner_; }
    Engine& engine() const;

    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);
    // Enabled, not destroyed, and its object active in the hierarchy.
    bool isActiveAndEnabled() const { return live_; }
    // Destroy was requested for the component or its object; it gets no more callbacks.
    bool destroyed() const { return dead_; }

    // Callbacks. Override what the behaviour needs; keep overrides public.
    virtual void awake() {}
    virtual void onEnable() {}
    virtual void start() {}
    virtual void update() {}
    virtual void lateUpdate() {}
    virtual void fixedUpdate() {}
    virtual void onDisable() {}
    virtual void onDestroy() {}
    virtual void onPointerDown() {}
    virtual void onPointerDrag() {}
    virtual void onPointerUp() {}
    virtual void onTriggerEnter(Collider& other) { (void)other; }

    // Delayed calls of one of this component's own methods. They keep running while the component
    // is disabled and die with it. The name is kept for logs only.
    template <class T>
    void invoke(void (T::*method)(), float delay, const char* name = "") {
        static_assert(std::is_base_of_v<Component, T>);
        detail::scheduleInvoke(this, static_cast<detail::Method>(method), delay, -1.0f, name);
    }
    template <class T>
    void invokeRepeating(void (T::*method)(), float delay, float rate, const char* name = "") {
        detail::scheduleInvoke(this, static_cast<detail::Method>(method), delay, rate, name);
    }
    template <class T>
    void cancelInvoke(void (T::*method)()) {
        detail::cancelInvoke(this, static_cast<detail::Method>(method));
    }
    void cancelInvoke() { detail::cancelAllInvokes(this); }
    template <class T>
    bool isInvoking(void (T::*method)()) const {
        return detail::isInvoking(this, static_cast<detail::Method>(method));
    }

    // Timed routines run on this component's behalf; they stop when its object is deactivated or
    // when it is destroyed. The first part of the routine runs inside this call.
    RoutineId startRoutine(Routine routine);
    void stopRoutine(RoutineId id);
    void stopAllRoutines();

    uint16_t callbackFlags() const { return flags_; }
    // The exact class the component was added as (see typeKeyOf).
    const void* typeKey() const { return typeKey_; }

  private:
    friend class SceneObject;
    friend class Engine;

    SceneObject* owner_ = nullptr;
    const void* typeKey_ = nullptr;
    uint16_t flags_ = 0;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool live_ = false;  // receiving callbacks: awoken, enabled, active in hierarchy, not dead
    bool dead_ = false;
    bool pendingStart_ = false;
    bool destroyCalled_ = false;
    int32_t updateSlot_ = -1;
    int32_t lateSlot_ = -1;
    int32_t fixedSlot_ = -1;
};

// A key per component class, to tell a component's exact class without a dynamic cast: for a
// class marked final, equal keys are the whole question.
template <class T>
const void* typeKeyOf() {
    static const char key = 0;
    return &key;
}

// Which per-frame callbacks a component class overrides.
template <class T>
constexpr uint16_t callbackFlagsOf() {
    uint16_t f = 0;
    if constexpr (!std::is_same_v<decltype(&T::update), void (Component::*)()>) f |= kHasUpdate;
    if constexpr (!std::is_same_v<decltype(&T::lateUpdate), void (Component::*)()>) f |= kHasLateUpdate;
    if constexpr (!std::is_same_v<decltype(&T::fixedUpdate), void (Component::*)()>) f |= kHasFixedUpdate;
    return f;
}

}  // namespace fb
