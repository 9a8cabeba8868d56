#pragma once
// A page-curl effect on a canvas, laid out after every frame from where the front page's corner
// has been dragged: the front turns, the mask and the shading follow at half the turn.

#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace fb {
class SceneObject;
}

namespace fixbench {

class CurlEf : public fb::Component {
  public:
    fb::Ref<fb::SceneObject> Canvas;       // scene
    fb::Ref<fb::SceneObject> _Front;       // scene
    fb::Ref<fb::SceneObject> _Mask;        // scene
    fb::Ref<fb::SceneObject> _GradOutter;  // scene

    void lateUpdate() override;
};

}  // namespace fixbench
