// Which hole the dragged screwdriver goes for: holes within its snap radius in their order, a
// strictly nearer later one winning, and an empty hole that is the nearest so far ending the
// search. A small bench: a camera looking along +z at holes laid out in screen pixels.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "disassembly/disassembly_state.h"
#include "disassembly/piece.h"
#include "disassembly/pointer_driver.h"
#include "disassembly/screw_hole.h"
#include "disassembly/screwdriver_drag.h"
#include "disassembly/screwdriver_turn.h"
#include "platform/core/engine.h"
#include "platform/input/input.h"
#include "platform/physics/collider.h"
#include "platform/render/camera.h"
#include "support/engine_fixture.h"

namespace {

using fb::SceneObject;
using fb::Vec2;
using fb::Vec3;
using fixbench::DisassemblyState;
using fixbench::Piece;

constexpr float kDepth = 5.0f;
const Vec2 kAim{540, 900};  // where the pointer brings the screwdriver's tip

class ScrewdriverSearch : public fbtest::EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        DisassemblyState::resetForNewRun();
        SceneObject& cam = e().createObject("Main Camera");
        cam.setTag("MainCamera");
        cam.addComponent<fb::Camera>();
        cam.addComponent<fixbench::PointerDriver>();
        body = &e().createObject("body").addComponent<Piece>();
        body->kind = Piece::Kind::OpenBody;  // ungoverned: lets every hole be worked
        SceneObject& d = e().createObject("screwdriver");
        d.setPosition(world({200, 300}));
        fb::BoxCollider& box = d.addComponent<fb::BoxCollider>();
        box.size = {0.3f, 0.3f, 0.3f};
        d.addComponent<Piece>().kind = Piece::Kind::Screwdriver;
        drag = &d.addComponent<fixbench::ScrewdriverDrag>();
        drag->followX = drag->followY = drag->followZ = true;
        d.addComponent<fixbench::ScrewdriverTurn>().setEnabled(false);
        driver = &d;
        DisassemblyState::screwdriverSeeks = true;
        DisassemblyState::attachAllowed = true;
        frames(1);
    }
    void TearDown() override {
        EngineTest::TearDown();
        DisassemblyState::resetForNewRun();
    }
    Vec3 world(Vec2 screen) { return fb::Camera::main()->screenToWorldPoint({screen.x, screen.y, kDepth}); }
    // A hole `offset` pixels from the aim point, with or without its screw.
    SceneObject* hole(const std::string& name, Vec2 offset, bool screwed) {
        SceneObject& h = e().createObject(name);
        h.setPosition(world(kAim + offset));
        auto& p = h.addComponent<Piece>();
        p.kind = Piece::Kind::ScrewHole;
        p.governor = body;
        h.addComponent<fixbench::ScrewHole>();
        for (const char* child : {"driver glow", "screw glow", "screw"})
            e().createObject(child, &h).setActive(false);
        h.child(fixbench::ScrewHole::kSeatedScrew)->setActive(screwed);
        drag->holes.push_back(&h);
        return &h;
    }
    // The screwdriver is pressed and its tip brought to the aim point; the finger stays down.
    void bringToAim() {
        auto& s = e().input().script();
        const Vec2 from{200, 300};
        const double t = s.later(0.0);
        s.press(t, from);
        for (int i = 1; i <= 10; ++i) s.move(t + 0.02 * i, from + (kAim - from) * (float(i) / 10.0f));
        while (!s.idle()) frames(1);
        frames(2);
    }
    Piece* body = nullptr;
    SceneObject* driver = nullptr;
    fixbench::ScrewdriverDrag* drag = nullptr;
};

TEST_F(ScrewdriverSearch, TheFirstInRangeUnlessALaterOneIsStrictlyNearer) {
    SceneObject* a = hole("A", {12, 0}, true);
    SceneObject* b = hole("B", {0, 12}, true);
    SceneObject* c = hole("C", {-8, 0}, true);
    bringToAim();
    EXPECT_EQ(drag->nearestHole.get(), c) << "a later hole strictly nearer wins";
    EXPECT_EQ(driver->parent(), c);
    EXPECT_TRUE(c->child(fixbench::ScrewHole::kDriverHighlight)->activeSelf());
    EXPECT_FALSE(a->child(fixbench::ScrewHole::kDriverHighlight)->activeSelf());
    (void)b;
}

TEST_F(ScrewdriverSearch, EqualDistancesKeepTheFirst) {
    SceneObject* a = hole("A", {10, 0}, true);
    hole("B", {-10, 0}, true);
    bringToAim();
    EXPECT_EQ(drag->nearestHole.get(), a);
}

TEST_F(ScrewdriverSearch, AnEmptyHoleNearestSoFarEndsTheSearch) {
    // The empty hole comes first and is in range: the full one after it is never looked at.
    hole("empty", {5, 0}, false);
    hole("full", {0, 10}, true);
    bringToAim();
    EXPECT_EQ(drag->nearestHole.get(), nullptr);
    EXPECT_EQ(driver->parent(), nullptr);
}

TEST_F(ScrewdriverSearch, AFullHoleChosenEarlierStaysWhenANearerEmptyOneEndsTheSearch) {
    SceneObject* full = hole("full", {0, 10}, true);
    hole("empty", {5, 0}, false);
    bringToAim();
    EXPECT_EQ(drag->nearestHole.get(), full);
    EXPECT_EQ(driver->parent(), full);
}

TEST_F(ScrewdriverSearch, NothingBeyondThirtyPixels) {
    hole("far", {32, 0}, true);
    bringToAim();
    EXPECT_EQ(drag->nearestHole.get(), nullptr);
    EXPECT_EQ(driver->parent(), nullptr);
}

TEST_F(ScrewdriverSearch, NothingTheHolesGovernorRefuses) {
    // A governed body answers no about other kinds than its own parts.
    Piece& above = e().createObject("above").addComponent<Piece>();
    body->governor = &above;
    SceneObject* refused = hole("refused", {4, 0}, true);
    bringToAim();
    EXPECT_NE(driver->parent(), refused);
    EXPECT_FALSE(refused->child(fixbench::ScrewHole::kDriverHighlight)->activeSelf());
}

TEST_F(ScrewdriverSearch, AReleaseOverTheHoleStartsTurningThere) {
    SceneObject* h = hole("hole", {6, 0}, true);
    bringToAim();
    auto& s = e().input().script();
    s.release(s.later(0.0), kAim);
    frames(3);
    EXPECT_EQ(driver->parent(), h);
    EXPECT_EQ(driver->localPosition(), Vec3(0));
    EXPECT_TRUE(driver->getComponent<fixbench::ScrewdriverTurn>()->isActiveAndEnabled());
    EXPECT_TRUE(DisassemblyState::screwdriverEngaged);
    EXPECT_FALSE(DisassemblyState::dragAllowed) << "the pointer driver rests while it turns";
    EXPECT_FALSE(h->child(fixbench::ScrewHole::kDriverHighlight)->activeSelf());
}

}  // namespace
