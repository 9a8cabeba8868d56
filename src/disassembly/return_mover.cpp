/*
 * Swaps a dragged copy for the hidden part in the device. Rule and state belong to the Piece on
 * the part in the device, so press asks that one and release reports on it, while the object that
 * moves is the copy. After a swap the copy is hidden but still put back. A refused press leaves
 * refused_ set, and its release then does nothing.
 */
#include "disassembly/return_mover.h"

#include "disassembly/disassembly_state.h"
#include "disassembly/piece.h"
#include "game/object_tools.h"
#include "game/sound_player.h"
#include "platform/core/log.h"
#include "uifx/drop_bounce.h"

namespace fixbench {

namespace {
constexpr float kGrowSeconds = 0.3f;
constexpr float kShrinkSeconds = 0.5f;

bool shown(const fb::SceneObject* o) {
    return o && o->activeSelf();
}
}  // namespace

Piece* ReturnMover::partInDevice() const {
    return componentOf<Piece>(placed(destination));
}

bool ReturnMover::allowed() const {
    const Piece* piece = partInDevice();
    if (!fb::expect(piece, "the piece of the part in the device")) return false;
    if (kind == Kind::RepairPart) return piece->allowsItself();
    const Piece* governor = piece->governor.get();
    return fb::expect(governor, "the governing piece of the part in the device") && governor->allows(piece);
}

void ReturnMover::press() {
    refused_ = !allowed();
    if (refused_) return;
    distance = snapRadius;
    grabNow();
    object().setLocalScale(fb::Vec3(heldScale));
    growMarker(restHolder, kGrowSeconds);
    playSound(Sound::ItemPick);
}

void ReturnMover::release(int) {
    if (refused_) return;
    fb::SceneObject* inDevice = placed(destination);
    Piece* piece = partInDevice();
    if (kind == Kind::Part) {
        Draggable::release(1);
        if (near()) {
            // Only when the content shows both at once: the copy stays where the snap left it.
            if (shown(inDevice)) return;
            if (piece) piece->reportChange(false);
            setActive(inDevice, true);
            object().setActive(false);
            returnsOnRelease = true;
        }
        putBack();
        DropBounce::bounceIfAny(&object());
        shrinkMarker(restHolder, kShrinkSeconds);
    } else {
        // A null object counts as not shown, so without an alternative only the part's own place
        // must be empty. While the damaged part is still shown, the new one goes back and no
        // repair is counted.
        if (near() && !shown(inDevice) && !shown(placed(alternativeHolder))) {
            setActive(inDevice, true);
            object().setActive(false);
            // Counted before the report, because a closing report runs checkComplete, which must
            // find the new count.
            if (newPart) DisassemblyState::repairsDone += 1;
            if (piece) piece->reportChange(false);
        }
        returnsOnRelease = true;
        putBack();
        DropBounce::bounceIfAny(&object());
        shrinkMarker(restHolder, kShrinkSeconds);
        Draggable::release(1);
    }
    playSound(Sound::ItemDrop);
}

}  // namespace fixbench
