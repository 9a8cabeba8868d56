#pragma once
// A scrubbing tool of the cleaning job (rack places 8 and 9). The phone's screen carries two dirt
// layers, each with a scratch-off surface; the first tool takes off the first layer, the second tool
// the second (the level controller's `scrubbedLayers` says which is next). While the tool is held
// the surface is erased under the finger and the progress bar shows the erased fraction; when the
// layer is practically gone (99.5 %) the tool goes back, the layer's last remains fade out, and the
// next layer (or the end of the level) follows. Let go earlier, the tool goes back below 90 % and
// stays where it is from 90 % on; either way it keeps its progress.
//
// Phone layout relied on: the cover's child 1 holds the two layers; a layer's child 0 carries its
// scratch-off surface, its last child is the sprite of its remains.

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"

namespace fb {
class SceneObject;
class Image;
class Text;
class ScratchSurface;
}  // namespace fb

namespace fixbench {

class ScrubSurface : public fb::Component {
  public:
    struct SceneRefs {
        fb::Ref<fb::SceneObject> progressBar;  // child 0 the fill, child 1 the percentage
        fb::Ref<fb::SceneObject> restPoint;
        fb::Ref<fb::SceneObject> bubbles[2];  // shown while the tool is held
    };
    SceneRefs refs;

    static constexpr float kDone = 0.995f;     // the layer is off
    static constexpr float kStays = 0.9f;      // let go from here on, the tool stays where it is
    static constexpr float kHandBack = 0.97f;  // the tool's return hands over to the next step

    fb::Ref<fb::SceneObject> layer;  // the dirt layer this tool takes off, taken at its start
    fb::Ref<fb::ScratchSurface> surface;
    fb::Ref<fb::SceneObject> remains;
    fb::Ref<fb::Image> fill;
    fb::Ref<fb::Text> percent;
    float progress = 0;  // the erased fraction last read
    bool held = false;
    bool done = false;  // its layer is off: the tool takes no more presses
    fb::Vec3 restEuler{0, 0, 0};
    fb::Color remainsColour;

    void start() override;
    void onPointerDown() override;
    void onPointerDrag() override;
    void onPointerUp() override;

    // Back to the rest point, the surface no longer erasing.
    void goBack();
    void backAtRest();
    void fadeRemains(float alpha);
    void remainsGone();

  private:
    // The first layer's tool: tilted while held, with the spray's sound.
    bool firstLayer() const;
};

}  // namespace fixbench
