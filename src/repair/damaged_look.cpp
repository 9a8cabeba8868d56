/*
 * Gives the child under repair its damaged texture, with one index choosing both the child and the
 * texture.
 */
#include "repair/damaged_look.h"

#include "game/run_state.h"
#include "platform/core/log.h"
#include "platform/core/scene_object.h"
#include "platform/render/render_model.h"

namespace fixbench {

void DamagedLook::showDamage() {
    int k = RunState::repairComponent;
    fb::SceneObject* part = object().child(k);
    // With three textures k may be 0 to 2; anything else leaves the look unchanged.
    if (!fb::expect(part && k >= 0 && size_t(k) < damagedTextures.size(),
                    "the repair's component and its damaged texture"))
        return;
    auto* renderer = part->getComponent<fb::MeshRenderer>();
    if (!renderer || renderer->materialCount() == 0) return;
    renderer->material(0).mainTexture = damagedTextures[size_t(k)];
}

}  // namespace fixbench
