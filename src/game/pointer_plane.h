#pragma once
// Where a screen point lies on a horizontal plane: the point where the camera's ray through it
// meets the plane y = `height`. A part dragged on that plane stays under the finger whatever the
// camera's tilt (a camera-facing plane would shorten the motion along the tilt).

#include <optional>

#include "platform/core/math.h"

namespace fb {
class Camera;
}

namespace fixbench {

// Nothing when the ray runs parallel to the plane or meets it behind the camera.
std::optional<fb::Vec3> pointOnHeight(const fb::Camera& camera, fb::Vec2 screen, float height);

}  // namespace fixbench
