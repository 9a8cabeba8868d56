#pragma once
// Interface stand-in; the full effect replaces this file.
#include "platform/core/component.h"
#include "platform/core/ref.h"
namespace fb {
class SceneObject;
}
namespace fixbench {
class DropBounce : public fb::Component {
  public:
    static fb::Ref<DropBounce> instance;
    void bounce(fb::SceneObject& target);
    static void bounceIfAny(fb::SceneObject* target);
};
}  // namespace fixbench
