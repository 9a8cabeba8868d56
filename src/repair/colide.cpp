/*
 * Drags this object with the pointer and locks it onto FinalPos. A press saves the position and
 * grab offset, update moves the object while Drag is set, and a release puts it back unless
 * contact with FinalPos came first.
 */
#include "repair/colide.h"

#include "platform/core/engine.h"
#include "platform/input/input.h"
#include "platform/physics/collider.h"
#include "platform/render/camera.h"

namespace fixbench {

using fb::Vec3;

Vec3 colide::pointerWorld() const {
    fb::Camera* cam = fb::Camera::main();
    // Taking the offset off here cancels the caller's addition, so without a camera the object
    // doesn't move.
    if (!cam) return object().position() - offset;
    fb::Vec2 p = engine().input().pointerPosition();
    return cam->screenToWorldPoint({p.x, p.y, Dist});
}

void colide::onPointerDown() {
    PrvPos = object().position();
    fb::Camera* cam = fb::Camera::main();
    Dist = cam ? glm::length(object().position() - cam->position()) : 0.0f;
    offset = object().position() - pointerWorld();
    Drag = true;
    triggered = false;
}

void colide::update() {
    if (Drag) object().setPosition(pointerWorld() + offset);
}

void colide::onPointerUp() {
    if (!triggered) object().setPosition(PrvPos);
    Drag = false;
}

void colide::onTriggerEnter(fb::Collider& other) {
    if (!FinalPos || &other.object() != FinalPos.get()) return;
    triggered = true;
    Drag = false;
    object().setPosition(FinalPos->position());
    if (auto* box = object().getComponent<fb::BoxCollider>()) box->setEnabled(false);
    setEnabled(false);
}

}  // namespace fixbench
