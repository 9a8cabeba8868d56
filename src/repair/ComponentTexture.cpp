/*
 * Gives the child picked by RunState::repairComponent the texture of the same index.
 */
#include "repair/ComponentTexture.h"

#include "platform/core/scene_object.h"
#include "platform/render/render_model.h"
#include "game/run_state.h"

namespace fixbench {

void ComponentTexture::changeTexture() {
    int k = RunState::repairComponent;
    fb::SceneObject* part = object().child(k);
    // With four textures the valid indices are 0 to 3; others leave the part unchanged.
    if (!part || k < 0 || size_t(k) >= texturesMobile.size()) return;
    auto* renderer = part->getComponent<fb::MeshRenderer>();
    if (!renderer || renderer->materialCount() == 0) return;
    renderer->material(0).mainTexture = texturesMobile[size_t(k)];
}

}  // namespace fixbench
