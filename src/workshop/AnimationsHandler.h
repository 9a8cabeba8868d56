#pragma once
// On every phone template: the phone's end-of-job animations, its wallpaper at the end, and where
// the screen protector sits on this model. The latest created one (the current phone's) is
// `instance`.

#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"
#include "platform/render/assets.h"

namespace fb {
class SceneObject;
}

namespace fixbench {

class GameManager;

class AnimationsHandler : public fb::Component {
  public:
    static fb::Ref<AnimationsHandler> instance;

    std::vector<fb::TextureRef> screenWallpapers;  // scene; may be empty
    fb::Ref<fb::SceneObject> MobilePositions;      // the phone poses, taken at creation
    fb::Ref<fb::SceneObject> screen;               // phone child 5
    fb::Ref<GameManager> GM;
    fb::Vec3 ProtectorPosition{0, 0, 0};  // scene
    fb::Vec3 ProtectorScale{1, 1, 1};     // scene

    void awake() override;
    void onDestroy() override;

    // End of a repair job: phone to its end pose, a fixed camera view.
    void screwLevelEndAnimation();
    // End of the protector, spray and cleaning jobs: phone to its end pose, camera pose 3.
    void protectorLevelEndAnimation();
    // Endless spin of the phone about its own Y axis.
    void levelCompletePhoneAnim();
    void changeWallpaper();

  private:
    void collapseSettingsPanel();
};

}  // namespace fixbench
