#pragma once
// The disassembly scene's controller, on the main camera: it shows the guided level chosen by the
// saved "level" with its background, reports the level's start, opens the completion panel, and
// leads on from it (Next: the next guided level, or the workshop after the last one; Replay: the
// workshop's title).

#include <vector>

#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace fb {
class SceneObject;
class Image;
}  // namespace fb

namespace fixbench {

class DisassemblyLevel;

class DisassemblyManager : public fb::Component {
  public:
    static fb::Ref<DisassemblyManager> instance;  // the manager created last

    struct SceneRefs {
        std::vector<fb::Ref<DisassemblyLevel>> levels;  // in play order, their objects inactive
        fb::Ref<fb::SceneObject> holdPanel;             // shown while a part is held before it moves
        fb::Ref<fb::Image> holdFill;                    // that panel's progress
        fb::Ref<fb::SceneObject> completionPanel;
        fb::Ref<fb::SceneObject> backgrounds;  // one child per level, in level order
    };
    SceneRefs refs;

    fb::Ref<DisassemblyLevel> level;  // the level shown
    fb::Ref<fb::SceneObject> device;  // its device

    void awake() override;

    // The saved level to show, "level" (default 0).
    int levelNumber() const;
    void setLevelNumber(int n);

    void selectLevel();
    void showBackground();
    void levelCompleted();
    // Bound to the completion panel's Next: records the completion and loads the next level, or the
    // main scene after the last guided level. A second press before the load does nothing.
    void nextLevel();
    // Bound to Replay: the main scene, with no key changed.
    void replay();

  private:
    // A saved level outside the scene's levels (an edited or damaged file) falls back to the
    // guided level the player is at.
    int playableLevel();
    bool leaving_ = false;
};

}  // namespace fixbench
