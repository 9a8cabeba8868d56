// The disassembly scene as built: each guided level's pieces are wired so that its rules give a
// play order, the saved level picks what is shown, the completion panel's Next and Replay lead on,
// and the screwdriver is shown once it has been unlocked.

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "content/disassembly_scene.h"
#include "content/game_scenes.h"
#include "disassembly/bowl_place.h"
#include "disassembly/disassembly_level.h"
#include "disassembly/disassembly_manager.h"
#include "disassembly/disassembly_state.h"
#include "disassembly/piece.h"
#include "disassembly/screw_bowl.h"
#include "disassembly/screw_hole.h"
#include "disassembly/screwdriver_unlock.h"
#include "game/run_state.h"
#include "platform/core/engine.h"
#include "platform/render/camera.h"
#include "platform/services/services.h"
#include "platform/store/settings_store.h"
#include "platform/ui/ui.h"
#include "support/engine_fixture.h"
#include "support/log_watch.h"
#include "uifx/unlock_reveal.h"
#include "workshop/workshop_controller.h"

namespace {

using fixbench::DisassemblyLevel;
using fixbench::DisassemblyManager;
using fixbench::DisassemblyState;
using fixbench::Piece;
using fixbench::RunState;

class DisassemblyScene : public fbtest::EngineTest {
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
        fixbench::WorkshopController::phoneQueue.clear();
        RunState::resetForNewRun();
        DisassemblyState::resetForNewRun();
    }
    // The scene loaded at guided level `completed` (and the same "level", unless `shown` says
    // otherwise). After the second level the screwdriver is unlocked, as a player's run leaves it.
    DisassemblyManager& load(int completed, std::optional<int> shown = {}) {
        RunState::setCompletedLevels(completed);
        e().settings().setInt("level", shown.value_or(completed));
        if (completed >= 2 && unlockedAfterTheSecond) e().settings().setInt("ScrewDriver", 1);
        e().loadSceneNow(fixbench::scenes::kDisassembly);
        frames(1);
        return *DisassemblyManager::instance;
    }
    fb::Button* button(const std::string& name) {
        for (auto* b : e().findObjectsOfType<fb::Button>(true))
            if (b->object().name() == name) return b;
        return nullptr;
    }
    int count(const std::vector<std::string>& lines, const std::string& needle) {
        return int(std::count_if(lines.begin(), lines.end(),
                                 [&](const std::string& l) { return l.find(needle) != std::string::npos; }));
    }
    bool unlockedAfterTheSecond = true;
    std::vector<std::string> events() { return e().services().localAnalytics()->journal().lines(); }
    std::vector<std::string> ads() { return e().services().localAds()->journal().lines(); }
};

TEST_F(DisassemblyScene, EachLevelShowsItsOwnDeviceAndBackground) {
    for (int n = 0; n < content::guided::kLevelCount; ++n) {
        SCOPED_TRACE(n);
        DisassemblyManager& m = load(n);
        ASSERT_EQ(m.refs.levels.size(), 3u);
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(m.refs.levels[size_t(k)]->object().activeSelf(), k == n);
            EXPECT_EQ(m.refs.backgrounds->child(k)->activeSelf(), k == n);
        }
        EXPECT_EQ(m.level.get(), m.refs.levels[size_t(n)].get());
        EXPECT_EQ(m.device.get(), m.level->device.get());
        EXPECT_EQ(DisassemblyState::tutorialOn, n == 0);
        EXPECT_EQ(DisassemblyState::closedPieces, m.level->piecesInPlace);
    }
}

TEST_F(DisassemblyScene, EveryLevelsPiecesAreWiredToItsRules) {
    std::set<std::string> orders;
    for (int n = 0; n < content::guided::kLevelCount; ++n) {
        SCOPED_TRACE(n);
        DisassemblyManager& m = load(n);
        DisassemblyLevel& level = *m.level;
        // Every name that makes the device whole is a piece of this device, and so is every hole.
        std::vector<Piece*> pieces = m.device->getComponentsInChildren<Piece>(true);
        auto named = [&](const std::string& name) {
            return std::count_if(pieces.begin(), pieces.end(), [&](Piece* p) { return p->name() == name; });
        };
        for (const std::string& name : level.piecesInPlace) EXPECT_EQ(named(name), 1) << name;
        for (Piece* p : pieces) {
            const bool forwards = p->kind == Piece::Kind::Cover || p->kind == Piece::Kind::InnerPart ||
                                  p->kind == Piece::Kind::ScrewHole || p->kind == Piece::Kind::PartScrewHole;
            if (forwards) {
                EXPECT_TRUE(p->governor) << p->name() << " has no governor";
            }
        }
        EXPECT_EQ(level.repairsNeeded, 1);
        // Holes: three children, the screw seated, the hole's piece in the list.
        for (const auto& h : level.screwHoles) {
            ASSERT_TRUE(h);
            EXPECT_GE(h->childCount(), 3) << h->name();
            EXPECT_TRUE(h->getComponent<fixbench::ScrewHole>()) << h->name();
            EXPECT_TRUE(h->child(fixbench::ScrewHole::kSeatedScrew)->activeSelf()) << h->name();
        }
        // The bowl can hold every screw of the level at once.
        fixbench::ScrewBowl* bowl = fixbench::ScrewBowl::instance.get();
        ASSERT_NE(bowl, nullptr);
        if (!level.screwHoles.empty()) {
            EXPECT_GE(level.bowlScrews.size(), level.screwHoles.size());
            EXPECT_GE(bowl->places.size(), level.bowlScrews.size());
        }
        // What the rules let come off first differs from level to level.
        std::string first;
        for (Piece* p : pieces)
            if (p->kind == Piece::Kind::Cover && p->governor && p->governor->allows(p)) first += "cover ";
        for (const auto& h : level.screwHoles) {
            Piece* driver = fixbench::ScrewdriverUnlock::instance->screwdriver->getComponent<Piece>();
            if (h->getComponent<Piece>()->allows(driver)) first += "screw ";
        }
        orders.insert(first + std::to_string(level.screwHoles.size()));
    }
    EXPECT_EQ(orders.size(), 3u) << "each level has its own order or parts";
}

TEST_F(DisassemblyScene, NextRaisesBothLevelNumbersAndGoesOnToTheRightScene) {
    struct Case {
        int levelBefore;
        int sceneAfter;
        bool interstitial;
    };
    const Case cases[] = {{0, 1, true}, {1, 1, true}, {2, 0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.levelBefore));
        const std::string level = std::to_string(c.levelBefore);
        const int startsBefore = count(events(), "Fixbench:Level_Start:" + level);
        load(c.levelBefore);
        EXPECT_EQ(count(events(), "Fixbench:Level_Start:" + level) - startsBefore, 1);
        const int adsBefore = count(ads(), "showInterstitial");
        const uint64_t loads = e().sceneLoadCount();
        fb::Button* next = button("Next");
        ASSERT_NE(next, nullptr);
        next->click();
        // A second press before the load happens changes nothing.
        next->click();
        EXPECT_EQ(RunState::completedLevels(), c.levelBefore + 1);
        EXPECT_EQ(e().settings().getInt("level", -1), c.levelBefore + 1);
        EXPECT_EQ(count(events(), "Fixbench:Level Complete:" + level), 1);
        EXPECT_EQ(count(ads(), "showInterstitial") - adsBefore, c.interstitial ? 1 : 0);
        frames(1);
        EXPECT_EQ(e().sceneLoadCount(), loads + 1);
        EXPECT_EQ(e().activeScene().index(), c.sceneAfter);
    }
}

// Counts at the largest int stay there instead of wrapping (undefined behaviour, and a negative
// count would play the guided levels for ever).
TEST_F(DisassemblyScene, NextAtTheLargestCountsKeepsThemThereAndGoesToTheWorkshop) {
    load(INT_MAX, 2);
    ASSERT_NE(button("Next"), nullptr);
    button("Next")->click();
    EXPECT_EQ(RunState::completedLevels(), INT_MAX);
    EXPECT_EQ(e().settings().getInt("level", -1), 3);
    frames(1);
    EXPECT_EQ(e().activeScene().index(), 0);
}

TEST_F(DisassemblyScene, ReplayGoesToTheTitleAndLeavesTheLevelAsItWas) {
    load(1);
    button("Replay")->click();
    frames(1);
    EXPECT_EQ(e().activeScene().index(), 0);
    EXPECT_EQ(e().settings().getInt("level", -1), 1);
    EXPECT_EQ(RunState::completedLevels(), 1);
}

TEST_F(DisassemblyScene, ASavedLevelOutsideTheLevelsFallsBackAndSaysSoOnce) {
    for (int saved : {7, -2}) {
        SCOPED_TRACE(saved);
        fbtest::ExpectLog expected("not one of the 3 levels");
        DisassemblyManager& m = load(1, saved);
        EXPECT_EQ(expected.count(), 1);
        EXPECT_EQ(m.level.get(), m.refs.levels[1].get()) << "the guided level the player is at";
        EXPECT_EQ(e().settings().getInt("level", -1), 1);
    }
}

TEST_F(DisassemblyScene, TheScrewdriverShowsOnlyOnceItIsUnlocked) {
    // The first level has no screws: without the unlock the screwdriver stays hidden.
    DisassemblyManager& first = load(0);
    (void)first;
    fb::SceneObject* driver = fixbench::ScrewdriverUnlock::instance->screwdriver.get();
    seconds(3.0f);
    EXPECT_FALSE(driver->activeSelf());
    EXPECT_FALSE(e().settings().hasKey("ScrewDriver"));

    // The second level reveals it: two seconds in, the panel; its button flies the picture there.
    DisassemblyManager& second = load(1);
    driver = fixbench::ScrewdriverUnlock::instance->screwdriver.get();
    fb::SceneObject* panel = second.level->unlockPanel.get();
    ASSERT_NE(panel, nullptr);
    EXPECT_FALSE(driver->activeSelf());
    seconds(2.1f);
    ASSERT_TRUE(panel->activeSelf());
    seconds(1.5f);
    button("Collect")->click();
    seconds(3.5f);
    EXPECT_FALSE(panel->activeSelf()) << "the reveal has ended";
    EXPECT_TRUE(driver->activeSelf());
    EXPECT_TRUE(e().settings().hasKey("ScrewDriver")) << "the unlock is saved";

    // From then on it is there from the start.
    load(2);
    EXPECT_TRUE(fixbench::ScrewdriverUnlock::instance->screwdriver->activeSelf());
}

TEST_F(DisassemblyScene, ALaterLevelWithoutTheSavedUnlockStillHasItsScrewdriver) {
    fbtest::ExpectLog expected("screwdriver's unlock was not saved");
    unlockedAfterTheSecond = false;
    load(2);
    EXPECT_TRUE(fixbench::ScrewdriverUnlock::instance->screwdriver->activeSelf());
    EXPECT_TRUE(e().settings().hasKey("ScrewDriver"));
    EXPECT_EQ(expected.count(), 1);
}

}  // namespace
