/*
 * While the screwdriver is dragged, finds the nearest screw-bearing hole on screen, lights it and
 * hangs the driver under it; a release there poses the device and hands over to ScrewdriverTurn.
 * Each searching drag() recomputes nearestHole and shortestDistance, and release() acts on what
 * the last one left. previousHole carries the lit hole from frame to frame, so highlight and
 * parent change only when the hole does.
 */
#include "disassembly/screwdriver_drag.h"

#include "disassembly/disassembly_level.h"
#include "disassembly/disassembly_manager.h"
#include "disassembly/disassembly_state.h"
#include "disassembly/piece.h"
#include "disassembly/screw_hole.h"
#include "disassembly/screwdriver_turn.h"
#include "game/object_tools.h"
#include "game/sound_player.h"
#include "platform/core/scene_object.h"
#include "platform/render/render_model.h"
#include "platform/tween/fluent.h"

namespace fixbench {

namespace tw = fb::tw;

namespace {
// The device's move and its turn share this time, so both end together.
constexpr float kDevicePoseSeconds = 0.5f;

bool holdsScrew(fb::SceneObject* hole) {
    fb::SceneObject* seated = childOf(hole, ScrewHole::kSeatedScrew);
    return seated && seated->activeSelf();
}
}  // namespace

// The holes are copied from the level here, so later changes to the level's list do not reach this
// one.
void ScrewdriverDrag::start() {
    if (DisassemblyManager* m = DisassemblyManager::instance.get()) {
        device = m->device;
        if (DisassemblyLevel* level = m->level.get()) holes = level->screwHoles;
    }
    line = object().getComponent<fb::LineRenderer>();
}

void ScrewdriverDrag::press() {
    if (!DisassemblyState::screwdriverSeeks) return;
    grabNow();
    object().setLocalScale(fb::Vec3(kHeldScale));
    playSound(Sound::ScrewdriverPick);
}

// The answer depends on the piece's governor, which drag() sets to the candidate hole's piece
// before it asks.
bool ScrewdriverDrag::accepted() const {
    const Piece* piece = object().getComponent<Piece>();
    return piece && piece->allowsItself();
}

void ScrewdriverDrag::drag(const fb::Ray& ray, float d) {
    follow(ray, d);
    if (!DisassemblyState::screwdriverSeeks) return;
    // The search starts afresh each frame. If no hole is in range, the distance stays at the
    // maximum and a release counts as a drop.
    shortestDistance = std::numeric_limits<float>::max();
    nearestHole.reset();
    // Kept because the loop overwrites previousHole, while the check after it needs the hole that
    // was lit before this frame.
    fb::SceneObject* before = previousHole.get();
    bool found = false;
    fb::SceneObject& self = object();
    Piece* piece = self.getComponent<Piece>();
    for (const auto& h : holes) {
        fb::SceneObject* hole = h.get();
        if (!hole) continue;
        const float dist = screenDistance(self, *hole);
        // With a radius of 30 and full holes at 25, 28 and 12, the first is taken, the second
        // skipped and the third replaces the first. Equal distances keep the earlier hole.
        if (!(dist < shortestDistance && dist < snapRadius)) continue;
        // The nearest hole so far is empty: nothing more this frame, not even a later full hole.
        if (!holdsScrew(hole)) return;
        shortestDistance = dist;
        nearestHole = hole;
        if (hole != previousHole.get()) {
            if (piece) piece->governor = hole->getComponent<Piece>();
            // A refusal leaves highlight, parent and previousHole as they were, so the next frame
            // asks again.
            if (!accepted()) return;
            setActive(childOf(hole, ScrewHole::kDriverHighlight), true);
            setActive(childOf(previousHole.get(), ScrewHole::kDriverHighlight), false);
            self.setParent(hole, true);
            self.setLocalRotation(fb::Quat(1, 0, 0, 0));
        }
        previousHole = hole;
        found = true;
    }
    if (!found && before) {
        setActive(childOf(before, ScrewHole::kDriverHighlight), false);
        self.setParent(nullptr, true);
        // Undoes the identity rotation the driver was given under the hole.
        self.setLocalEulerAngles(savedEuler_);
        previousHole.reset();
    }
}

void ScrewdriverDrag::setDevicePose(fb::SceneObject& hole) {
    if (fb::SceneObject* d = device.get())
        if (const auto* data = hole.getComponent<ScrewHole>()) {
            tw::localMove(*d, data->devicePosition, kDevicePoseSeconds).ease(fb::Ease::OutBack);
            tw::localRotateQuaternion(*d, data->deviceRotation, kDevicePoseSeconds).ease(fb::Ease::OutBack);
        }
    fb::SceneObject& self = object();
    // ScrewdriverTurn takes the driver's parent as the hole to work, so this must be done before
    // turning starts.
    self.setParent(&hole, true);
    self.setLocalPosition(fb::Vec3(0));
    self.setLocalRotation(fb::Quat(1, 0, 0, 0));
}

// Closes dragging and the turntable for as long as the driver is in the hole;
// ScrewdriverTurn::handBack() sets the same three flags back.
void ScrewdriverDrag::startTurning() {
    DisassemblyState::dragAllowed = false;
    DisassemblyState::turningAllowed = false;
    DisassemblyState::screwdriverEngaged = true;
    if (auto* turn = object().getComponent<ScrewdriverTurn>()) turn->setEnabled(true);
    setActive(childOf(&object(), kSwipeHintAfterDrag), true);
}

void ScrewdriverDrag::release(int) {
    fb::SceneObject& self = object();
    fb::SceneObject* hole = nearestHole.get();
    if (hole && shortestDistance < snapRadius && DisassemblyState::screwdriverSeeks) {
        if (accepted()) {
            returnsOnRelease = false;
            setDevicePose(*hole);
            startTurning();
            setActive(childOf(hole, ScrewHole::kDriverHighlight), false);
            if (fb::LineRenderer* l = line.get()) {
                l->setEnabled(false);
                l->setPositionCount(0);
            }
        }
        // Forgotten even after a refusal, so the next drag treats this hole as new and asks it
        // again.
        previousHole.reset();
        playSound(Sound::ScrewdriverOnScrew);
    } else {
        self.setParent(nullptr, true);
        playSound(Sound::ScrewdriverDrop);
    }
    self.setLocalScale(fb::Vec3(1));
    Draggable::release(1);
}

}  // namespace fixbench
