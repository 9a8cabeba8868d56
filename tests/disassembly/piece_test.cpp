// The pieces' rules, asked as the movers and the screwdriver ask them, and what a reported change
// does to the level's list of pieces in place.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "disassembly/disassembly_level.h"
#include "disassembly/disassembly_manager.h"
#include "disassembly/disassembly_state.h"
#include "disassembly/piece.h"
#include "game/run_state.h"
#include "platform/render/camera.h"
#include "platform/services/services.h"
#include "support/engine_fixture.h"
#include "support/log_watch.h"

namespace {

using fixbench::DisassemblyState;
using fixbench::Piece;
using Kind = Piece::Kind;

class Pieces : public fbtest::EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        DisassemblyState::resetForNewRun();
        // The scene's manager on the main camera shows the one level, as the content does.
        fb::SceneObject& levelObject = e().createObject("level");
        levelObject.setActive(false);
        level = &levelObject.addComponent<fixbench::DisassemblyLevel>();
        fb::SceneObject& cam = e().createObject("Main Camera");
        cam.setActive(false);
        cam.setTag("MainCamera");
        cam.addComponent<fb::Camera>();
        auto& manager = cam.addComponent<fixbench::DisassemblyManager>();
        manager.refs.levels = {level};
        fb::SceneObject& panel = e().createObject("completion panel");
        panel.setActive(false);
        manager.refs.completionPanel = &panel;
        e().services().analytics().initialise();
        cam.setActive(true);
    }
    void TearDown() override {
        EngineTest::TearDown();
        DisassemblyState::resetForNewRun();
    }
    Piece& piece(const std::string& name, Kind kind) {
        auto& p = e().createObject(name).addComponent<Piece>();
        p.kind = kind;
        return p;
    }
    fixbench::DisassemblyLevel* level = nullptr;
};

// One question: the receiver (with a cover, an inner body, two screw holes, the shield's screw and
// the part's screw as its references, and a governor that is an open-cased body), the pieces that
// are open, and who asks.
struct RuleCase {
    const char* what;
    Kind receiver;
    std::vector<std::string> open;  // "cover", "inner", "hole0", "hole1", "shieldScrew", "partScrew", "self"
    std::optional<Kind> asker;      // none: nobody asked about
    bool expected;
    bool governed = false;          // the receiver has a governor
    bool governorGoverned = false;  // that governor itself has one (then it refuses other kinds)
    bool noHoles = false;           // the receiver's list of holes is empty
};

const RuleCase kRules[] = {
    // The device body: cover off only with the inner body in; holes only on a closed body with the
    // cover off and the inner body in; the inner body out only with the cover off and every hole
    // open; an inner part only with the inner body out.
    {"body: inner body with the cover on", Kind::Body, {"hole0", "hole1"}, Kind::InnerBody, false},
    {"body: inner body with a hole closed", Kind::Body, {"cover", "hole0"}, Kind::InnerBody, false},
    {"body: inner body with every hole open", Kind::Body, {"cover", "hole0", "hole1"}, Kind::InnerBody, true},
    {"body: inner body, no holes, cover off",
     Kind::Body,
     {"cover"},
     Kind::InnerBody,
     true,
     false,
     false,
     true},
    {"body: inner part with the inner body in", Kind::Body, {"cover"}, Kind::InnerPart, false},
    {"body: inner part with the inner body out", Kind::Body, {"inner"}, Kind::InnerPart, true},
    {"body: cover with the inner body in", Kind::Body, {}, Kind::Cover, true},
    {"body: cover with the inner body out", Kind::Body, {"inner"}, Kind::Cover, false},
    {"body: hole, cover off, inner in", Kind::Body, {"cover"}, Kind::ScrewHole, true},
    {"body: hole with the cover on", Kind::Body, {}, Kind::ScrewHole, false},
    {"body: hole with the inner body out", Kind::Body, {"cover", "inner"}, Kind::ScrewHole, false},
    {"body: hole while the body itself is open", Kind::Body, {"cover", "self"}, Kind::ScrewHole, false},
    {"body: another kind, no governor", Kind::Body, {}, Kind::Screwdriver, true},
    {"body: another kind, governed", Kind::Body, {}, Kind::Screwdriver, false, true},
    {"body: nobody, no governor", Kind::Body, {}, std::nullopt, true},
    {"body: nobody, governed", Kind::Body, {}, std::nullopt, false, true},
    // A device whose parts lie right under the cover.
    {"open body: cover", Kind::OpenBody, {"inner"}, Kind::Cover, true},
    {"open body: part with the cover on", Kind::OpenBody, {}, Kind::InnerPart, false},
    {"open body: part with the cover off", Kind::OpenBody, {"cover"}, Kind::InnerPart, true},
    {"open body: another kind, governed", Kind::OpenBody, {}, Kind::ScrewHole, false, true},
    // The shielded device: outer screws while the cover is on, the cover only with every outer
    // screw out, the part's screws with the cover off and the shield in, the shield with the cover
    // off and its screw out, a part with the cover off.
    {"shielded: outer screw, cover on", Kind::ShieldedBody, {}, Kind::ScrewHole, true},
    {"shielded: outer screw, cover off", Kind::ShieldedBody, {"cover"}, Kind::ScrewHole, false},
    {"shielded: cover with an outer screw in", Kind::ShieldedBody, {"hole1"}, Kind::Cover, false},
    {"shielded: cover with the outer screws out", Kind::ShieldedBody, {"hole0", "hole1"}, Kind::Cover, true},
    {"shielded: cover, no outer screws", Kind::ShieldedBody, {}, Kind::Cover, true, false, false, true},
    {"shielded: part screw, cover off, shield in", Kind::ShieldedBody, {"cover"}, Kind::PartScrewHole, true},
    {"shielded: part screw, shield out", Kind::ShieldedBody, {"cover", "inner"}, Kind::PartScrewHole, false},
    {"shielded: shield, its screw out",
     Kind::ShieldedBody,
     {"cover", "shieldScrew"},
     Kind::ShieldedInnerBody,
     true},
    {"shielded: shield, its screw in", Kind::ShieldedBody, {"cover"}, Kind::ShieldedInnerBody, false},
    {"shielded: part, cover off", Kind::ShieldedBody, {"cover"}, Kind::InnerPart, true},
    {"shielded: part, cover on", Kind::ShieldedBody, {}, Kind::InnerPart, false},
    {"shielded: nobody, governed", Kind::ShieldedBody, {}, std::nullopt, false, true},
    // The inner bodies.
    {"inner body: nobody", Kind::InnerBody, {"cover"}, std::nullopt, false},
    {"inner body: hole, in place, cover off", Kind::InnerBody, {"cover"}, Kind::ScrewHole, true},
    {"inner body: hole, cover on", Kind::InnerBody, {}, Kind::ScrewHole, false},
    {"inner body: cover while in place", Kind::InnerBody, {}, Kind::Cover, true},
    {"inner body: cover while out", Kind::InnerBody, {"self"}, Kind::Cover, false},
    {"inner body: another kind", Kind::InnerBody, {"cover"}, Kind::InnerPart, false},
    {"shield: part screw, in place, cover off",
     Kind::ShieldedInnerBody,
     {"cover"},
     Kind::PartScrewHole,
     true},
    {"shield: part screw while out", Kind::ShieldedInnerBody, {"cover", "self"}, Kind::PartScrewHole, false},
    {"shield: part with its screw out", Kind::ShieldedInnerBody, {"partScrew"}, Kind::InnerPart, true},
    {"shield: part with its screw in", Kind::ShieldedInnerBody, {"cover"}, Kind::InnerPart, false},
    {"shield: nobody", Kind::ShieldedInnerBody, {"cover"}, std::nullopt, false},
    // Pieces that pass the question on to their governor (an open-cased body).
    {"cover asks its governor: cover", Kind::Cover, {}, Kind::Cover, true, true},
    {"inner part asks its governor: part, cover on", Kind::InnerPart, {}, Kind::InnerPart, false, true},
    {"inner part asks its governor: part, cover off",
     Kind::InnerPart,
     {"cover"},
     Kind::InnerPart,
     true,
     true},
    {"screw without a governor", Kind::Screw, {}, Kind::Screwdriver, true},
    {"screwdriver without a governor, nobody", Kind::Screwdriver, {}, std::nullopt, true},
    {"screw whose governor refuses", Kind::Screw, {}, Kind::ScrewHole, false, true, true},
    // A hole: its governor about the hole first, then a screw into an empty hole and the
    // screwdriver into a full one.
    {"hole: screw into an empty hole", Kind::ScrewHole, {"self"}, Kind::Screw, true, true},
    {"hole: screw into a full hole", Kind::ScrewHole, {}, Kind::Screw, false, true},
    {"hole: driver into a full hole", Kind::ScrewHole, {}, Kind::Screwdriver, true, true},
    {"hole: driver into an empty hole", Kind::ScrewHole, {"self"}, Kind::Screwdriver, false, true},
    {"hole: driver, full, but the governor refuses the hole",
     Kind::ScrewHole,
     {},
     Kind::Screwdriver,
     false,
     true,
     true},
    {"hole: nobody", Kind::ScrewHole, {}, std::nullopt, false, true},
    {"hole: a loose screw is no bowl screw", Kind::ScrewHole, {"self"}, Kind::LooseScrew, false, true},
    {"part hole: driver into a full hole", Kind::PartScrewHole, {}, Kind::Screwdriver, true, true},
};

TEST_F(Pieces, RulesAnswerByTheAskersKindAndTheStatesTheyRead) {
    for (const RuleCase& c : kRules) {
        SCOPED_TRACE(c.what);
        Piece& r = piece("receiver", c.receiver);
        Piece& cover = piece("cover", Kind::Cover);
        Piece& inner = piece("inner", Kind::InnerBody);
        Piece& hole0 = piece("hole0", Kind::ScrewHole);
        Piece& hole1 = piece("hole1", Kind::ScrewHole);
        Piece& shieldScrew = piece("shieldScrew", Kind::PartScrewHole);
        Piece& partScrew = piece("partScrew", Kind::PartScrewHole);
        r.cover = &cover;
        r.innerBody = &inner;
        if (!c.noHoles) r.screwHoles = {&hole0, &hole1};
        r.innerBodyScrew = &shieldScrew;
        r.partScrew = &partScrew;
        if (c.governed) {
            Piece& g = piece("governor", Kind::OpenBody);
            g.cover = &cover;
            if (c.governorGoverned) g.governor = &piece("above", Kind::Body);
            r.governor = &g;
        }
        for (const std::string& name : c.open) {
            Piece* p = name == "self" ? &r : e().find(name)->getComponent<Piece>();
            p->reportChange(true);
        }
        const Piece* asker = c.asker ? &piece("asker", *c.asker) : nullptr;
        EXPECT_EQ(r.allows(asker), c.expected);
        for (fb::SceneObject* o : {&r.object(), &cover.object(), &inner.object(), &hole0.object(),
                                   &hole1.object(), &shieldScrew.object(), &partScrew.object()})
            o->setName("used");  // keep the next case's lookups to its own pieces
    }
}

TEST_F(Pieces, AMissingGovernorIsNamedAndRefuses) {
    fbtest::ExpectLog expected("missing the governing piece");
    Piece& cover = piece("Back Cover", Kind::Cover);
    EXPECT_FALSE(cover.allowsItself());
    EXPECT_EQ(expected.count(), 1);
}

TEST_F(Pieces, ReportsKeepTheListOfPiecesInPlace) {
    Piece& cover = piece("Back Cover", Kind::Cover);
    Piece& battery = piece("Battery", Kind::InnerPart);
    level->piecesInPlace = {"Back Cover", "Battery"};
    level->repairsNeeded = 1;
    frames(1);
    ASSERT_EQ(DisassemblyState::closedPieces, level->piecesInPlace);

    cover.reportChange(true);
    EXPECT_TRUE(cover.isOpen());
    EXPECT_EQ(DisassemblyState::closedPieces, std::vector<std::string>{"Battery"});
    // Opening a piece that is not in the list changes only the piece.
    piece("Screw", Kind::Screw).reportChange(true);
    EXPECT_EQ(DisassemblyState::closedPieces.size(), 1u);
    // Opening never completes, even with the counts matching.
    DisassemblyState::repairsDone = 1;
    battery.reportChange(true);
    battery.reportChange(false);
    EXPECT_FALSE(DisassemblyState::levelComplete) << "one piece short";
    // A close appends the name even when it is there already, and runs the test.
    battery.reportChange(false);
    EXPECT_EQ(DisassemblyState::closedPieces, (std::vector<std::string>{"Battery", "Battery"}));
    EXPECT_TRUE(DisassemblyState::levelComplete) << "only the counts are compared";
}

TEST_F(Pieces, TheLevelIsCompleteOnlyWithTheRepairsDone) {
    Piece& cover = piece("Back Cover", Kind::Cover);
    level->piecesInPlace = {"Back Cover"};
    level->repairsNeeded = 1;
    frames(1);
    cover.reportChange(true);
    cover.reportChange(false);
    EXPECT_FALSE(DisassemblyState::levelComplete) << "the list is whole but no repair was done";
    cover.reportChange(true);
    DisassemblyState::repairsDone = 1;
    cover.reportChange(false);
    EXPECT_TRUE(DisassemblyState::levelComplete);
}

}  // namespace
