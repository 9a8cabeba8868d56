#pragma once
// A headless launch of the real game on a temporary data folder: the game's scenes registered, the
// run state at its launch values, a fixed clock, and helpers that act as a player would (taps on
// what is on screen) or as a job's own last step would (ending the job).

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "content/game_scenes.h"
#include "disassembly/disassembly_state.h"
#include "game/comfort.h"
#include "game/run_state.h"
#include "platform/core/engine.h"
#include "platform/input/input.h"
#include "platform/services/ad_service.h"
#include "platform/services/services.h"
#include "platform/store/settings_store.h"
#include "platform/ui/ui.h"
#include "promo/house_ad.h"
#include "support/engine_fixture.h"
#include "workshop/job_ticket.h"
#include "workshop/level_completion.h"
#include "workshop/phone_customisation.h"
#include "workshop/settings_menu.h"
#include "workshop/title_screen.h"
#include "workshop/tool_sequence.h"
#include "workshop/workshop_controller.h"

namespace fbtest {

class GameTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir = freshTempDir("game");
        launch();
    }
    void TearDown() override {
        engine.reset();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }

    // A new launch of the app on the same data folder: statics back to their launch values.
    void launch(int startScene = 0, std::function<void(fb::Engine&)> beforeLoad = {}) {
        engine.reset();
        fixbench::RunState::resetForNewRun();
        fixbench::DisassemblyState::resetForNewRun();
        fixbench::WorkshopController::phoneQueue.clear();
        fixbench::WorkshopController::requestedJob.reset();
        fixbench::WorkshopController::requestedPhone = -1;
        fixbench::HouseAd::nextIcon = 0;
        fixbench::Comfort::resetForNewRun();
        engine = std::make_unique<fb::Engine>(fb::EngineConfig{
            .seed = seed, .dataDir = dir, .screenWidth = screenWidth, .screenHeight = screenHeight});
        if (auto* clock = engine->services().localClock()) clock->fix({2026, 3, 7, 9, 41, 7});
        content::registerGameScenes(*engine);
        if (beforeLoad) beforeLoad(*engine);
        engine->loadSceneNow(startScene);
    }

    fb::Engine& e() { return *engine; }
    fixbench::WorkshopController* gm() { return fixbench::WorkshopController::current.get(); }
    void frames(int n) { engine->runFrames(n, kStep); }
    void seconds(float s) { engine->runSeconds(s, kStep); }

    // Presses and releases on the centre of a UI element, as a finger would, and lets it land.
    void tap(fb::SceneObject* element) {
        ASSERT_NE(element, nullptr);
        ASSERT_TRUE(element->activeInHierarchy()) << element->name();
        auto* rect = element->getComponent<fb::RectTransform>();
        ASSERT_NE(rect, nullptr) << element->name();
        auto& script = engine->input().script();
        double end = script.tap(script.later(0.0), rect->screenPosition(false), 0.05);
        while (script.now() < end + 1e-9 || !script.idle()) frames(1);
        frames(1);
    }

    // A full-screen ad takes every press: close it with its close mark, as a player would.
    void closeAd() {
        if (!engine->services().ads().isShowing()) return;
        const fb::Vec2 c = fb::LocalAdService::closeMarkCentre();
        const fb::Vec2 at{c.x * float(engine->screenWidth()) / float(fb::kReferenceWidth),
                          c.y * float(engine->screenHeight()) / float(fb::kReferenceHeight)};
        auto& script = engine->input().script();
        double end = script.tap(script.later(0.0), at, 0.05);
        while (script.now() < end + 1e-9 || !script.idle()) frames(1);
        frames(1);
    }

    // The first active button at or below `root`.
    static fb::SceneObject* button(fb::SceneObject* root) {
        if (!root || !root->activeInHierarchy()) return nullptr;
        if (root->getComponent<fb::Button>()) return root;
        for (int i = 0; i < root->childCount(); ++i)
            if (auto* b = button(root->child(i))) return b;
        return nullptr;
    }

    std::vector<std::string> events() {
        std::vector<std::string> out;
        if (auto* a = engine->services().localAnalytics())
            for (const std::string& line : a->journal().lines()) {
                auto at = line.find("\"event\":\"");
                if (at == std::string::npos) continue;
                at += 9;
                out.push_back(line.substr(at, line.find('"', at) - at));
            }
        return out;
    }

    // Waits until the scene has been loaded again since `loads` (default: from now), or `limit`
    // seconds pass.
    bool waitForReload(float limit = 6.0f, uint64_t loads = ~uint64_t(0)) {
        if (loads == ~uint64_t(0)) loads = engine->sceneLoadCount();
        for (int i = 0; i < int(limit * 60) && engine->sceneLoadCount() == loads; ++i) frames(1);
        frames(2);
        return engine->sceneLoadCount() != loads;
    }

    static constexpr float kStep = 1.0f / 60.0f;
    uint64_t seed = 7;
    // The screen of the next launch: the phone-sized reference unless a test plays in a window.
    int screenWidth = fb::kReferenceWidth;
    int screenHeight = fb::kReferenceHeight;
    std::filesystem::path dir;
    std::unique_ptr<fb::Engine> engine;
};

}  // namespace fbtest
