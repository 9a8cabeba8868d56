#pragma once
// Puts a part back into the device: the mover sits on the part's counterpart outside the device,
// which is dragged at once (no hold) to the place in the device; released near there, the part in
// the device is shown again and reported put back, and the counterpart is hidden.
//
// `Kind::Part` asks the part's governor about the part in the device; `Kind::RepairPart` asks that
// part about itself and also refuses while either the part or its alternative (the damaged one
// for the new one, and the other way round) already lies in the place. A new part counts a repair.

#include "disassembly/snap_draggable.h"

namespace fixbench {

class ReturnMover : public SnapDraggable {
  public:
    enum class Kind { Part, RepairPart };
    Kind kind = Kind::Part;
    bool newPart = false;
    fb::Ref<fb::SceneObject> alternativeHolder;  // the holder of the alternative part (repair parts)

    void press() override;
    void release(int returnMode = 1) override;

  private:
    bool allowed() const;
    Piece* partInDevice() const;
};

}  // namespace fixbench
