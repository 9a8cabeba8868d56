#include "repair/damaged_look.h"

#include "game/run_state.h"
#include "platform/core/scene_object.h"
#include "platform/render/render_model.h"

namespace fixbench {

void DamagedLook::showDamage() {
    int k = RunState::repairComponent;
    fb::SceneObject* part = object().child(k);
    if (!part || k < 0 || size_t(k) >= damagedTextures.size()) return;
    auto* renderer = part->getComponent<fb::MeshRenderer>();
    if (!renderer || renderer->materialCount() == 0) return;
    renderer->material(0).mainTexture = damagedTextures[size_t(k)];
}

}  // namespace fixbench
