/*
 * Turns pointer input into press, drag and release calls on one Draggable. The press finds it by
 * raycast and keeps it in held_, so later frames need no new hit and the pointer may leave the
 * collider. Within a frame the order is press, drag, release.
 */
#include "disassembly/pointer_driver.h"

#include <cmath>

#include "disassembly/disassembly_state.h"
#include "disassembly/draggable.h"
#include "platform/core/engine.h"
#include "platform/core/scene_object.h"
#include "platform/input/input.h"
#include "platform/physics/physics_world.h"
#include "platform/render/camera.h"

namespace fixbench {

void PointerDriver::awake() {
    camera_ = object().getComponent<fb::Camera>();
    // The flag is static, and ScrewBowl may have left it off in the previous load of the scene.
    DisassemblyState::dragAllowed = true;
}

void PointerDriver::update() {
    if (DisassemblyState::levelComplete || !DisassemblyState::dragAllowed) return;
    fb::Camera* cam = camera_.get();
    if (!cam) return;
    fb::Input& input = engine().input();
    if (input.pointerDown()) {
        const fb::Ray ray = cam->screenPointToRay(input.pointerPressPosition());
        if (auto hit = engine().physics().raycast(ray))
            if (fb::SceneObject* o = hit->object.get())
                if (auto* grabbable = o->getComponent<Draggable>()) {
                    pressed_ = true;
                    held_ = grabbable;
                    grabbable->press();
                }
    }
    if (input.pointerHeld() && pressed_) {
        if (Draggable* d = held_.get()) {
            const fb::Ray ray = cam->screenPointToRay(input.pointerPosition());
            const fb::Vec3 normal = cam->object().forward();
            const float facing = glm::dot(ray.direction, normal);
            if (std::fabs(facing) > 1e-6f) {
                // An object 10 units ahead along the normal and a ray with facing 0.8 give 10 /
                // 0.8 = 12.5. The test above keeps a ray parallel to the plane from dividing by
                // zero; a meeting point behind the ray's origin is skipped.
                const float along = glm::dot(d->object().position() - ray.origin, normal) / facing;
                if (along > 0) d->drag(ray, along);
            }
        }
    }
    if (input.pointerUp() && pressed_) {
        if (Draggable* d = held_.get()) d->release(1);
        pressed_ = false;
    }
}

}  // namespace fixbench
