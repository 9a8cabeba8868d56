/*
 * Decides whether a piece may change its state now, and records the change once it is made. A
 * question travels along the governor links until a body kind answers it from the states of the
 * pieces it refers to. Taking off and putting back ask the same question, so both need the
 * neighbours in the same state. Only reportChange writes state_, together with the list of closed
 * pieces that all pieces share.
 */
#include "disassembly/piece.h"

#include <algorithm>

#include "disassembly/disassembly_level.h"
#include "disassembly/disassembly_state.h"
#include "platform/core/log.h"
#include "platform/core/scene_object.h"

namespace fixbench {

using Kind = Piece::Kind;

const std::string& Piece::name() const {
    return object().name();
}

// A missing piece is neither open nor closed: a rule that needs it open refuses, while a rule that
// only needs it not closed passes.
bool Piece::isOpen(const fb::Ref<Piece>& p) {
    return fb::expect(p.get(), "a piece the device's rule reads") && p->isOpen();
}

bool Piece::isClosed(const fb::Ref<Piece>& p) {
    return fb::expect(p.get(), "a piece the device's rule reads") && p->isClosed();
}

// A missing governor refuses here, whereas screws and the screwdriver are free while they have
// none.
bool Piece::forward(const Piece* dependent) const {
    const Piece* g = governor.get();
    return fb::expect(g, "the governing piece of a cover, part or screw hole") && g->allows(dependent);
}

bool Piece::allows(const Piece* dependent) const {
    const bool absent = dependent == nullptr;
    const Kind asker = absent ? Kind::Cover : dependent->kind;
    auto is = [&](Kind k) { return !absent && asker == k; };
    switch (kind) {
        case Kind::Cover:
        case Kind::InnerPart:
            return forward(dependent);

        case Kind::Screw:
        case Kind::LooseScrew:
        case Kind::Screwdriver:
            return governorUnset() || governor->allows(dependent);

        // For a bowl screw over a hole in a Body, the screw asks the hole and the hole asks the
        // Body about itself, which wants itself closed, its cover open and innerBody closed. Only
        // then does the hole's own state count.
        case Kind::ScrewHole:
        case Kind::PartScrewHole:
            // Its own governor decides about the hole first; then a screw goes only into an empty
            // hole and the screwdriver only into one that holds a screw.
            if (!forward(this)) return false;
            if (is(Kind::Screw)) return isOpen();
            if (is(Kind::Screwdriver)) return isClosed();
            return false;

        case Kind::InnerBody:
            if (is(Kind::ScrewHole)) return isClosed() && isOpen(cover);
            if (is(Kind::Cover)) return isClosed();
            return false;

        // Gives the order cover, screws, inner body, inner part: the cover moves only while
        // innerBody is closed, the holes need the cover open, innerBody needs the holes empty, and
        // the inner part needs innerBody open. Putting back passes the same tests in reverse.
        case Kind::Body:
            if (is(Kind::InnerBody)) {
                if (isClosed(cover)) return false;
                return std::none_of(screwHoles.begin(), screwHoles.end(),
                                    [](const fb::Ref<Piece>& h) { return isClosed(h); });
            }
            if (is(Kind::InnerPart)) return isOpen(innerBody);
            if (is(Kind::Cover)) return isClosed(innerBody);
            if (is(Kind::ScrewHole)) return isClosed() && isOpen(cover) && isClosed(innerBody);
            return governorUnset();

        case Kind::OpenBody:
            if (is(Kind::Cover)) return true;
            if (is(Kind::InnerPart)) return isOpen(cover);
            return governorUnset();

        // The screws sit outside the cover here: their holes answer only while it is closed, and
        // it moves only when none of them holds a screw.
        case Kind::ShieldedBody:
            if (is(Kind::ScrewHole)) return isClosed(cover);
            if (is(Kind::Cover))
                return std::none_of(screwHoles.begin(), screwHoles.end(),
                                    [](const fb::Ref<Piece>& h) { return isClosed(h); });
            if (is(Kind::PartScrewHole)) return isOpen(cover) && isClosed(innerBody);
            if (is(Kind::ShieldedInnerBody)) return isOpen(cover) && isOpen(innerBodyScrew);
            if (is(Kind::InnerPart)) return isOpen(cover);
            return governorUnset();

        case Kind::ShieldedInnerBody:
            if (is(Kind::PartScrewHole)) return isClosed() && isOpen(cover);
            if (is(Kind::InnerPart)) return isOpen(partScrew);
            return false;
    }
    return false;
}

// State and list change first, so checkComplete and advanceTutorial run with the new values in
// place.
void Piece::reportChange(bool opened) {
    auto& closed = DisassemblyState::closedPieces;
    DisassemblyLevel* level = DisassemblyLevel::current.get();
    if (opened) {
        state_ = State::Open;
        if (auto at = std::find(closed.begin(), closed.end(), name()); at != closed.end()) closed.erase(at);
    } else {
        state_ = State::Closed;
        closed.push_back(name());
        if (fb::expect(level, "the guided level")) level->checkComplete();
    }
    if (DisassemblyState::tutorialOn && level) level->advanceTutorial();
}

}  // namespace fixbench
