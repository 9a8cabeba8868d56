#pragma once
// The camera: a perspective view from its object's pose, and the projections between the world and
// the screen that the game and the pointer router use.
//
// Conventions (see core/math.h): the camera looks along its object's +Z with +Y up and +X to the
// right. Screen points are pixels of the engine's screen with the origin at the lower left; the z
// of a screen point is the depth along the camera's forward axis (not the distance to the eye).
// The object's scale does not affect the view.

#include <cstdint>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/physics/ray.h"

namespace fb {

class Camera final : public Component {
  public:
    float fieldOfView = 60.0f;  // vertical, degrees; kept within (0, 180) when used
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    Color backgroundColor = Color::rgb8(49, 77, 121);
    // Layers drawn by this camera (bit = 1 << layer).
    uint32_t cullingMask = 0xffffffffu;
    // Cameras draw in increasing depth; later ones on top.
    float depth = 0.0f;

    // The first active and enabled camera on an active object tagged "MainCamera", in hierarchy
    // order, or null. The answer is cached and looked up again only when the cached camera is gone,
    // disabled, deactivated or no longer tagged.
    static Camera* main();

    int pixelWidth() const;
    int pixelHeight() const;
    // Width over height of the engine's screen.
    float aspect() const;

    Vec3 position() const;
    Vec3 forward() const;
    Quat rotation() const;

    // World to view space (x right, y up, z forward: left-handed) from the object's position and
    // rotation.
    Mat4 viewMatrix() const;
    // View space to OpenGL clip space (depth -1 at the near plane, +1 at the far plane; clip w is
    // the view depth).
    Mat4 projectionMatrix() const;
    Mat4 viewProjectionMatrix() const { return projectionMatrix() * viewMatrix(); }

    // x, y in screen pixels from the lower left, z the depth along the forward axis. A point on the
    // camera's own plane (depth 0) has no projection; it maps as if it lay a hair in front.
    Vec3 worldToScreenPoint(const Vec3& world) const;
    // The world point seen at screen pixel (x, y) at depth z along the forward axis.
    Vec3 screenToWorldPoint(const Vec3& screen) const;
    // The ray from the near plane through the screen pixel, pointing away from the camera.
    Ray screenPointToRay(const Vec2& screen) const;

  private:
    float tanHalfFov() const;
};

}  // namespace fb
