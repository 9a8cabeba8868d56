#pragma once
// The light on a drop target of the repair job (a cover zone, the bin, a component's install slot,
// the adhesive sheet's place, the back cover's place): a sprite that fades in while a held part
// would drop there and fades out when the part leaves, drops or the target is switched off.
//
// PartDrag decides when a target is lit, by the same test that decides its drop; this component
// only shows it. The sprite is dark (alpha 0) whenever the glow is not lit, so a target that is
// deactivated while lit comes back dark.

#include <vector>

#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace fb {
class SpriteRenderer;
}

namespace fixbench {

class DropGlow : public fb::Component {
  public:
    fb::Ref<fb::SpriteRenderer> glow;  // scene: the sprite that lights
    float litAlpha = 0.85f;            // the sprite's alpha when fully lit
    float fadeSeconds = 0.12f;         // from dark to lit, and back

    bool lit() const { return lit_; }
    void setLit(bool on);
    // The sprite's alpha now, as a share of `litAlpha` (0 dark, 1 fully lit).
    float brightness() const { return shown_; }

    // Every glow made so far that still exists (a held part looks through them every frame; a
    // scene search would build a new list each time).
    static const std::vector<fb::Ref<DropGlow>>& all() { return all_; }

    void awake() override;
    void start() override;
    void update() override;
    void onDisable() override;

  private:
    void apply();

    bool lit_ = false;
    float shown_ = 0;
    static std::vector<fb::Ref<DropGlow>> all_;
};

}  // namespace fixbench
