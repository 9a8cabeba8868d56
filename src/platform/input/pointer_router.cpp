#include "platform/input/pointer_router.h"

#include <vector>

#include "platform/core/engine.h"
#include "platform/input/input.h"
#include "platform/physics/physics_world.h"
#include "platform/render/camera.h"
#include "platform/ui/ui.h"

namespace fb {

SceneObject* PointerRouter::pressedObject() const {
    SceneObject* o = pressed_.get();
    return o && !o->destroyed() ? o : nullptr;
}

SceneObject* PointerRouter::target() {
    SceneObject* o = pressed_.get();
    if (o && o->destroyed()) {
        pressed_.reset();
        return nullptr;
    }
    return o;
}

void PointerRouter::send(Call call) {
    SceneObject* o = target();
    if (!o) return;
    // Handles, because a handler may destroy its neighbours (or add new components, which wait for
    // the next event). They sit in `receivers_` from `begin` on, above an outer call's, and are read
    // by index because appending may move the storage.
    const size_t begin = receivers_.size();
    for (int i = 0; i < o->componentCount(); ++i) receivers_.emplace_back(o->componentAt(i));
    for (size_t i = begin; i < receivers_.size(); ++i) {
        Component* c = receivers_[i].get();
        if (!c || !c->isActiveAndEnabled() || c->destroyed()) continue;
        switch (call) {
            case Call::Down:
                c->onPointerDown();
                break;
            case Call::Drag:
                c->onPointerDrag();
                break;
            case Call::Up:
                c->onPointerUp();
                break;
        }
    }
    receivers_.resize(begin);
}

void PointerRouter::release() {
    Input& in = engine_.input();
    if (uiOwns_)
        engine_.ui().pointerUp(in.pointerPosition());
    else
        send(Call::Up);
    pressed_.reset();
    pressing_ = false;
    uiOwns_ = false;
}

void PointerRouter::dispatch() {
    Input& in = engine_.input();
    Vec2 at = in.pointerDown() ? in.pointerPressPosition() : in.pointerPosition();

    if (in.pointerDown()) {
        // The input never starts a press without ending the last one; a source swapped mid-press
        // could, and the old press still gets its release.
        if (pressing_) release();
        pressing_ = true;
        uiOwns_ = engine_.ui().pointerDown(at);
        if (!uiOwns_) {
            if (Camera* cam = Camera::main()) {
                uint32_t mask = cam->cullingMask & kDefaultRaycastLayers;
                if (auto hit = engine_.physics().pick(cam->screenPointToRay(at), kInfiniteDistance, mask))
                    pressed_ = hit->object;
            }
            send(Call::Down);
        }
    } else if (pressing_ && in.pointerHeld()) {
        if (uiOwns_)
            engine_.ui().pointerDrag(at);
        else
            send(Call::Drag);
    }

    if (pressing_ && !in.pointerHeld()) release();
}

}  // namespace fb
