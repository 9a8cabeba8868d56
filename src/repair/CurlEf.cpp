/*
 * After each frame's updates, lays this object on the canvas and places the front, the mask and
 * the shading from the front's local position.
 */
#include "repair/CurlEf.h"

#include <cmath>

#include "platform/core/scene_object.h"

namespace fixbench {

using fb::Vec3;

void CurlEf::lateUpdate() {
    if (!Canvas || !_Front || !_Mask || !_GradOutter) return;
    const Vec3 e = Canvas->eulerAngles();
    object().setPosition(Canvas->position());
    object().setEulerAngles(e);

    const Vec3 front = _Front->localPosition();
    const float a = std::atan2(front.y, front.x) * 180.0f / 3.1415927f;
    // The curl only exists while the corner lies strictly inside the first quadrant.
    if (a <= 0.0f || a >= 90.0f) return;

    // A corner at (1, 1) gives a = 45, so the front turns to -90 degrees, the mask to -45 and the
    // shading to 45.
    const float r = (90.0f - a) * -2.0f;
    _Front->setEulerAngles({e.x, e.y, r});
    _Mask->setPosition((object().position() + _Front->position()) * 0.5f);
    _Mask->setEulerAngles({e.x, e.y, r / 2.0f});
    _GradOutter->setPosition(_Mask->position());
    _GradOutter->setEulerAngles({e.x, e.y, r / 2.0f + 90.0f});

    object().setPosition(Canvas->position());
    object().setEulerAngles(e);
}

}  // namespace fixbench
