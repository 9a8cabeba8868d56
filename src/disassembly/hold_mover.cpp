/*
 * Runs a timed lift, then swaps the part for its counterpart. With useHold on, press starts
 * holdToLift, which calls grabNow only at its end, so a part at rest does not follow the pointer
 * during the wait. release reads loaded and near() to decide on the swap, then undoes what press
 * began. refused_ carries the answer of press over to release, and turningAllowed is off between
 * the two.
 */
#include "disassembly/hold_mover.h"

#include "disassembly/disassembly_manager.h"
#include "disassembly/disassembly_state.h"
#include "disassembly/piece.h"
#include "game/object_tools.h"
#include "game/sound_player.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/ui/ui.h"
#include "uifx/drop_bounce.h"

namespace fixbench {

namespace {
constexpr float kMarkerSeconds = 0.3f;
}

// For an InnerPart both branches end at the governor, since its own allows forwards there; with a
// Body as governor the answer is whether innerBody is open. A missing piece or governor refuses.
bool HoldMover::allowed() const {
    const Piece* piece = object().getComponent<Piece>();
    if (!fb::expect(piece, "the held part's piece")) return false;
    if (kind == Kind::RepairPart) return piece->allowsItself();
    const Piece* governor = piece->governor.get();
    return fb::expect(governor, "the held part's governing piece") && governor->allows(piece);
}

void HoldMover::press() {
    refused_ = !allowed();
    if (refused_) return;
    // What the last press measured says nothing about this one.
    distance = snapRadius;
    object().setLocalScale(fb::Vec3(heldScale));
    if (useHold) {
        if (!holding && !loaded) hold_ = startRoutine(holdToLift());
    } else {
        loaded = true;
    }
    DisassemblyState::turningAllowed = false;
}

void HoldMover::showHoldPanel(bool on) {
    DisassemblyManager* m = manager_.get();
    if (!m) return;
    setActive(m->refs.holdPanel.get(), on);
    if (!on)
        if (fb::Image* fill = m->refs.holdFill.get()) fill->fillAmount = 0;
}

fb::Routine HoldMover::holdToLift() {
    showHoldPanel(true);
    growMarker(destination, kMarkerSeconds);
    holding = true;
    // With holdSeconds 1 and frames of 0.25 s the fill shows 0.25, 0.5, 0.75 and 1.0; the loop
    // waits one more frame after the last and then ends.
    float progress = 0;
    while (progress < holdSeconds) {
        progress += engine().time().deltaTime;
        if (DisassemblyManager* m = manager_.get())
            if (fb::Image* fill = m->refs.holdFill.get()) fill->fillAmount = progress;
        co_await fb::NextFrame{};
    }
    showHoldPanel(false);
    holding = false;
    loaded = true;
    grabNow();
    playSound(Sound::ItemPick);
}

void HoldMover::cancelHold() {
    if (!holding) return;
    showHoldPanel(false);
    stopRoutine(hold_);
    holding = false;
}

void HoldMover::snap() {
    if (loaded) SnapDraggable::snap();
}

void HoldMover::release(int) {
    if (refused_) return;
    Piece* piece = object().getComponent<Piece>();
    // Must be read first: the steps below clear loaded and put the part back.
    const bool takenOff = near() && loaded;
    if (kind == Kind::Part) {
        Draggable::release(1);
        cancelHold();
        if (takenOff) {
            if (piece) piece->reportChange(true);
            object().setActive(false);
            setActive(placed(destination), true);
            returnsOnRelease = true;
            DropBounce::bounceIfAny(placed(destination));
        }
        putBack();
        loaded = false;
        DisassemblyState::turningAllowed = true;
        shrinkMarker(destination, kMarkerSeconds);
    } else {
        cancelHold();
        if (takenOff) {
            setActive(placed(destination), true);
            DropBounce::bounceIfAny(placed(destination));
            object().setActive(false);
            returnsOnRelease = true;
            // Takes back the repair that ReturnMover counted, before the report that may advance
            // the tutorial.
            if (newPart) DisassemblyState::repairsDone -= 1;
            if (piece) piece->reportChange(true);
        }
        loaded = false;
        putBack();
        DisassemblyState::turningAllowed = true;
        Draggable::release(1);
        shrinkMarker(destination, kMarkerSeconds);
    }
    playSound(Sound::ItemDrop);
}

}  // namespace fixbench
