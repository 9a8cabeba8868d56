#pragma once
// Takes a part off the device: the player holds it for a second (a progress panel fills), then drags
// it to its destination; released near there, the part is swapped for its counterpart at the
// destination and reported taken off. Released early the hold is cancelled; released away, the
// part goes back.
//
// `Kind::Part` asks the part's governor about the part (covers, the inner body); `Kind::RepairPart`
// asks the part about itself (the damaged part, or the new one taken out again, which takes its
// repair back).

#include "disassembly/snap_draggable.h"
#include "platform/schedule/routine.h"

namespace fixbench {

class HoldMover : public SnapDraggable {
  public:
    enum class Kind { Part, RepairPart };
    Kind kind = Kind::Part;
    bool newPart = false;  // a repair part that is the new one
    float holdSeconds = 1.0f;
    bool useHold = true;   // off: the press counts as held at once, the part does not follow
    bool holding = false;  // the hold is running
    bool loaded = false;   // the hold is over: the part follows and snaps

    void press() override;
    void snap() override;
    void release(int returnMode = 1) override;

  private:
    bool allowed() const;
    fb::Routine holdToLift();
    void cancelHold();
    void showHoldPanel(bool on);

    fb::RoutineId hold_ = 0;
};

}  // namespace fixbench
