// The guided levels' figures, headless (game logic only, nothing drawn): building the disassembly
// scene and running its first frame, and the frames of each guided level played by the built-in
// player (median, 99th percentile and slowest).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <vector>

#include "autoplay/auto_player.h"
#include "content/assets/asset_kit.h"
#include "content/game_scenes.h"
#include "disassembly/disassembly_manager.h"
#include "disassembly/disassembly_state.h"
#include "game/contract.h"
#include "game/run_state.h"
#include "platform/core/engine.h"
#include "platform/services/services.h"
#include "platform/store/settings_store.h"
#include "workshop/workshop_controller.h"

namespace {

constexpr float kStep = 1.0f / 60.0f;
using Clock = std::chrono::steady_clock;

std::unique_ptr<fb::Engine> guidedRun(int level) {
    fixbench::RunState::resetForNewRun();
    fixbench::DisassemblyState::resetForNewRun();
    fixbench::WorkshopController::phoneQueue.clear();
    auto engine = std::make_unique<fb::Engine>(fb::EngineConfig{});
    content::registerGameScenes(*engine);
    engine->services().analytics().initialise();
    engine->settings().setInt(fixbench::keys::kCompletedLevels, level);
    engine->settings().setInt(fixbench::keys::kGuidedLevel, level);
    if (level >= 1) engine->settings().setInt("ScrewDriver", 1);
    return engine;
}

// Building the scene (three devices, the room, the UI) and its first frame: what every guided
// level costs before the player sees it.
void BM_DisassemblySceneBuildAndFirstFrame(benchmark::State& state) {
    content::AssetKit::get();  // built once per run of the app, before the first scene
    auto engine = guidedRun(1);
    // The first build also makes the scene's meshes and materials, which later builds share.
    const auto t0 = Clock::now();
    engine->loadSceneNow(fixbench::scenes::kDisassembly);
    engine->frame(kStep);
    state.counters["first_build_ms"] = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
    std::function<size_t(const fb::SceneObject&)> count = [&](const fb::SceneObject& o) {
        size_t n = 1;
        for (int i = 0; i < o.childCount(); ++i) n += count(*o.child(i));
        return n;
    };
    size_t objects = 0;
    for (int i = 0; i < engine->activeScene().rootCount(); ++i)
        objects += count(*engine->activeScene().root(i));
    state.counters["objects"] = double(objects);
    for (auto _ : state) {
        engine->loadSceneNow(fixbench::scenes::kDisassembly);
        engine->frame(kStep);
        benchmark::DoNotOptimize(fixbench::DisassemblyManager::instance.get());
    }
}
BENCHMARK(BM_DisassemblySceneBuildAndFirstFrame)->Unit(benchmark::kMillisecond);

// Every frame of a guided level played from its start to the Next press.
void BM_GuidedLevelFrames(benchmark::State& state) {
    content::AssetKit::get();
    const int level = int(state.range(0));
    std::vector<double> all;
    int completed = 0;
    for (auto _ : state) {
        auto engine = guidedRun(level);
        fb::SceneObject& host = engine->createObject("AutoPlayer");
        auto& player = host.addComponent<fixbench::AutoPlayer>();
        player.levelsToPlay = 1;
        engine->loadSceneNow(fixbench::scenes::kDisassembly);
        for (int i = 0; i < 60 * 180 && !player.finished(); ++i) {
            const auto t0 = Clock::now();
            engine->frame(kStep);
            all.push_back(std::chrono::duration<double, std::micro>(Clock::now() - t0).count());
        }
        completed += player.finished() && !player.gaveUp();
    }
    std::sort(all.begin(), all.end());
    if (all.empty()) return;
    state.counters["frames"] = benchmark::Counter(double(all.size()));
    state.counters["median_frame_us"] = benchmark::Counter(all[all.size() / 2]);
    state.counters["p99_frame_us"] = benchmark::Counter(all[std::min(all.size() - 1, all.size() * 99 / 100)]);
    state.counters["max_frame_us"] = benchmark::Counter(all.back());
    state.counters["completed"] = benchmark::Counter(double(completed) / double(state.iterations()));
}
BENCHMARK(BM_GuidedLevelFrames)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
