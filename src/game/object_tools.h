#pragma once
// Small null-tolerant lookups the game's behaviours share. Each takes a possibly missing object and
// gives a missing result, so that a chain of lookups reads as one line and is checked once.

#include "platform/core/scene_object.h"
#include "platform/physics/collider.h"

namespace fixbench {

inline fb::SceneObject* childOf(fb::SceneObject* o, int index) {
    return o ? o->child(index) : nullptr;
}

inline fb::SceneObject* lastChildOf(fb::SceneObject* o) {
    return o && o->childCount() > 0 ? o->child(o->childCount() - 1) : nullptr;
}

template <class T>
T* componentOf(fb::SceneObject* o) {
    return o ? o->getComponent<T>() : nullptr;
}

inline void setActive(fb::SceneObject* o, bool on) {
    if (o) o->setActive(on);
}

// The object's box collider on or off (nothing when it has none).
inline void setBoxEnabled(fb::SceneObject* o, bool on) {
    if (auto* c = componentOf<fb::BoxCollider>(o)) c->setEnabled(on);
}

inline bool boxEnabled(fb::SceneObject* o) {
    auto* c = componentOf<fb::BoxCollider>(o);
    return c && c->enabled();
}

}  // namespace fixbench
