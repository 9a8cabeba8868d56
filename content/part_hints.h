#pragma once
// Small looks of the content that need a frame callback: the swipe arrow beside a screw and a slow
// bob for decorations. They only move their own object and read their parent; game state is never
// changed here.

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace content {

// On a screw's swipe hint (the screw's child 1). The arrow points the way the next swipe goes:
// right while the screw is in, left while it is out. It glides a little along that way and back,
// in the screw's own plane.
class SwipeHint : public fb::Component {
  public:
    float travel = 0.12f;  // local units either side of the rest place
    float speed = 5.0f;    // radians per second of the glide

    void awake() override;
    void onEnable() override;
    void update() override;

  private:
    void face();
    fb::Vec3 rest_{0, 0, 0};
    float direction_ = 1.0f;
    float phase_ = 0.0f;
};

// Bobs its object up and down about where it was built (a hint badge, a title decoration).
class Bob : public fb::Component {
  public:
    fb::Vec3 amplitude{0, 8, 0};
    float speed = 2.0f;
    float phase = 0.0f;

    void awake() override;
    void update() override;

  private:
    fb::Vec3 rest_{0, 0, 0};
    float time_ = 0.0f;
};

// Turns its object steadily about its own z axis (a sunburst behind a title).
class Spin : public fb::Component {
  public:
    float degreesPerSecond = 10.0f;
    void update() override;
};

}  // namespace content
