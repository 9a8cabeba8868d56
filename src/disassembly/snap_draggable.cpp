/*
 * Moves a held part with the pointer and, after each step, hangs it under its destination or its
 * resting holder according to their distance on screen. The last measured distance stays in a
 * field, so near() gives the same answer to the snap and to a later release.
 */
#include "disassembly/snap_draggable.h"

#include "disassembly/disassembly_manager.h"
#include "disassembly/disassembly_state.h"
#include "game/object_tools.h"
#include "platform/core/scene_object.h"
#include "platform/render/camera.h"
#include "platform/tween/fluent.h"

namespace fixbench {

namespace tw = fb::tw;

namespace {
constexpr float kMarkerHeld = 0.26f;
}

void SnapDraggable::start() {
    if (fb::Camera* cam = fb::Camera::main()) manager_ = cam->object().getComponent<DisassemblyManager>();
    // A snap moves this object under its destination or back under its holder, in play: each has
    // room for it from the start.
    for (fb::SceneObject* holder : {destination.get(), restHolder.get()})
        if (holder) holder->reserveChildren(holder->childCount() + 1);
}

void SnapDraggable::drag(const fb::Ray& ray, float d) {
    if (refused_) return;
    // The part moves first, so snap() measures this frame's position.
    follow(ray, d);
    snap();
}

void SnapDraggable::snap() {
    fb::SceneObject* to = destination.get();
    if (!to) return;
    fb::SceneObject& o = object();
    o.setLocalEulerAngles(to->localEulerAngles());
    distance = screenDistance(o, *to);
    if (DisassemblyState::attachAllowed) {
        o.setParent(near() ? to : restHolder.get(), true);
        o.setLocalRotation(fb::Quat(1, 0, 0, 0));
    } else {
        // near() asks for strictly less than the radius, so 500 against 500 is not near: while
        // attaching is barred, a release cannot count as reaching the destination.
        distance = snapRadius;
    }
}

void SnapDraggable::putBack() {
    fb::SceneObject& o = object();
    o.setParent(restHolder.get(), true);
    // Holders' children are found by index; in first place the part stands at kPlaced.
    o.setAsFirstSibling();
    o.setLocalScale(fb::Vec3(1));
}

fb::SceneObject* SnapDraggable::placed(const fb::Ref<fb::SceneObject>& holder) {
    return childOf(holder.get(), kPlaced);
}

void SnapDraggable::growMarker(const fb::Ref<fb::SceneObject>& holder, float seconds) {
    // A holder without a marker child is passed over.
    if (fb::SceneObject* marker = childOf(holder.get(), kMarker)) tw::scale(*marker, kMarkerHeld, seconds);
}

void SnapDraggable::shrinkMarker(const fb::Ref<fb::SceneObject>& holder, float seconds) {
    if (fb::SceneObject* marker = childOf(holder.get(), kMarker)) tw::scale(*marker, 0.0f, seconds);
}

}  // namespace fixbench
