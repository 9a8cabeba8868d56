/*
 * Carries a repair part between its two holders and keeps the repair count and the part's piece in
 * step with where it ends up. press() asks the counterpart and notes the starting holder;
 * release() compares the final holder with it.
 */
#include "disassembly/swap_mover.h"

#include "disassembly/disassembly_state.h"
#include "disassembly/piece.h"
#include "game/sound_player.h"
#include "platform/core/log.h"
#include "platform/core/scene_object.h"
#include "uifx/drop_bounce.h"

namespace fixbench {

void SwapMover::press() {
    const Piece* other = counterpart.get();
    refused_ = !fb::expect(other, "the repair part's counterpart piece") || !other->allowsItself();
    if (refused_) return;
    // Discards the last grab's measurement, so near() is false until a drag measures again.
    distance = snapRadius;
    grabNow();
    previousHolder = object().parent();
    object().setLocalScale(fb::Vec3(heldScale));
    playSound(Sound::ItemPick);
    DisassemblyState::turningAllowed = false;
}

void SwapMover::release(int) {
    if (refused_) return;
    fb::SceneObject& o = object();
    Piece* piece = o.getComponent<Piece>();
    const bool newOne = kind == Kind::NewPart;
    if (near()) {
        o.setParent(destination.get(), true);
        // Only a change of holder counts: a new part lifted from its slot and dropped there again
        // leaves repairsDone alone.
        if (o.parent() != previousHolder.get()) {
            if (newOne) DisassemblyState::repairsDone += 1;
            // True reports a part taken off, false one put in, so the two kinds pass opposite
            // values.
            if (piece) piece->reportChange(!newOne);
        }
    } else {
        if (o.parent() != previousHolder.get()) {
            if (newOne) DisassemblyState::repairsDone -= 1;
            if (piece) piece->reportChange(newOne);
        }
        returnsOnRelease = true;
        o.setParent(restHolder.get(), true);
    }
    o.setAsFirstSibling();
    o.setLocalScale(fb::Vec3(1));
    Draggable::release(1);
    DisassemblyState::turningAllowed = true;
    DropBounce::bounceIfAny(&o);
    playSound(Sound::ItemDrop);
}

}  // namespace fixbench
