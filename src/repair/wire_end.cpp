/*
 * Drags a wire end with the pointer until its trigger meets the socket. Contact alone connects it,
 * even before the release; a release without contact restores the position saved at the press.
 */
#include "repair/wire_end.h"

#include "platform/core/engine.h"
#include "platform/input/input.h"
#include "platform/physics/collider.h"
#include "platform/render/camera.h"

namespace fixbench {

using fb::Vec3;

Vec3 WireEnd::pointerWorld() const {
    fb::Camera* cam = fb::Camera::main();
    // Without a camera this cancels the offset added in update(), so the wire end stays put.
    if (!cam) return object().position() - grabOffset;
    fb::Vec2 p = engine().input().pointerPosition();
    return cam->screenToWorldPoint({p.x, p.y, grabDistance});
}

void WireEnd::onPointerDown() {
    pressPosition = object().position();
    fb::Camera* cam = fb::Camera::main();
    grabDistance = cam ? glm::length(object().position() - cam->position()) : 0.0f;
    // Needs `grabDistance` set first. Keeping the difference stops the wire end from jumping to
    // the pointer at the press.
    grabOffset = object().position() - pointerWorld();
    dragging = true;
    connected = false;
}

void WireEnd::update() {
    if (dragging) object().setPosition(pointerWorld() + grabOffset);
}

void WireEnd::onPointerUp() {
    if (!connected) object().setPosition(pressPosition);
    dragging = false;
}

void WireEnd::onTriggerEnter(fb::Collider& other) {
    if (!socket || &other.object() != socket.get()) return;
    // Set so that a later release does not undo the snap to the socket.
    connected = true;
    dragging = false;
    object().setPosition(socket->position());
    if (auto* box = object().getComponent<fb::BoxCollider>()) box->setEnabled(false);
    setEnabled(false);
}

}  // namespace fixbench
