/*
 * Solves the camera's ray for the distance at which its y reaches the height.
 */
#include "game/pointer_plane.h"

#include <cmath>

#include "platform/physics/ray.h"
#include "platform/render/camera.h"

namespace fixbench {

std::optional<fb::Vec3> pointOnHeight(const fb::Camera& camera, fb::Vec2 screen, float height) {
    const fb::Ray ray = camera.screenPointToRay(screen);
    if (std::fabs(ray.direction.y) < 1e-6f) return std::nullopt;
    // From y 10 with direction y -0.5, height 0 gives t = 20.
    const float t = (height - ray.origin.y) / ray.direction.y;
    if (t <= 0) return std::nullopt;
    return ray.origin + ray.direction * t;
}

}  // namespace fixbench
