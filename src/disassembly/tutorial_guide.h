#pragma once
// Interface stand-in; the full guide replaces this file.
#include "platform/core/component.h"
#include "platform/core/ref.h"
namespace fixbench {
class TutorialGuide : public fb::Component {
  public:
    static fb::Ref<TutorialGuide> instance;
    void selectStep();
};
}  // namespace fixbench
