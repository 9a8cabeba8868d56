#pragma once
// The conventions of the world, written once.
//
// - Left-handed, Y up, Z forward; a camera looks along its own +Z.
// - Euler angles are degrees, applied about Z first, then X, then Y: q = qY * qX * qZ.
//   A rotation of (0, 90, 0) turns +Z into +X; (90, 0, 0) turns +Z into -Y.
// - Euler angles read back in [0, 360).
// - Screen points are pixels with the origin at the lower left; screen depth is the distance along
//   the camera's forward axis.
// - UI positions are pixels of the 1080 x 1920 reference canvas.

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace fb {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

constexpr float kPi = 3.14159265358979323846f;
constexpr float kDeg2Rad = kPi / 180.0f;
constexpr float kRad2Deg = 180.0f / kPi;

constexpr Vec3 kForward{0, 0, 1};
constexpr Vec3 kUp{0, 1, 0};
constexpr Vec3 kRight{1, 0, 0};

constexpr int kReferenceWidth = 1080;
constexpr int kReferenceHeight = 1920;

struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}
    bool operator==(const Color&) const = default;
    static constexpr Color white() { return {1, 1, 1, 1}; }
    static constexpr Color black() { return {0, 0, 0, 1}; }
    static constexpr Color clear() { return {0, 0, 0, 0}; }
    static constexpr Color rgb8(int r, int g, int b, int a = 255) {
        return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
    }
};

Color lerp(const Color& a, const Color& b, float t);

// Quaternion from Euler degrees (Z, then X, then Y) and back, in [0, 360).
Quat quatFromEuler(const Vec3& eulerDegrees);
Vec3 eulerFromQuat(const Quat& q);
// Rotation of `degrees` about `axis` (normalised here).
Quat angleAxis(float degrees, const Vec3& axis);
// Spherical interpolation, t clamped to [0, 1], along the shorter arc.
Quat slerp(const Quat& a, const Quat& b, float t);
// Angle in degrees between two rotations.
float angleBetween(const Quat& a, const Quat& b);
// True when two rotations turn every vector the same way (q and -q are the same rotation).
bool sameRotation(const Quat& a, const Quat& b, float toleranceDegrees = 0.01f);

// Critically damped spring towards `target`, the standard game smoothing step. `velocity` is state
// kept by the caller between calls.
Vec3 smoothDamp(const Vec3& current, const Vec3& target, Vec3& velocity, float smoothTime, float deltaTime,
                float maxSpeed = 1e30f);
float smoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime,
                 float maxSpeed = 1e30f);

// Wraps degrees into [0, 360).
float wrapDegrees(float degrees);
// Shortest signed difference b - a in degrees, in (-180, 180].
float deltaAngle(float a, float b);

inline float clamp01(float v) {
    return v < 0 ? 0 : (v > 1 ? 1 : v);
}
inline float lerp(float a, float b, float t) {
    return a + (b - a) * t;
}
inline float inverseLerp(float a, float b, float v) {
    return a == b ? 0.0f : clamp01((v - a) / (b - a));
}

}  // namespace fb
