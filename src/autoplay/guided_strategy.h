#pragma once
// How the built-in player plays a guided disassembly level, through the pointer only: it taps the
// device onto the turntable, takes off whatever the level's rules let come off next (screws with
// the screwdriver first, then parts by holding and dragging them to their trays, the damaged part
// to the bin), puts the new part in, and then puts everything back in the reverse order of taking
// it off (parts dragged back from their trays, screws from the bowl, screwed in), and presses Next.

#include <cstdint>
#include <vector>

#include "platform/core/math.h"
#include "platform/core/ref.h"

namespace fb {
class SceneObject;
}

namespace fixbench {

class AutoPlayer;
class DisassemblyManager;
class DisassemblyLevel;
class Piece;
class HoldMover;
class SwapMover;
class ReturnMover;

class GuidedStrategy {
  public:
    // Schedules at most one step; true when it did.
    bool act(AutoPlayer& player, DisassemblyManager& manager);

  private:
    bool turnScrewdriver(AutoPlayer& player, fb::SceneObject& screwdriver);
    bool takeSomethingOff(AutoPlayer& player, DisassemblyLevel& level, fb::SceneObject* screwdriver);
    bool putNewPartIn(AutoPlayer& player, DisassemblyLevel& level);
    bool putSomethingBack(AutoPlayer& player, DisassemblyLevel& level);
    bool unscrew(AutoPlayer& player, fb::SceneObject& screwdriver, fb::SceneObject& hole);
    bool screwIn(AutoPlayer& player, fb::SceneObject& hole);

    uint64_t scene_ = ~uint64_t(0);
    // What came off, in order: put back from the last.
    std::vector<fb::Ref<Piece>> takenOff_;
    // The level's movers, looked for again at each step, in lists that keep their storage.
    std::vector<HoldMover*> holdMovers_;
    std::vector<SwapMover*> swapMovers_;
    std::vector<ReturnMover*> returnMovers_;
};

}  // namespace fixbench
