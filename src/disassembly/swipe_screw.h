#pragma once
// A screw that opens and closes itself on a horizontal swipe anywhere, apart from the level's
// pieces: leftwards it turns a full turn out and rises, rightwards back in. A screwdriver, if it is
// given one, turns with it.

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"

namespace fb {
class SceneObject;
}

namespace fixbench {

class SwipeScrew : public fb::Component {
  public:
    fb::Ref<fb::SceneObject> screwdriver;
    float fullTurn = 360.0f;
    float rise = 0.2f;
    float seconds = 1.0f;
    bool isOpen = false;  // set when an opening move ends, cleared when a closing one ends
    fb::Vec2 swipeStart{0, 0};
    fb::Vec2 swipeEnd{0, 0};

    void update() override;
    void open();
    void close();

  private:
    void turnBy(float degrees, float lift, bool openAtEnd);
};

}  // namespace fixbench
