/*
 * A tap moves the device to the other of its two places, with onTurntable telling which one it is
 * at. The move makes the device a child of the new place and then tweens its local pose to zero,
 * so one reset serves both directions. The flags in DisassemblyState change in the same call,
 * which keeps them in step with the device's place.
 */
#include "disassembly/device_tap.h"

#include "disassembly/disassembly_state.h"
#include "disassembly/tutorial_guide.h"
#include "game/sound_player.h"
#include "platform/core/log.h"
#include "platform/core/scene_object.h"

namespace fixbench {

namespace tw = fb::tw;

namespace {
constexpr float kMoveSeconds = 0.5f;
}

void DeviceTap::onPointerDown() {
    if (DisassemblyState::levelComplete || DisassemblyState::screwdriverEngaged) return;
    switchPlace();
}

void DeviceTap::switchPlace() {
    fb::SceneObject* d = device.get();
    if (!fb::expect(d && turntable.get(), "the device and its turntable")) return;
    if (!onTurntable) {
        // A turntable that already has a child refuses the device. Nothing has been changed by
        // this point, so the tap has no effect.
        if (turntable->childCount() > 0) return;
        d->setParent(turntable.get(), true);
        resetPose();
        onTurntable = true;
        DisassemblyState::screwdriverSeeks = true;
        DisassemblyState::attachAllowed = true;
        playSound(Sound::DevicePick);
        // Just the first step is completed by this move; picking up the device later leaves the
        // tutorial where it is.
        if (DisassemblyState::tutorialStep() == 0) {
            DisassemblyState::setTutorialStep(1);
            if (TutorialGuide* guide = TutorialGuide::instance.get()) guide->selectStep();
        }
    } else {
        d->setParent(&object(), true);
        resetPose();
        onTurntable = false;
        DisassemblyState::attachAllowed = false;
        DisassemblyState::screwdriverSeeks = false;
    }
}

void DeviceTap::resetPose() {
    fb::SceneObject& d = *device;
    // After a quick second tap the new turn starts from wherever the stopped one had got to.
    turn_.kill();
    tw::localMove(d, fb::Vec3(0), kMoveSeconds);
    turn_ = tw::localRotate(d, fb::Vec3(0), kMoveSeconds);
    // The rest place may hold the device smaller than the turntable does; it takes the size of
    // the place it moves to.
    tw::scale(d, fb::Vec3(1), kMoveSeconds);
}

}  // namespace fixbench
