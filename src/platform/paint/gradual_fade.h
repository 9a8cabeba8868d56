#pragma once
// A wet mist that dries: on the same object as a `PaintBrush`, it makes what the brush paints
// fade back over `seconds` to what the surface showed before the stroke (on fresh paint, the
// unpainted look).
//
// The drying belongs to the painted surface, not to this component: strokes made while it is
// enabled keep drying after it is disabled or destroyed, and strokes made after that stay. A texel
// painted again while it dries starts its time afresh; lasting paint over it stops the drying.
// The surface redraws drying texels every third frame (see PaintableSurface), and a fade lasts at
// most 65 seconds.

#include "platform/core/component.h"

namespace fb {

class GradualFade final : public Component {
  public:
    float seconds = 1.5f;
};

}  // namespace fb
