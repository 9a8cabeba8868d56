#pragma once
// The guided level's completion panel: its halves unfold, the device comes forward and turns to its
// final pose, the Next button pops in and pulses, and the device takes its original look.

#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/render/render_model.h"
#include "platform/tween/fluent.h"

namespace fb {
class SceneObject;
}

namespace fixbench {

class CompletionPanelIntro : public fb::Component {
  public:
    fb::Ref<fb::SceneObject> top, bottom, nextButton;

    void awake() override;
    void onEnable() override;
    void onDisable() override;
    void collapse();

  private:
    fb::tw::Sequence sequence_;
    // What the sequence's last call needs, kept here so that the call holds only this intro (the
    // sequence dies with it).
    fb::Ref<fb::SceneObject> shownDevice_;
    fb::MaterialRef originalMaterial_;
};

}  // namespace fixbench
