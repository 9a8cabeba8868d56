#pragma once
// Drag and drop of one part of the phone in a repair level: the back cover, the damaged component,
// the new component or the adhesive sheet. The role follows from the object's tag and from the tag
// of the trigger the part reaches.

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"

namespace fb {
class SceneObject;
class Camera;
}  // namespace fb

namespace fixbench {

class GameManager;

class Movement : public fb::Component {
  public:
    static fb::Ref<Movement> current;

    fb::Vec3 mOffset{0, 0, 0};
    float mZCoord = 0;
    bool hasTapped = false;
    fb::Ref<fb::SceneObject> newComponentPos;  // scene: the holder of this role's places
    fb::Ref<fb::SceneObject> UseComponent;
    float initialY = 0;
    int mouseDown = 0;
    bool hasCollided = false;
    fb::Vec3 initialPosition{0, 0, 0};
    fb::Ref<fb::Camera> camera;
    bool isFirstTime = true;
    bool atRight = false;
    fb::Ref<GameManager> GM;
};

}  // namespace fixbench
