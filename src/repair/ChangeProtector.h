#pragma once
// The screen-protector level: the old protector is peeled off with upward swipes, the tools clean
// the screen, and the new protector is laid with downward swipes. The swipe is read every frame
// from the vertical pointer movement anywhere on the screen. `newPosition` ends the level (it also
// ends the spray level).

#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/render/assets.h"

namespace fb {
class SceneObject;
}

namespace fixbench {

class ChangeProtector : public fb::Component {
  public:
    static fb::Ref<ChangeProtector> current;

    fb::Ref<fb::SceneObject> newProtectorPosition;  // scene
    fb::Ref<fb::SceneObject> completionPoint;       // scene
    fb::SpriteRef protectorImage;                   // scene
    float currentMousePosition = 0;
    float previousMousePosition = 0;
    float rateOfChange = 0.02f;
    bool protectorHasBeenRemoved = false;
    bool isFirstTime = true;
    bool isLevelComplete = false;
    bool screenCleaned = false;

    void start() override;
    void update() override;
    void onDestroy() override;

    void callTools();
    void changeSprite();
    void showIndicator();
    void newPosition();
};

}  // namespace fixbench
