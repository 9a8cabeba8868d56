/*
 * Turns the front page by twice the angle its corner lacks to 90 degrees, and centres the mask and
 * shading between this object and the page.
 */
#include "repair/page_curl.h"

#include <cmath>

#include "platform/core/scene_object.h"

namespace fixbench {

using fb::Vec3;

void PageCurl::lateUpdate() {
    if (!canvas || !front || !mask || !shading) return;
    const Vec3 e = canvas->eulerAngles();
    object().setPosition(canvas->position());
    object().setEulerAngles(e);

    const Vec3 corner = front->localPosition();
    const float a = std::atan2(corner.y, corner.x) * 180.0f / 3.1415927f;
    // The curl only exists while the corner lies strictly inside the first quadrant.
    if (a <= 0.0f || a >= 90.0f) return;

    // A corner at 60 degrees gives r = -60, so the mask turns to -30 and the shading to 60.
    const float r = (90.0f - a) * -2.0f;
    front->setEulerAngles({e.x, e.y, r});
    mask->setPosition((object().position() + front->position()) * 0.5f);
    mask->setEulerAngles({e.x, e.y, r / 2.0f});
    shading->setPosition(mask->position());
    shading->setEulerAngles({e.x, e.y, r / 2.0f + 90.0f});

    object().setPosition(canvas->position());
    object().setEulerAngles(e);
}

}  // namespace fixbench
