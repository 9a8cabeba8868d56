#pragma once
// The tutorial's highlight of the object to handle next: the object's own material pulses between
// white and green until the tutorial moves on.
//
// Our rule: the highlight takes its material instance when it is created, not before its first
// frame. The tutorial asks for the first step's pulse before the first frame, and the order of
// components' first frames is not ours to rely on; taken at creation, the material is there
// whenever the tutorial asks.

#include "platform/core/component.h"
#include "platform/render/render_model.h"

namespace fixbench {

class TutorialHighlight : public fb::Component {
  public:
    static constexpr fb::Color kRest = fb::Color::white();
    static constexpr fb::Color kPulse{0, 1, 0, 1};

    // Takes the renderer's own material instance and makes it white.
    void awake() override;

    // After 2 s, pulses to green and back over and over, 1 s each way.
    void play();
    // Ends the pulse at once and makes the object white again, wherever the pulse was.
    void stop();

    // The object's own material instance (null until taken, or without a renderer).
    const fb::MaterialRef& material() const { return material_; }

  private:
    fb::MaterialRef material_;
};

}  // namespace fixbench
