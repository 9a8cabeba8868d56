/*
 * Adds one fixed self-space turn per update; reduced motion leaves the rotation untouched.
 */
#include "uifx/frame_spin.h"

#include "game/comfort.h"
#include "platform/core/scene_object.h"

namespace fixbench {

void FrameSpin::update() {
    if (Comfort::reducedMotion) return;
    object().rotate(degreesPerFrame, fb::Space::Self);
}

}  // namespace fixbench
