// The stand-in for the disassembly scene: its Next button ends a level the way the real one will.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "content/disassembly_scene.h"
#include "content/game_scenes.h"
#include "game/run_state.h"
#include "platform/core/engine.h"
#include "platform/render/camera.h"
#include "platform/services/services.h"
#include "platform/ui/ui.h"
#include "support/engine_fixture.h"
#include "support/log_watch.h"
#include "workshop/workshop_controller.h"

namespace {

using fixbench::RunState;

class DisassemblyPlaceholder : public fbtest::EngineTest {
  protected:
    void SetUp() override {
        RunState::resetForNewRun();
        fixbench::WorkshopController::phoneQueue.clear();
        EngineTest::SetUp();
        content::registerGameScenes(e());
    }
    void TearDown() override {
        EngineTest::TearDown();
        fixbench::WorkshopController::phoneQueue.clear();
        RunState::resetForNewRun();
    }

    fb::Button* nextButton() {
        for (auto* b : e().findObjectsOfType<fb::Button>())
            if (b->object().name() == "Next") return b;
        return nullptr;
    }
    int count(const std::vector<std::string>& lines, const std::string& needle) {
        return int(std::count_if(lines.begin(), lines.end(),
                                 [&](const std::string& l) { return l.find(needle) != std::string::npos; }));
    }
    std::vector<std::string> events() { return e().services().localAnalytics()->journal().lines(); }
    std::vector<std::string> ads() { return e().services().localAds()->journal().lines(); }
};

TEST_F(DisassemblyPlaceholder, NextRaisesTheLevelAndGoesOnToTheRightScene) {
    fbtest::ExpectLog expected("sent before the service was initialised");
    struct Case {
        int levelBefore;
        int sceneAfter;
        bool interstitial;
    };
    const Case cases[] = {{0, 1, true}, {1, 1, true}, {2, 0, false}, {5, 0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.levelBefore));
        RunState::setCompletedLevels(c.levelBefore);
        const std::string level = std::to_string(c.levelBefore);
        const int startsBefore = count(events(), "Fixbench:Level_Start:" + level);
        e().loadSceneNow(fixbench::scenes::kDisassembly);
        ASSERT_NE(fb::Camera::main(), nullptr);
        EXPECT_EQ(count(events(), "Fixbench:Level_Start:" + level) - startsBefore, 1);
        const int adsBefore = count(ads(), "showInterstitial");
        const uint64_t loads = e().sceneLoadCount();

        fb::Button* next = nextButton();
        ASSERT_NE(next, nullptr);
        next->click();
        // A second press before the load happens changes nothing.
        next->click();
        EXPECT_EQ(RunState::completedLevels(), c.levelBefore + 1);
        EXPECT_EQ(count(events(), "Fixbench:Level Complete:" + level), 1);
        EXPECT_EQ(count(ads(), "showInterstitial") - adsBefore, c.interstitial ? 1 : 0);
        frames(1);
        EXPECT_EQ(e().sceneLoadCount(), loads + 1);
        EXPECT_EQ(e().activeScene().index(), c.sceneAfter);
    }
}

}  // namespace
