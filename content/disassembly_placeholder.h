#pragma once
// Scene 1 until the guided disassembly levels exist: a friendly card that says they come here, and
// a Next button that ends the level the way the real one will, so the progression into the
// workshop works end to end.

#include "platform/core/component.h"
#include "platform/core/engine.h"

namespace content {

// The level's end, on the placeholder's Next button. At creation it reports the level's start, as
// the real level manager does.
class DisassemblyPlaceholder : public fb::Component {
  public:
    void awake() override;
    // Sends "<product>:Level Complete:<n>", raises the saved level number, then loads the main
    // scene once three levels are done, or shows an interstitial and plays this scene again.
    // A second press before the load happens does nothing.
    void OnClickNextLvlBtn();

  private:
    bool done_ = false;
};

void buildDisassemblyPlaceholder(fb::Engine& e);

}  // namespace content
