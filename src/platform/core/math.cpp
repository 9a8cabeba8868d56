#include "platform/core/math.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

namespace fb {

Color lerp(const Color& a, const Color& b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

float wrapDegrees(float degrees) {
    float w = std::fmod(degrees, 360.0f);
    if (w < 0) w += 360.0f;
    // fmod of a tiny negative value plus 360 can round to exactly 360.
    if (w >= 360.0f) w -= 360.0f;
    return w;
}

float deltaAngle(float a, float b) {
    float d = wrapDegrees(b - a);
    return d > 180.0f ? d - 360.0f : d;
}

Quat angleAxis(float degrees, const Vec3& axis) {
    float len = glm::length(axis);
    if (len < 1e-9f) return Quat(1, 0, 0, 0);
    return glm::angleAxis(degrees * kDeg2Rad, axis / len);
}

Quat quatFromEuler(const Vec3& e) {
    return angleAxis(e.y, kUp) * angleAxis(e.x, kRight) * angleAxis(e.z, kForward);
}

Vec3 eulerFromQuat(const Quat& q) {
    // With M = Ry * Rx * Rz: M[1][2] = -sin x, M[0][2] = sin y cos x, M[2][2] = cos y cos x,
    // M[1][0] = cos x sin z, M[1][1] = cos x cos z (row, column). glm stores column-major.
    glm::mat3 m = glm::mat3_cast(glm::normalize(q));
    auto at = [&](int row, int col) { return m[col][row]; };
    float sx = std::clamp(-at(1, 2), -1.0f, 1.0f);
    float x = std::asin(sx);
    float y, z;
    if (std::abs(sx) < 0.99999f) {
        y = std::atan2(at(0, 2), at(2, 2));
        z = std::atan2(at(1, 0), at(1, 1));
    } else {
        // Gimbal lock: only y + z (or y - z) is determined; put it all in y.
        z = 0;
        y = std::atan2(-at(2, 0), at(0, 0));
    }
    return {wrapDegrees(x * kRad2Deg), wrapDegrees(y * kRad2Deg), wrapDegrees(z * kRad2Deg)};
}

Quat slerp(const Quat& a, const Quat& b, float t) {
    t = clamp01(t);
    Quat bb = glm::dot(a, b) < 0 ? -b : b;
    return glm::normalize(glm::slerp(a, bb, t));
}

float angleBetween(const Quat& a, const Quat& b) {
    // The angle of the rotation taking a to b, from its quaternion's vector and scalar parts: this
    // keeps full precision near zero, where an arc cosine of the dot product does not.
    Quat d = glm::normalize(b) * glm::inverse(glm::normalize(a));
    float v = glm::length(Vec3(d.x, d.y, d.z));
    return 2.0f * std::atan2(v, std::abs(d.w)) * kRad2Deg;
}

bool sameRotation(const Quat& a, const Quat& b, float toleranceDegrees) {
    return angleBetween(a, b) <= toleranceDegrees;
}

namespace {

// A change limited to `maxChange`: a number by its value, a vector by its length.
float limitChange(float change, float maxChange) {
    return std::clamp(change, -maxChange, maxChange);
}
Vec3 limitChange(const Vec3& change, float maxChange) {
    float len = glm::length(change);
    return len > maxChange ? change / len * maxChange : change;
}

// The step from `current` has gone past `target`.
bool overshot(float current, float target, float output) {
    return (target - current > 0.0f) == (output > target);
}
bool overshot(const Vec3& current, const Vec3& target, const Vec3& output) {
    return glm::dot(target - current, output - target) > 0;
}

template <class T>
T dampStep(const T& current, const T& target, T& velocity, float smoothTime, float deltaTime,
           float maxSpeed) {
    smoothTime = std::max(0.0001f, smoothTime);
    if (deltaTime <= 0) return current;
    float omega = 2.0f / smoothTime;
    float x = omega * deltaTime;
    float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    T change = limitChange(current - target, maxSpeed * smoothTime);
    T clampedTarget = current - change;
    T temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * decay;
    T output = clampedTarget + (change + temp) * decay;
    // Never overshoot the target.
    if (overshot(current, target, output)) {
        output = target;
        velocity = (output - target) / deltaTime;
    }
    return output;
}

}  // namespace

float smoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime,
                 float maxSpeed) {
    return dampStep(current, target, velocity, smoothTime, deltaTime, maxSpeed);
}

Vec3 smoothDamp(const Vec3& current, const Vec3& target, Vec3& velocity, float smoothTime, float deltaTime,
                float maxSpeed) {
    return dampStep(current, target, velocity, smoothTime, deltaTime, maxSpeed);
}

}  // namespace fb
