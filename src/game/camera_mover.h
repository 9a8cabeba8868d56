#pragma once
// Moves the main camera between the workshop's camera poses and into close-ups. One per main
// scene, on the main camera's object, reached as `CameraMover::instance`.

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"

namespace fb {
class SceneObject;
}

namespace fixbench {

class CameraMover : public fb::Component {
  public:
    static fb::Ref<CameraMover> instance;

    fb::Ref<fb::SceneObject> camera;  // the main camera's object, taken at creation
    fb::Ref<fb::SceneObject> poses;   // scene: camera poses by child index (contract.h `poses`)

    void awake() override;
    void onDestroy() override;

    // To camera pose `index`: position and rotation over 1 s, in-cubic.
    void moveToPose(int index);
    // To a given position and Euler rotation over 2 s, in-cubic.
    void moveTo(fb::Vec3 position, fb::Vec3 euler);
    // A close look at the component at `componentPosition`, over 1 s: from this far off it, turned
    // by kCloseUpEuler, the whole board stays in view.
    static constexpr fb::Vec3 kCloseUpOffset{-0.078f, 0.141f, 0.166f};
    static constexpr fb::Vec3 kCloseUpEuler{35, 160, 0};
    void closeUpOn(fb::Vec3 componentPosition);

  private:
    // In-cubic over `seconds`; with reduced motion, there at once.
    void glide(fb::Vec3 position, fb::Vec3 euler, float seconds);
};

}  // namespace fixbench
