#pragma once
// The job's hand tools come to the phone one after another. The rack holds the tools by index
// (contract.h `rack`; its last child is the presentation point). `call` brings the tool whose turn
// it is to the presentation point; when its work is done (`toolDone`, reported by the tool's own
// mechanics or a customisation step) it goes back with an emoji burst and the next one is called.
//
// Sequences: spray 0 -> 1 (the colour panel opens as 1 goes back) -> 2 -> 3 -> 4 (nothing, the
// customisation is done); protector (once the old protector is off) 0 -> 1 (the new protector comes,
// the spray tool hides) -> 2; cleaning 8 -> 9 -> 10; repair 5, the step that lets the cover come off.

#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"
#include "platform/render/assets.h"

namespace fb {
class SceneObject;
class ParticleSystem;
}  // namespace fb

namespace fixbench {

class ToolSequence : public fb::Component {
  public:
    struct SceneRefs {
        fb::Ref<fb::SceneObject> rack;
        fb::Ref<fb::ParticleSystem> emoji;  // the burst after each tool
        std::vector<fb::TextureRef> emojiTextures;
    };
    SceneRefs refs;

    int turn = 0;                         // the rack place whose turn it is
    fb::Ref<fb::SceneObject> calledTool;  // the tool most recently called in
    fb::Vec3 toolHome{0, 0, 0};           // its world position in the rack

    // The sequence starts with rack place `place`.
    void startAt(int place);
    // Starts step `place`: a tool comes to the presentation point, or the cover step prepares the
    // repair.
    void call(int place);
    // The called tool's work is over: it goes back, and the next step follows 0.8 s later.
    void toolDone();
    void callNext();
    // The job is over: the rack goes out of sight and no further step is called.
    void putAway();

    // The emoji sprites are made once, before the first frame, over `refs.emojiTextures`.
    void start() override;

  private:
    std::vector<fb::SpriteRef> emojiSprites_;  // one per entry of refs.emojiTextures
};

}  // namespace fixbench
