#pragma once
// A ray in world space: the pointer's line of sight and the argument of every ray query.

#include "platform/core/math.h"

namespace fb {

struct Ray {
    Vec3 origin{0, 0, 0};
    Vec3 direction{0, 0, 1};  // unit length when made by the camera; queries normalise it anyway
    Vec3 getPoint(float distance) const { return origin + direction * distance; }
};

}  // namespace fb
