#pragma once
// The placement hint: one pointing hand that shows what to drag or swipe next by moving, over and
// over, from a start point to an end point. A request identical to the move already running (same
// end, time, curve and repeat) leaves that move undisturbed, so a hint can be asked for every
// frame.

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"

namespace fixbench {

class PlacementHint : public fb::Component {
  public:
    static fb::Ref<PlacementHint> instance;

    fb::Vec3 restPosition{0, 0, 0};    // the hand's own position at scene start: where parts go back
    fb::Vec3 binPoint{0, 0, 0};        // scene
    fb::Vec3 trayPoint{0, 0, 0};       // scene: where the new component waits
    fb::Vec3 componentPoint{0, 0, 0};  // the damaged component's place, kept for the new one
    fb::Vec3 protectorStart{0, 0, 0};  // scene
    fb::Vec3 protectorEnd{0, 0, 0};    // scene
    fb::Vec3 coverSwing[2] = {};       // scene: the two ends of the swing over the back cover
    int swingIndex = 1;

    void awake() override;
    void onDestroy() override;

    void show();
    void hide();
    // Swings between the two cover points, back and forth, until another hint replaces it.
    void swingOverCover();
    void pointDamagedToBin(fb::Vec3 componentPosition);
    void pointNewToPlace();
    void pointBackToPhone(fb::Vec3 startPosition);
    void pointProtectorLay();
    void pointProtectorPeel();

  private:
    // Puts the hand at `from` and moves it to `to`, unless that very move is already running.
    void loopMove(fb::Vec3 from, fb::Vec3 to, float time);
};

}  // namespace fixbench
