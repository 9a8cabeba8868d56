#pragma once
// The screen-protector level: the old protector is peeled off with upward swipes, the tools clean
// the screen, and the new protector is laid with downward swipes. The swipe is read every frame
// from the vertical pointer movement anywhere on the screen. `finishJob` ends the level (it also
// ends the spray level).

#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/render/assets.h"

namespace fb {
class SceneObject;
}

namespace fixbench {

class ScreenProtector : public fb::Component {
  public:
    static fb::Ref<ScreenProtector> current;

    fb::Ref<fb::SceneObject> waitingPlace;  // scene: where the new protector waits, beyond the phone
    fb::Ref<fb::SceneObject> settledPlace;  // scene: where it settles, over the screen
    fb::SpriteRef newProtectorSprite;       // scene
    float pointerY = 0;
    float lastPointerY = 0;
    float swipeStep = 0.02f;     // world units a swipe frame moves the protector towards its goal
    bool oldOneOff = false;      // the old protector has been peeled off
    bool hintPending = true;     // the hand shows until the first press
    bool finished = false;       // the new protector is laid
    bool screenCleaned = false;  // the cleaning tools are done

    void start() override;
    void update() override;
    void onDestroy() override;

    void callCleaningTools();
    void bringNewProtector();
    void showHint();
    void finishJob();
};

}  // namespace fixbench
