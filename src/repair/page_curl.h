#pragma once
// A page-curl effect on a canvas, laid out after every frame from where the front page's corner
// has been dragged: the front turns, the mask and the shading follow at half the turn.

#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace fb {
class SceneObject;
}

namespace fixbench {

class PageCurl : public fb::Component {
  public:
    fb::Ref<fb::SceneObject> canvas;   // scene
    fb::Ref<fb::SceneObject> front;    // scene: the page's dragged corner
    fb::Ref<fb::SceneObject> mask;     // scene
    fb::Ref<fb::SceneObject> shading;  // scene: the gradient along the fold

    void lateUpdate() override;
};

}  // namespace fixbench
