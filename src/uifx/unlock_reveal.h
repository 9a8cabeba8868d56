#pragma once
// The unlock reveal of the disassembly scene: an overlay that shows the picture of a newly unlocked
// item in a panel and, on the player's confirmation, flies the picture along an arc to the item's
// place in the scene, turns and shrinks it into the item, fades it and shows the real item there.
//
// The component sits on the overlay's own object, which also carries the dimming image. The
// picture must not lie below the panel: the panel goes away as the flight starts, the picture
// flies on. The item waits inactive until the reveal ends. The reveal runs once: at its end the
// overlay deactivates itself.

#include <functional>

#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace fb {
class Camera;
class Image;
class SceneObject;
}  // namespace fb

namespace fixbench {

class UnlockReveal : public fb::Component {
  public:
    fb::Ref<fb::Image> picture;      // scene: the item's picture; its fill is animated
    fb::Ref<fb::SceneObject> item;   // scene: the real item, inactive until the reveal ends
    fb::Ref<fb::SceneObject> panel;  // scene: the panel around the picture
    float flightSeconds = 1.5f;
    float turnSeconds = 1.0f;  // the turn and the shrink into the item
    float arcLift = 150.0f;    // screen pixels the arc's middle point is raised by
    float endScale = 0.2f;     // the picture's uniform scale once it sits in the item
    float fadeSeconds = 0.5f;  // the picture's fade-out
    // Called once, when the reveal has ended and the item is shown.
    std::function<void()> onRevealed;

    // Takes the main camera and hides the panel, the picture's fill and the dimming.
    void awake() override;
    // Pops the panel in and dims the screen; once dimmed, the picture fills in.
    void onEnable() override;

    // The confirmation button: the panel goes and the picture flies to the item's screen point.
    void flyToItem();
    // When the flight ends: the picture turns to the item's rotation, shrinks and fades out while
    // the dimming lifts; then the item replaces it.
    void settleIntoItem();

  private:
    void finish();

    fb::Ref<fb::Camera> camera_;
    bool revealed_ = false;
};

}  // namespace fixbench
