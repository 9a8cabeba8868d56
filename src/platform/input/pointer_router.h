#pragma once
// Pointer events on colliders (step 3 of the frame, after physics, before `update`).
//
// A press goes to the UI first: on the frame the primary pointer goes down, the UI system is asked
// whether one of its graphics takes it. If so, the whole press belongs to the UI (its drags every
// frame while held and its release), and no collider hears of it. Otherwise a ray from the main
// camera through the pointer picks the nearest collider (3D, or 2D where the ray crosses its plane;
// triggers count; layers the camera draws, except "Ignore Raycast"), and that collider's object is
// the press target:
//   - the press frame: `onPointerDown` on each of its live components;
//   - every later frame while the pointer is held, moved or not and wherever it is:
//     `onPointerDrag`;
//   - the release frame: `onPointerUp`, on the same object, wherever the pointer is.
// Components that are disabled, or whose object is inactive, are skipped on that frame; a target
// destroyed during the press ends it silently. A press that hits nothing does nothing until the
// next press.

#include <vector>

#include "platform/core/ref.h"

namespace fb {

class Engine;
class Component;
class SceneObject;

class PointerRouter {
  public:
    explicit PointerRouter(Engine& engine) : engine_(engine) { receivers_.reserve(16); }

    // Step 3 of the frame.
    void dispatch();

    // The object that took the current press, or null (no press, a press on nothing or on the UI,
    // or a target that was destroyed).
    SceneObject* pressedObject() const;
    // The current press belongs to the UI.
    bool uiOwnsPress() const { return pressing_ && uiOwns_; }
    // A press is in progress: set in step 3 of its down frame, cleared in step 3 of its release frame.
    bool pressing() const { return pressing_; }

  private:
    enum class Call { Down, Drag, Up };
    void send(Call call);
    void release();
    SceneObject* target();

    Engine& engine_;
    std::vector<Ref<Component>> receivers_;  // of send(), kept so that pointer events allocate nothing
    Ref<SceneObject> pressed_;
    bool pressing_ = false;
    bool uiOwns_ = false;
};

}  // namespace fb
