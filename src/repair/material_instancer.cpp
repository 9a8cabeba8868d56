/*
 * Colours material 0 once at start; changing color afterwards has no effect here.
 */
#include "repair/material_instancer.h"

#include "platform/core/scene_object.h"
#include "platform/render/render_model.h"

namespace fixbench {

void MaterialInstancer::start() {
    if (auto* renderer = object().getComponent<fb::MeshRenderer>()) renderer->material(0).color = color;
}

}  // namespace fixbench
