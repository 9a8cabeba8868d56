#pragma once
// One guided level: its device, screw holes, bowl screws and the pieces that count as in place,
// the number of repairs it asks for, and the completion test. The scene holds every level, inactive;
// the manager activates the one to play, which creates this component at once.

#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"
#include "platform/render/render_model.h"

namespace fb {
class SceneObject;
}

namespace fixbench {

class DisassemblyManager;

class DisassemblyLevel : public fb::Component {
  public:
    static fb::Ref<DisassemblyLevel> current;  // the level created last

    fb::Ref<fb::SceneObject> device;                   // moved by the screwdriver's holes and the ending
    fb::MaterialRef originalMaterial;                  // the device body's look once the level is done
    std::vector<fb::Ref<fb::SceneObject>> bowlScrews;  // the screws the bowl can show
    std::vector<fb::Ref<fb::SceneObject>> screwHoles;  // every hole of the device
    std::vector<std::string> piecesInPlace;            // the names that make the device whole
    bool opensUnlockPanel = false;                     // the unlock panel opens 2 s after the start
    fb::Ref<fb::SceneObject> unlockPanel;
    int repairsNeeded = 1;
    fb::Vec3 finalEuler{0, 0, 0};  // the device's local turn at the end of the ending
    fb::Ref<DisassemblyManager> manager;

    void awake() override;
    void start() override;

    // After every close: the level is done when as many pieces are in place as at the start and
    // the repairs are done. Only the counts are compared, not the names.
    void checkComplete();
    // One tutorial step further.
    void advanceTutorial();
    void openUnlockPanel();
};

}  // namespace fixbench
