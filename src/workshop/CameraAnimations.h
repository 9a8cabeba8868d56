#pragma once
// Camera poses and close-ups of the main scene. One per scene, on the main camera's object.

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"

namespace fb {
class SceneObject;
}

namespace fixbench {

class CameraAnimations : public fb::Component {
  public:
    static fb::Ref<CameraAnimations> instance;

    fb::Ref<fb::SceneObject> cam;              // the main camera, taken at creation
    fb::Ref<fb::SceneObject> cameraPositions;  // scene: camera poses by child index

    void awake() override;
    void onDestroy() override;

    // To camera pose `index`: position and rotation over 1 s, in-cubic.
    void adjustingCameraPositions(int index);
    // To a given position and Euler rotation over 2 s, in-cubic.
    void adjustingCameraPositions(fb::Vec3 cameraPosition, fb::Vec3 cameraAngle);
    // A close-up of the component at `componentPosition`.
    void componentZoomIn(fb::Vec3 componentPosition);
};

}  // namespace fixbench
