#include "uifx/frame_spin.h"

#include "platform/core/scene_object.h"

namespace fixbench {

void FrameSpin::update() {
    object().rotate(degreesPerFrame, fb::Space::Self);
}

}  // namespace fixbench
