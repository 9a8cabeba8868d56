#pragma once
// On every phone template: the phone's end-of-job show (it turns to its end pose and spins, a new
// wallpaper on its screen) and where the screen protector sits on this model. The latest made one,
// the current phone's, is `instance`.

#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"
#include "platform/render/assets.h"

namespace fb {
class SceneObject;
}

namespace fixbench {

class PhoneShowcase : public fb::Component {
  public:
    static fb::Ref<PhoneShowcase> instance;

    std::vector<fb::TextureRef> screenWallpapers;  // scene; may be empty
    fb::Vec3 protectorPosition{0, 0, 0};           // scene: world position of the protector canvas
    fb::Vec3 protectorScale{1, 1, 1};              // scene: its local scale on this model
    fb::Ref<fb::SceneObject> phonePoses;           // the level's phone poses, taken at creation
    fb::Ref<fb::SceneObject> screen;               // phone child 5

    void awake() override;
    void onDestroy() override;

    // End of a repair job: phone to its end pose, the camera to a fixed view of it.
    void endOfRepair();
    // End of the protector, spray and cleaning jobs: phone to its end pose, camera pose 3.
    void endOfCosmeticJob();
    // An endless spin about the phone's own y axis, a turn every 3 s.
    void spin();
    void changeWallpaper();
};

}  // namespace fixbench
