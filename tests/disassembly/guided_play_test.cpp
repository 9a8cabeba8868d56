// The guided levels played through the pointer on the real scene: the device's tap and what it
// allows, holding a part off (and letting go too early or too far), the tutorial's steps, putting
// a part where the other one still lies, moving the new part itself, the screwdriver in a hole and
// the bowl's places.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "content/game_scenes.h"
#include "disassembly/bowl_place.h"
#include "disassembly/device_tap.h"
#include "disassembly/disassembly_level.h"
#include "disassembly/disassembly_manager.h"
#include "disassembly/disassembly_state.h"
#include "disassembly/hold_mover.h"
#include "disassembly/piece.h"
#include "disassembly/return_mover.h"
#include "disassembly/screw_bowl.h"
#include "disassembly/screw_hole.h"
#include "disassembly/screwdriver_turn.h"
#include "disassembly/screwdriver_unlock.h"
#include "disassembly/swap_mover.h"
#include "disassembly/tutorial_guide.h"
#include "game/run_state.h"
#include "platform/core/engine.h"
#include "platform/input/input.h"
#include "platform/physics/collider.h"
#include "platform/render/camera.h"
#include "platform/services/services.h"
#include "platform/store/settings_store.h"
#include "platform/ui/ui.h"
#include "support/engine_fixture.h"
#include "support/log_watch.h"
#include "workshop/workshop_controller.h"

namespace {

using fb::SceneObject;
using fb::Vec2;
using fb::Vec3;
using fixbench::DisassemblyManager;
using fixbench::DisassemblyState;
using fixbench::Piece;
using fixbench::RunState;

class GuidedPlay : public fbtest::EngineTest {
  protected:
    void SetUp() override {
        RunState::resetForNewRun();
        DisassemblyState::resetForNewRun();
        fixbench::WorkshopController::phoneQueue.clear();
        EngineTest::SetUp();
        content::registerGameScenes(e());
        e().services().analytics().initialise();
    }
    void TearDown() override {
        EngineTest::TearDown();
        RunState::resetForNewRun();
        DisassemblyState::resetForNewRun();
    }
    DisassemblyManager& load(int level) {
        RunState::setCompletedLevels(level);
        e().settings().setInt("level", level);
        if (level >= 1) e().settings().setInt("ScrewDriver", 1);
        e().loadSceneNow(fixbench::scenes::kDisassembly);
        frames(1);
        return *DisassemblyManager::instance;
    }
    // An object of the level being played by name, shown or not: on its device (which may sit
    // on the turntable), in the level, or elsewhere in the scene. Every level has its own back
    // cover, so the level's own come first.
    SceneObject* find(const std::string& name) {
        std::function<SceneObject*(SceneObject*)> look = [&](SceneObject* o) -> SceneObject* {
            if (!o) return nullptr;
            if (o->name() == name) return o;
            for (int i = 0; i < o->childCount(); ++i)
                if (SceneObject* f = look(o->child(i))) return f;
            return nullptr;
        };
        DisassemblyManager* m = DisassemblyManager::instance.get();
        if (SceneObject* f = look(m ? m->device.get() : nullptr)) return f;
        if (SceneObject* f = look(m && m->level ? &m->level->object() : nullptr)) return f;
        for (int i = 0; i < e().activeScene().rootCount(); ++i)
            if (SceneObject* f = look(e().activeScene().root(i))) return f;
        return nullptr;
    }
    // Where a press finds the object (the middle of its collider), and where it lies.
    Vec2 pressAt(SceneObject& o) {
        Vec3 at = o.position();
        if (auto* box = o.getComponent<fb::BoxCollider>()) at = box->bounds().center();
        return screen(at);
    }
    Vec2 screen(Vec3 world) {
        const Vec3 s = fb::Camera::main()->worldToScreenPoint(world);
        return {s.x, s.y};
    }
    fb::ScriptedInput& script() { return e().input().script(); }
    void run(double until) {
        while (script().now() < until + 1e-9 || !script().idle()) frames(1);
        frames(2);
    }
    // Press at `from`, keep still `hold` seconds, move to `to` over `moveSeconds`, release there.
    void holdAndDrag(Vec2 from, Vec2 to, double hold, double moveSeconds = 0.4) {
        auto& s = script();
        const double t = s.later(0.0);
        s.press(t, from);
        const int moves = 24;
        for (int i = 1; i <= moves; ++i)
            s.move(t + hold + moveSeconds * i / moves, from + (to - from) * (float(i) / moves));
        s.release(t + hold + moveSeconds + 0.1, to);
        run(t + hold + moveSeconds + 0.1);
    }
    void tapDevice() {
        SceneObject* device = DisassemblyManager::instance->device.get();
        auto* tap = device->parent()->getComponent<fixbench::DeviceTap>();
        ASSERT_NE(tap, nullptr);
        run(script().tap(script().later(0.0), pressAt(tap->object()), 0.05));
        seconds(0.6f);
    }
    Piece& piece(const std::string& name) { return *find(name)->getComponent<Piece>(); }
};

TEST_F(GuidedPlay, TheDevicesTapDecidesWhatMayAttach) {
    DisassemblyManager& m = load(1);
    auto* tap = m.device->parent()->getComponent<fixbench::DeviceTap>();
    EXPECT_FALSE(DisassemblyState::attachAllowed);
    EXPECT_FALSE(DisassemblyState::screwdriverSeeks);
    tapDevice();
    EXPECT_TRUE(tap->onTurntable);
    EXPECT_TRUE(DisassemblyState::attachAllowed);
    EXPECT_TRUE(DisassemblyState::screwdriverSeeks);
    EXPECT_EQ(m.device->parent()->name(), "Turntable");
    EXPECT_NEAR(m.device->localScale().x, 1.0f, 1e-4f) << "it takes the turntable's size";
    // A tap while the screwdriver is engaged is ignored; the next takes the device back.
    DisassemblyState::screwdriverEngaged = true;
    run(script().tap(script().later(0.0), pressAt(tap->object()), 0.05));
    EXPECT_TRUE(tap->onTurntable);
    DisassemblyState::screwdriverEngaged = false;
    run(script().tap(script().later(0.0), pressAt(tap->object()), 0.05));
    seconds(0.6f);
    EXPECT_FALSE(tap->onTurntable);
    EXPECT_FALSE(DisassemblyState::attachAllowed);
    EXPECT_FALSE(DisassemblyState::screwdriverSeeks);
}

TEST_F(GuidedPlay, APartComesOffOnlyAfterAFullSecondAndNearItsTray) {
    DisassemblyManager& m = load(0);
    tapDevice();
    SceneObject& cover = *find("Back Cover");
    SceneObject& trayPlace = *find("Back Cover Tray Place");
    SceneObject* hold = m.refs.holdPanel.get();
    const Vec3 rest = cover.position();

    // Let go after half a second: the hold is cancelled and nothing changes.
    auto& s = script();
    double t = s.later(0.0);
    s.press(t, pressAt(cover));
    s.release(t + 0.5, pressAt(cover));
    while (s.now() < t + 0.3) frames(1);
    EXPECT_TRUE(hold->activeSelf()) << "the progress shows while held";
    EXPECT_GT(m.refs.holdFill->fillAmount, 0.2f);
    run(t + 0.5);
    EXPECT_FALSE(hold->activeSelf());
    EXPECT_EQ(m.refs.holdFill->fillAmount, 0.0f);
    EXPECT_TRUE(piece("Back Cover").isClosed());
    EXPECT_NEAR(glm::length(cover.position() - rest), 0.0f, 1e-3f);

    // A full second, then let go far from the tray (the opposite corner of the screen).
    holdAndDrag(pressAt(cover), {float(e().screenWidth()) - 20.0f, float(e().screenHeight()) - 20.0f}, 1.1);
    seconds(0.2f);
    EXPECT_TRUE(piece("Back Cover").isClosed()) << "away from the tray nothing is taken off";
    EXPECT_TRUE(cover.activeSelf());
    EXPECT_NEAR(glm::length(cover.position() - rest), 0.0f, 1e-3f) << "it goes back to its place";
    EXPECT_FALSE(DisassemblyState::turningAllowed == false) << "turning is allowed again";

    // A full second and over the tray: the cover is swapped for its copy there.
    holdAndDrag(pressAt(cover), screen(trayPlace.position()), 1.1);
    EXPECT_TRUE(piece("Back Cover").isOpen());
    EXPECT_FALSE(cover.activeSelf());
    EXPECT_TRUE(find("Back Cover Copy")->activeSelf());
    EXPECT_EQ(DisassemblyState::closedPieces, std::vector<std::string>{"Damaged Battery"});
}

TEST_F(GuidedPlay, TheTutorialWalksThroughItsFiveStepsAndTheLevelCompletes) {
    DisassemblyManager& m = load(0);
    fixbench::TutorialGuide* guide = fixbench::TutorialGuide::instance.get();
    ASSERT_NE(guide, nullptr);
    EXPECT_EQ(DisassemblyState::tutorialStep(), 0);
    EXPECT_EQ(guide->currentText, "Tap on Mobile");
    SceneObject& newCopy = *find("New Battery Copy");
    SceneObject& coverCopy = *find("Back Cover Copy");
    EXPECT_FALSE(newCopy.getComponent<fb::BoxCollider>()->enabled()) << "the new part waits for its step";

    tapDevice();
    EXPECT_EQ(DisassemblyState::tutorialStep(), 1);
    EXPECT_EQ(guide->currentText, "Remove Back Cover");
    holdAndDrag(pressAt(*find("Back Cover")), screen(find("Back Cover Tray Place")->position()), 1.1);
    EXPECT_EQ(DisassemblyState::tutorialStep(), 2);
    EXPECT_EQ(guide->currentText, "Remove Damage Part");
    holdAndDrag(pressAt(*find("Damaged Battery")), screen(find("Damaged Battery Tray Place")->position()),
                1.1);
    EXPECT_EQ(DisassemblyState::tutorialStep(), 3);
    EXPECT_EQ(guide->currentText, "Place New Part");
    EXPECT_TRUE(newCopy.getComponent<fb::BoxCollider>()->enabled());
    holdAndDrag(pressAt(newCopy), screen(find("New Battery Place")->position()), 0.05);
    EXPECT_EQ(DisassemblyState::tutorialStep(), 4);
    EXPECT_EQ(DisassemblyState::repairsDone, 1);
    EXPECT_TRUE(coverCopy.getComponent<fb::BoxCollider>()->enabled());
    EXPECT_FALSE(DisassemblyState::levelComplete) << "the cover is still off";
    holdAndDrag(pressAt(coverCopy), screen(find("Back Cover Place")->position()), 0.05);
    EXPECT_EQ(DisassemblyState::tutorialStep(), 5);
    EXPECT_TRUE(DisassemblyState::levelComplete);
    EXPECT_TRUE(m.refs.completionPanel->activeSelf());
    // Once complete, the device no longer takes a tap.
    SceneObject* device = m.device.get();
    const Vec3 before = device->position();
    run(script().tap(script().later(0.0), screen(before), 0.05));
    EXPECT_EQ(device->parent()->name(), "Turntable");
}

TEST_F(GuidedPlay, TheNewPartDoesNotGoWhereTheDamagedOneStillLies) {
    load(0);
    tapDevice();
    holdAndDrag(pressAt(*find("Back Cover")), screen(find("Back Cover Tray Place")->position()), 1.1);
    SceneObject& newCopy = *find("New Battery Copy");
    // The tutorial has not reached the new part yet: its collider is off, so switch it on as the
    // later step would, to drop it on the damaged battery.
    newCopy.getComponent<fb::BoxCollider>()->setEnabled(true);
    const int repairs = DisassemblyState::repairsDone;
    holdAndDrag(pressAt(newCopy), screen(find("New Battery Place")->position()), 0.05);
    EXPECT_EQ(DisassemblyState::repairsDone, repairs);
    EXPECT_FALSE(find("New Battery")->activeSelf());
    EXPECT_TRUE(newCopy.activeSelf()) << "the copy is put back on its tray";
}

TEST_F(GuidedPlay, TheNewSpeakerCountsWhenItGoesInAndUncountsWhenItComesOut) {
    load(2);
    tapDevice();
    SceneObject& fresh = *find("New Speaker");
    SceneObject& slot = *find("Speaker Slot");
    SceneObject& newPlace = *find("Speaker New Place");
    // The screws that hold the cover and the speaker are opened by hand so that only the cover
    // and the swap are played here.
    for (const char* name : {"Outer Screw Left", "Outer Screw Right", "Speaker Screw"})
        piece(name).reportChange(true);
    holdAndDrag(pressAt(*find("Back Cover")), screen(find("Back Cover Tray Place")->position()), 1.1);
    ASSERT_TRUE(piece("Back Cover").isOpen());
    // The damaged speaker itself goes to the bin.
    SceneObject& damaged = *find("Damaged Speaker");
    holdAndDrag(pressAt(damaged), screen(find("Speaker Bin Place")->position()), 0.05);
    EXPECT_EQ(damaged.parent()->name(), "Speaker Bin Place");
    EXPECT_TRUE(piece("Damaged Speaker").isOpen());
    // Picked up outside and dropped away from the device: nothing changes.
    holdAndDrag(pressAt(fresh), pressAt(fresh) + Vec2(0, -200), 0.05);
    EXPECT_EQ(DisassemblyState::repairsDone, 0);
    EXPECT_EQ(fresh.parent(), &newPlace);
    // Into the slot: one repair, the new speaker is in place.
    holdAndDrag(pressAt(fresh), screen(slot.position()), 0.05);
    EXPECT_EQ(fresh.parent(), &slot);
    EXPECT_EQ(DisassemblyState::repairsDone, 1);
    EXPECT_TRUE(piece("New Speaker").isClosed());
    // Out again, far from the slot: the repair is taken back and the speaker reported out.
    holdAndDrag(pressAt(fresh), {40, 40}, 0.05);
    EXPECT_EQ(DisassemblyState::repairsDone, 0);
    EXPECT_TRUE(piece("New Speaker").isOpen());
    EXPECT_EQ(fresh.parent(), &newPlace);
}

TEST_F(GuidedPlay, TheScrewdriverOpensAScrewIntoTheBowlAndABowlScrewClosesIt) {
    DisassemblyManager& m = load(1);
    tapDevice();
    holdAndDrag(pressAt(*find("Back Cover")), screen(find("Back Cover Tray Place")->position()), 1.1);
    SceneObject& driver = *fixbench::ScrewdriverUnlock::instance->screwdriver;
    SceneObject& hole = *find("Screw 2");
    auto* turn = driver.getComponent<fixbench::ScrewdriverTurn>();
    const float closedHeight = hole.localPosition().y;

    holdAndDrag(pressAt(driver), screen(hole.position()), 0.05);
    ASSERT_EQ(driver.parent(), &hole) << "it went into the hole";
    EXPECT_TRUE(turn->isActiveAndEnabled());
    EXPECT_TRUE(DisassemblyState::screwdriverEngaged);
    EXPECT_FALSE(DisassemblyState::dragAllowed);
    seconds(0.6f);

    // A vertical drag neither turns nor moves the hole.
    const fb::Quat turnBefore = hole.localRotation();
    run(script().swipe(script().later(0.0), pressAt(driver), {0, 200}, 0.3, 18));
    EXPECT_EQ(hole.localPosition().y, closedHeight);
    EXPECT_EQ(hole.localRotation(), turnBefore);
    // Rightwards: down to the bottom of its way, reported open, the screw into the bowl.
    run(script().swipe(script().later(0.0), pressAt(driver), {340, 0}, 0.55, 33));
    EXPECT_TRUE(piece("Screw 2").isOpen());
    EXPECT_FALSE(hole.child(fixbench::ScrewHole::kSeatedScrew)->activeSelf());
    EXPECT_FALSE(turn->isActiveAndEnabled());
    EXPECT_FALSE(DisassemblyState::screwdriverEngaged);
    EXPECT_TRUE(DisassemblyState::dragAllowed);
    fixbench::ScrewBowl& bowl = *fixbench::ScrewBowl::instance;
    EXPECT_EQ(bowl.lastIndex, 0);
    ASSERT_TRUE(bowl.places[0]->occupied) << "the first screw takes the first place";
    SceneObject* screw = bowl.places[0]->screw.get();
    EXPECT_EQ(DisassemblyState::closedPieces.size(), m.level->piecesInPlace.size() - 2);

    // The bowl screw into the empty hole: seated at once, the screwdriver flies in, and leftwards
    // closes it.
    seconds(0.5f);
    holdAndDrag(pressAt(*screw), screen(hole.position()), 0.05);
    EXPECT_TRUE(hole.child(fixbench::ScrewHole::kSeatedScrew)->activeSelf());
    EXPECT_FALSE(screw->activeSelf());
    EXPECT_FALSE(bowl.places[0]->occupied);
    EXPECT_EQ(bowl.lastIndex, -1);
    EXPECT_TRUE(piece("Screw 2").isOpen()) << "seated, but not yet screwed in";
    seconds(0.6f);
    EXPECT_EQ(driver.parent(), &hole);
    run(script().swipe(script().later(0.0), pressAt(driver), {-340, 0}, 0.55, 33));
    EXPECT_TRUE(piece("Screw 2").isClosed());
    EXPECT_NEAR(hole.localPosition().y, closedHeight, 1e-5f);
    EXPECT_EQ(driver.parent(), nullptr);
}

// A pointer that reports every other frame (a 30 Hz touch under 60 Hz frames) turns the screw as
// far as one that reports every frame: the hole travels for the time the swipe lasts.
TEST_F(GuidedPlay, ASwipeSampledLessOftenThanFramesStillOpensTheScrew) {
    load(1);
    tapDevice();
    holdAndDrag(pressAt(*find("Back Cover")), screen(find("Back Cover Tray Place")->position()), 1.1);
    SceneObject& driver = *fixbench::ScrewdriverUnlock::instance->screwdriver;
    SceneObject& hole = *find("Screw 1");
    holdAndDrag(pressAt(driver), screen(hole.position()), 0.05);
    ASSERT_EQ(driver.parent(), &hole);
    seconds(0.6f);
    run(script().swipe(script().later(0.0), pressAt(driver), {340, 0}, 0.45, 14));
    EXPECT_TRUE(piece("Screw 1").isOpen());
    EXPECT_EQ(driver.parent(), nullptr);
}

// A press is taken where the finger went down, even when it moved on before the frame was drawn.
TEST_F(GuidedPlay, APressThatMovesInItsFirstFrameTakesWhatWasUnderIt) {
    load(0);
    tapDevice();
    SceneObject& cover = *find("Back Cover");
    auto* hold = cover.getComponent<fixbench::HoldMover>();
    const double t = script().later(0.0);
    script().press(t, pressAt(cover));
    script().move(t, pressAt(cover) + Vec2{0, 400});
    run(t + 0.3);
    EXPECT_TRUE(hold->holding);
    script().release(script().later(0.0), pressAt(cover));
    frames(2);
}

TEST_F(GuidedPlay, ABowlScrewLetGoAnywhereElseGoesBackToItsPlace) {
    load(1);
    tapDevice();
    holdAndDrag(pressAt(*find("Back Cover")), screen(find("Back Cover Tray Place")->position()), 1.1);
    SceneObject& driver = *fixbench::ScrewdriverUnlock::instance->screwdriver;
    for (const char* name : {"Screw 1", "Screw 2"}) {
        holdAndDrag(pressAt(driver), screen(find(name)->position()), 0.05);
        seconds(0.6f);
        run(script().swipe(script().later(0.0), pressAt(driver), {340, 0}, 0.55, 33));
        seconds(0.3f);
    }
    fixbench::ScrewBowl& bowl = *fixbench::ScrewBowl::instance;
    ASSERT_TRUE(bowl.places[0]->occupied && bowl.places[1]->occupied);
    SceneObject* second = bowl.places[1]->screw.get();
    // From the second place onto a closed hole (Screw 3 still holds its screw): back to that place.
    holdAndDrag(pressAt(*second), screen(find("Screw 3")->position()), 0.05);
    EXPECT_EQ(second->parent(), &bowl.places[1]->object());
    EXPECT_EQ(bowl.lastIndex, 1) << "the bowl's count is unchanged";
    EXPECT_TRUE(second->activeSelf());
    // Seating the first place's screw frees that place; the next screw out takes it again.
    holdAndDrag(pressAt(*bowl.places[0]->screw), screen(find("Screw 1")->position()), 0.05);
    seconds(0.6f);
    run(script().swipe(script().later(0.0), pressAt(driver), {-340, 0}, 0.55, 33));
    EXPECT_FALSE(bowl.places[0]->occupied);
    holdAndDrag(pressAt(driver), screen(find("Screw 4")->position()), 0.05);
    seconds(0.6f);
    run(script().swipe(script().later(0.0), pressAt(driver), {340, 0}, 0.55, 33));
    EXPECT_TRUE(bowl.places[0]->occupied) << "the first free place, in order";
}

TEST_F(GuidedPlay, ASwipeOnTheDeviceTurnsItAndOnlyThen) {
    // On the third device the cover is held by its outer screws: a press on it is refused, so a
    // swipe there turns the device.
    DisassemblyManager& m = load(2);
    tapDevice();
    SceneObject& device = *m.device;
    auto angle = [&](const fb::Quat& before) {
        return glm::degrees(glm::angle(glm::inverse(before) * device.rotation()));
    };
    const Vec2 onDevice = screen(device.position() + Vec3(0.25f, 0, 0.5f));
    const Vec2 offDevice{float(e().screenWidth()) * 0.08f, float(e().screenHeight()) * 0.5f};
    struct Case {
        const char* what;
        Vec2 start;
        bool holdingAPart;
        bool complete;
        bool turns;
    };
    const Case cases[] = {
        {"a swipe on the device", onDevice, false, false, true},
        {"a swipe that starts off the device", offDevice, false, false, false},
        {"while a part is held", onDevice, true, false, false},
        {"once the level is complete", onDevice, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DisassemblyState::turningAllowed = !c.holdingAPart;
        DisassemblyState::levelComplete = c.complete;
        const fb::Quat before = device.rotation();
        run(script().swipe(script().later(0.0), c.start, {-120, 0}, 0.3, 18));
        if (c.turns)
            EXPECT_GT(angle(before), 3.0f);
        else
            EXPECT_LT(angle(before), 1e-3f);
        // Lifting the finger stops the turn where it is.
        const fb::Quat lifted = device.rotation();
        seconds(0.5f);
        EXPECT_LT(glm::degrees(glm::angle(glm::inverse(lifted) * device.rotation())), 1e-3f);
    }
    DisassemblyState::turningAllowed = true;
    DisassemblyState::levelComplete = false;
}

}  // namespace
