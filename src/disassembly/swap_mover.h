#pragma once
// Moves a repair part itself between its place outside the device and its slot inside: the new
// part goes in, the damaged part comes out. Each asks the damaged part (for the new one) or the
// new part (for the damaged one) about itself before a press may take it. Moving the new part in
// counts the repair and reports it put in; the damaged part out reports it taken off.

#include "disassembly/snap_draggable.h"

namespace fixbench {

class SwapMover : public SnapDraggable {
  public:
    enum class Kind { NewPart, DamagedPart };
    Kind kind = Kind::NewPart;
    // NewPart: the damaged part's piece; DamagedPart: the new part's piece.
    fb::Ref<Piece> counterpart;
    fb::Ref<fb::SceneObject> previousHolder;  // the holder at the last grab

    void press() override;
    void release(int returnMode = 1) override;
};

}  // namespace fixbench
