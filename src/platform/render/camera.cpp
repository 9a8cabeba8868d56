/*
 * Turns the pose of a camera's object and its lens fields into view and projection matrices, and
 * maps points between world and screen. Matrices and mappings are worked out anew at each call
 * from the current pose, fields and screen size; only the main camera is cached. The point
 * mappings do not go through the matrices, so the field-of-view clamp must stay the same in both.
 */
#include "platform/render/camera.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/engine.h"

namespace fb {

namespace {

constexpr float kMinDepth = 1e-6f;

bool usable(const Camera* c) {
    return c && c->isActiveAndEnabled() && !c->destroyed() && !c->object().destroyed() &&
           c->object().compareTag("MainCamera");
}

}  // namespace

Camera* Camera::main() {
    // A handle, not a pointer: the cached camera may be destroyed with its scene at any reload.
    static Ref<Camera> cached;
    if (usable(cached.get())) return cached.get();
    cached.reset();
    Engine* e = Engine::currentOrNull();
    if (!e) return nullptr;
    for (SceneObject* o : e->findAllWithTag("MainCamera"))
        for (Camera* c : o->getComponents<Camera>())
            if (usable(c)) {
                cached = c;
                return c;
            }
    return nullptr;
}

int Camera::pixelWidth() const {
    return engine().screenWidth();
}
int Camera::pixelHeight() const {
    return engine().screenHeight();
}

float Camera::aspect() const {
    return float(pixelWidth()) / float(std::max(1, pixelHeight()));
}

Vec3 Camera::position() const {
    return object().position();
}
Quat Camera::rotation() const {
    return object().rotation();
}
Vec3 Camera::forward() const {
    return object().rotation() * kForward;
}

float Camera::tanHalfFov() const {
    // Short of 180 degrees the tangent stays finite and positive; 60 gives tan(30°), about 0.577.
    float fov = std::clamp(fieldOfView, 1e-3f, 179.9f);
    return std::tan(fov * 0.5f * kDeg2Rad);
}

Mat4 Camera::viewMatrix() const {
    // The inverse of the camera's rigid pose: rotate back, then move the eye to the origin.
    Mat4 inverseRotation = glm::mat4_cast(glm::conjugate(glm::normalize(rotation())));
    return inverseRotation * glm::translate(Mat4(1.0f), -position());
}

Mat4 Camera::projectionMatrix() const {
    float fov = std::clamp(fieldOfView, 1e-3f, 179.9f) * kDeg2Rad;
    float n = std::max(nearClipPlane, kMinDepth);
    // Keeps the depth range from collapsing: near 0.3 with far 0 gives far 0.3003.
    float f = std::max(farClipPlane, n * 1.001f);
    return glm::perspectiveLH_NO(fov, aspect(), n, f);
}

Vec3 Camera::worldToScreenPoint(const Vec3& world) const {
    Vec3 v = glm::conjugate(glm::normalize(rotation())) * (world - position());
    float z = v.z;
    // Only the divisor is widened, keeping its sign; the returned z stays the true depth.
    float d = std::abs(z) < kMinDepth ? (z < 0 ? -kMinDepth : kMinDepth) : z;
    float t = tanHalfFov();
    float ndcX = v.x / (d * t * aspect());
    // With a 90° field of view t is 1, so 5 up at depth 10 gives 0.5, three quarters up the
    // screen.
    float ndcY = v.y / (d * t);
    return {(ndcX + 1.0f) * 0.5f * float(pixelWidth()), (ndcY + 1.0f) * 0.5f * float(pixelHeight()), z};
}

// Undoes worldToScreenPoint by multiplying by the depth it divided by; at depth 0 every pixel
// gives the camera's position.
Vec3 Camera::screenToWorldPoint(const Vec3& screen) const {
    float ndcX = screen.x / float(std::max(1, pixelWidth())) * 2.0f - 1.0f;
    float ndcY = screen.y / float(std::max(1, pixelHeight())) * 2.0f - 1.0f;
    float t = tanHalfFov();
    Vec3 v{ndcX * screen.z * t * aspect(), ndcY * screen.z * t, screen.z};
    return position() + glm::normalize(rotation()) * v;
}

Ray Camera::screenPointToRay(const Vec2& screen) const {
    // A positive depth keeps the point off the eye, so the direction has a length.
    float n = std::max(nearClipPlane, kMinDepth);
    Vec3 onNear = screenToWorldPoint({screen.x, screen.y, n});
    Vec3 dir = onNear - position();
    float len = glm::length(dir);
    return {onNear, len > 0 ? dir / len : forward()};
}

}  // namespace fb
