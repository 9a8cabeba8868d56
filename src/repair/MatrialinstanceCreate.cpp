/*
 * Writes `color` to the mesh renderer's first material at start; without a renderer nothing
 * happens.
 */
#include "repair/MatrialinstanceCreate.h"

#include "platform/core/scene_object.h"
#include "platform/render/render_model.h"

namespace fixbench {

void MatrialinstanceCreate::start() {
    if (auto* renderer = object().getComponent<fb::MeshRenderer>()) renderer->material(0).color = color;
}

}  // namespace fixbench
