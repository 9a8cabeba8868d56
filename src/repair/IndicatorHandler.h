#pragma once
// The placement hint: one pointing hand that shows what to drag or swipe next by moving, over and
// over, from a start point to an end point. A request identical to the move already running (same
// end, time, curve and repeat) leaves that move undisturbed, so a hint can be asked for every
// frame.

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"

namespace fixbench {

class IndicatorHandler : public fb::Component {
  public:
    static fb::Ref<IndicatorHandler> instance;

    fb::Vec3 initialPosition{0, 0, 0};       // the hand's own position at scene start
    fb::Vec3 binPosition{0, 0, 0};           // scene
    fb::Vec3 NewComponentPosition{0, 0, 0};  // scene
    fb::Vec3 componentPosition{0, 0, 0};
    fb::Vec3 initialPosProtector{0, 0, 0};  // scene
    fb::Vec3 finalPosProtector{0, 0, 0};    // scene
    fb::Vec3 coverAnimPos[2] = {};          // scene
    int index = 1;

    void awake() override;
    void onDestroy() override;

    void showIndicator();
    void hideIndicator();
    void coverRemoval();
    void componentRemoval(fb::Vec3 compPosition);
    void componentAddition();
    void putCoverBack(fb::Vec3 startPosition);
    void addProtector();
    void removeProtector();

  private:
    // Puts the hand at `from` and moves it to `to`, unless that very move is already running.
    void loopMove(fb::Vec3 from, fb::Vec3 to, float time);
};

}  // namespace fixbench
