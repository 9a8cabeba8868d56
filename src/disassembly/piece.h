#pragma once
// A piece of a guided level's device that is either in place or off: a cover, the inner body, an
// inner part, a screw hole, a screw from the bowl or the screwdriver. Each piece keeps its state and
// the level's list of pieces in place, and answers one question for the movers and the screwdriver:
// may a given piece change its state now?
//
// The question is asked of the piece that governs the other one, usually the device's body, and
// its answer depends on the asker's kind (see `allows`). Together the kinds and their references,
// set by the level's content, give the level its order of taking apart and putting back.

#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace fixbench {

class Piece : public fb::Component {
  public:
    enum class State { Open = 0, Closed = 1 };

    enum class Kind {
        Cover,              // asks its governor
        InnerPart,          // asks its governor
        Screw,              // a screw from the bowl: its governor, once it has one
        LooseScrew,         // like a bowl screw
        Screwdriver,        // its governor is the hole it approaches
        ScrewHole,          // the hole's governor first, then empty for a screw, full for the driver
        PartScrewHole,      // a hole of the damaged part's screws: as ScrewHole
        InnerBody,          // held in by screws under the cover
        Body,               // the device: cover, inner body and screw holes
        OpenBody,           // a device whose parts sit right under its cover
        ShieldedBody,       // outer screws hold the cover; a screwed shield over the parts
        ShieldedInnerBody,  // the shield over a part held by its own screw
    };

    Kind kind = Kind::Cover;
    // The piece whose rule decides for this one. The screwdriver and the bowl screws set theirs to
    // the hole they approach.
    fb::Ref<Piece> governor;
    // What the body kinds look at.
    fb::Ref<Piece> cover;
    fb::Ref<Piece> innerBody;
    std::vector<fb::Ref<Piece>> screwHoles;  // a body's holes, or a shielded body's outer screws
    fb::Ref<Piece> innerBodyScrew;           // the shield's own screw (shielded body)
    fb::Ref<Piece> partScrew;                // the screw of the part under the shield

    State state() const { return state_; }
    bool isOpen() const { return state_ == State::Open; }
    bool isClosed() const { return state_ == State::Closed; }

    // True when `dependent` may change its state now, by this piece's rule. A null dependent is
    // "nobody asked about": the bodies answer by whether they have a governor, the others refuse.
    bool allows(const Piece* dependent) const;
    // A piece asked about itself: what the movers ask of the part they move.
    bool allowsItself() const { return allows(this); }

    // A finished change: taken off or unscrewed (`opened`), or put back or screwed in. Keeps the
    // level's list of pieces in place (a close appends the name, even a second time; an open
    // removes its first entry), runs the level's completion test after a close, and in the
    // tutorial advances its step after either. Callers report only real changes.
    void reportChange(bool opened);

    const std::string& name() const;

  private:
    bool forward(const Piece* dependent) const;
    static bool isOpen(const fb::Ref<Piece>& p);
    static bool isClosed(const fb::Ref<Piece>& p);
    bool governorUnset() const { return !governor; }

    State state_ = State::Closed;
};

}  // namespace fixbench
