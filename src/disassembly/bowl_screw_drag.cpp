/*
 * A press picks the screw from the bowl, each drag call searches the holes, and release acts on
 * what the last search left in nearestHole and shortestDistance: the screw is either seated or
 * dropped back into the bowl. Whether a hole takes the screw is decided by the screw's Piece,
 * after drag has made the hole's Piece its governor. The list of holes is taken from the current
 * level in start, so the level must be set by then.
 */
#include "disassembly/bowl_screw_drag.h"

#include "disassembly/disassembly_level.h"
#include "disassembly/disassembly_manager.h"
#include "disassembly/disassembly_state.h"
#include "disassembly/piece.h"
#include "disassembly/screw_bowl.h"
#include "disassembly/screw_hole.h"
#include "game/object_tools.h"
#include "game/sound_player.h"
#include "platform/core/scene_object.h"
#include "platform/tween/fluent.h"

namespace fixbench {

namespace tw = fb::tw;

namespace {
constexpr float kDevicePoseSeconds = 0.5f;
const fb::Vec3 kHeldEuler{90, 0, 0};

// A hole counts as taken while its seated-screw child is switched on, which is what seatIn does. A
// hole without that child counts as free.
bool holdsScrew(fb::SceneObject* hole) {
    fb::SceneObject* seated = childOf(hole, ScrewHole::kSeatedScrew);
    return seated && seated->activeSelf();
}
}  // namespace

void BowlScrewDrag::start() {
    if (DisassemblyLevel* level = DisassemblyLevel::current.get()) holes = level->screwHoles;
}

void BowlScrewDrag::press() {
    fb::SceneObject& self = object();
    if (ScrewBowl* bowl = ScrewBowl::instance.get()) bowl->pick(self);
    grabNow();
    self.setLocalEulerAngles(kHeldEuler);
    self.setLocalScale(fb::Vec3(1));
    playSound(Sound::ScrewPick);
}

// The answer depends on the governor that drag set last. A screw without a Piece is refused
// everywhere.
bool BowlScrewDrag::accepted() const {
    const Piece* piece = object().getComponent<Piece>();
    return piece && piece->allowsItself();
}

void BowlScrewDrag::drag(const fb::Ray& ray, float d) {
    follow(ray, d);
    // Both results are cleared before the first possible return, so a release cannot use a hole
    // found in an earlier frame. With attaching not allowed they stay cleared and the screw goes
    // back to the bowl.
    nearestHole.reset();
    shortestDistance = std::numeric_limits<float>::max();
    if (!DisassemblyState::attachAllowed) return;
    fb::SceneObject& self = object();
    Piece* piece = self.getComponent<Piece>();
    ScrewBowl* bowl = ScrewBowl::instance.get();
    for (const auto& h : holes) {
        fb::SceneObject* hole = h.get();
        if (!hole) continue;
        // With a snap radius of 100 and free, accepting holes at 150, 80 and 40 in that order, 150
        // is not recorded because it is outside the radius, 80 is, and 40 then replaces it.
        const float dist = screenDistance(self, *hole);
        if (dist < shortestDistance) {
            if (dist < snapRadius) {
                // The nearest hole so far is taken: nothing more this frame.
                if (holdsScrew(hole)) return;
                shortestDistance = dist;
                nearestHole = hole;
                if (piece) piece->governor = hole->getComponent<Piece>();
                // nearestHole stays set after a refusal, but release asks accepted again and so
                // does not seat the screw there.
                if (!accepted()) return;
                if (hole->childCount() >= 2) {
                    setActive(childOf(hole, ScrewHole::kScrewHighlight), true);
                    self.setParent(hole, true);
                }
            }
            fb::SceneObject* before = previousHole.get();
            if (before && before != hole && before->childCount() >= 2)
                setActive(childOf(before, ScrewHole::kScrewHighlight), false);
        } else {
            setActive(childOf(hole, ScrewHole::kScrewHighlight), false);
            if (bowl) bowl->drop(self);
        }
        previousHole = hole;
    }
}

void BowlScrewDrag::seatIn(fb::SceneObject& hole) {
    // While this flag is set DeviceTap ignores taps, so a tap cannot take the device off the
    // turntable as the screwdriver comes in.
    DisassemblyState::screwdriverEngaged = true;
    returnsOnRelease = true;
    setActive(childOf(&hole, ScrewHole::kScrewHighlight), false);
    // The hole shows a screw of its own, and the dragged object is switched off at the end instead
    // of staying in the hole.
    setActive(childOf(&hole, ScrewHole::kSeatedScrew), true);
    if (ScrewBowl* bowl = ScrewBowl::instance.get()) {
        bowl->sendScrewdriverInto(hole);
        bowl->screwSeated();
    }
    object().setActive(false);
}

void BowlScrewDrag::release(int) {
    fb::SceneObject& self = object();
    fb::SceneObject* hole = nearestHole.get();
    if (accepted() && hole && shortestDistance < snapRadius) {
        seatIn(*hole);
        if (DisassemblyManager* m = DisassemblyManager::instance.get())
            if (fb::SceneObject* d = m->device.get())
                if (const auto* data = hole->getComponent<ScrewHole>()) {
                    // The device moves and turns to the pose stored in the hole's ScrewHole, both
                    // over the same half second. A hole without that component still gets its
                    // screw, but the device keeps its pose.
                    tw::localMove(*d, data->devicePosition, kDevicePoseSeconds).ease(fb::Ease::OutBack);
                    tw::localRotateQuaternion(*d, data->deviceRotation, kDevicePoseSeconds)
                        .ease(fb::Ease::OutBack);
                }
        playSound(Sound::ScrewIntoDevice);
    } else {
        if (ScrewBowl* bowl = ScrewBowl::instance.get()) bowl->drop(self);
        self.setLocalPosition(fb::Vec3(0));
        self.setLocalRotation(fb::Quat(1, 0, 0, 0));
        playSound(Sound::ScrewIntoBowl);
    }
    // Both outcomes end here, undoing the scale of 1 that press gave the screw. The mode passed in
    // is ignored and the base class gets 0.
    self.setLocalScale(fb::Vec3(kLaidScale));
    Draggable::release(0);
}

}  // namespace fixbench
