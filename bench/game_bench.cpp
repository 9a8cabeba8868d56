// The game's own figures, headless: a main-scene reload, a whole repair level played by the
// built-in player (how much faster than real time), the cost of the busiest frames of that level
// (screws flying to the box, the hint moving, the camera tweening), a frame of the practice lock
// while a finger strokes across it, and the game logic's frame over a whole level of every job
// (LogicFrame/<job>: median_us, p99_us, worst_us).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <optional>
#include <vector>

#include "autoplay/auto_player.h"
#include "content/assets/asset_kit.h"
#include "content/game_scenes.h"
#include "game/contract.h"
#include "game/run_state.h"
#include "lockscreen/pattern_lock.h"
#include "lockscreen/pattern_node.h"
#include "platform/core/engine.h"
#include "platform/input/input.h"
#include "platform/services/services.h"
#include "workshop/job_ticket.h"
#include "workshop/level_completion.h"
#include "workshop/phone_customisation.h"
#include "workshop/settings_menu.h"
#include "workshop/title_screen.h"
#include "workshop/tool_sequence.h"
#include "workshop/workshop_controller.h"

namespace {

constexpr float kStep = 1.0f / 60.0f;

using Clock = std::chrono::steady_clock;

std::unique_ptr<fb::Engine> freshRun(uint64_t seed, std::optional<fixbench::Job> job, int phone) {
    fixbench::RunState::resetForNewRun();
    fixbench::WorkshopController::phoneQueue.clear();
    fb::EngineConfig config;
    config.seed = seed;
    auto engine = std::make_unique<fb::Engine>(config);
    content::registerGameScenes(*engine);
    fixbench::WorkshopController::requestedJob = job;
    fixbench::WorkshopController::requestedPhone = phone;
    return engine;
}

// Build the main scene, instantiate the level's phone (a level that starts at once) and run the
// first frame: what every Next, restart and skip costs before the player sees the new level.
void BM_MainSceneReload(benchmark::State& state) {
    content::AssetKit::get();  // built once per run of the app, before the first scene
    auto engine = freshRun(1, std::nullopt, -1);
    fixbench::RunState::jobCounter = 1;
    engine->loadSceneNow(fixbench::scenes::kMain);
    engine->frame(kStep);
    for (auto _ : state) {
        fixbench::RunState::repeatLevel = true;  // the same phone and job each time
        engine->loadSceneNow(fixbench::scenes::kMain);
        engine->frame(kStep);
        benchmark::DoNotOptimize(fixbench::WorkshopController::current.get());
    }
}
BENCHMARK(BM_MainSceneReload)->Unit(benchmark::kMillisecond);

struct LevelRun {
    double gameSeconds = 0;
    double wallSeconds = 0;
    std::vector<double> frameMicros;
    bool completed = false;
};

LevelRun playRepairLevel(uint64_t seed, int phone) {
    LevelRun run;
    auto engine = freshRun(seed, fixbench::Job::Repair, phone);
    fb::SceneObject& host = engine->createObject("AutoPlayer");
    auto& player = host.addComponent<fixbench::AutoPlayer>();
    player.levelsToPlay = 1;
    engine->loadSceneNow(fixbench::scenes::kMain);
    const auto start = Clock::now();
    const double game0 = engine->time().time;
    for (int i = 0; i < 60 * 300 && !player.finished(); ++i) {
        const auto t0 = Clock::now();
        engine->frame(kStep);
        run.frameMicros.push_back(std::chrono::duration<double, std::micro>(Clock::now() - t0).count());
    }
    run.wallSeconds = std::chrono::duration<double>(Clock::now() - start).count();
    run.gameSeconds = engine->time().time - game0;
    run.completed = player.finished();
    return run;
}

// A whole repair level (phone 2: bottom screws, and a damaged part that may have screws), ticket to
// completion panel, as fast as the machine runs it.
void BM_HeadlessRepairLevel(benchmark::State& state) {
    content::AssetKit::get();
    double game = 0, wall = 0;
    int completed = 0;
    for (auto _ : state) {
        LevelRun run = playRepairLevel(uint64_t(state.iterations() % 7 + 2), 2);
        game += run.gameSeconds;
        wall += run.wallSeconds;
        completed += run.completed;
    }
    state.counters["times_real_time"] = benchmark::Counter(wall > 0 ? game / wall : 0);
    state.counters["game_seconds"] = benchmark::Counter(game / double(state.iterations()));
    state.counters["completed"] = benchmark::Counter(double(completed) / double(state.iterations()));
}
BENCHMARK(BM_HeadlessRepairLevel)->Unit(benchmark::kMillisecond)->Iterations(5);

// The frames of a repair level with screws (screws flying to and from the box, the hint moving,
// the camera tweening): the slowest frame, and the 99th percentile.
void BM_RepairLevelFrames(benchmark::State& state) {
    content::AssetKit::get();
    std::vector<double> all;
    for (auto _ : state) {
        LevelRun run = playRepairLevel(3, 1);
        all.insert(all.end(), run.frameMicros.begin(), run.frameMicros.end());
    }
    std::sort(all.begin(), all.end());
    if (all.empty()) return;
    state.counters["frames"] = benchmark::Counter(double(all.size()));
    state.counters["median_frame_us"] = benchmark::Counter(all[all.size() / 2]);
    state.counters["p99_frame_us"] = benchmark::Counter(all[std::min(all.size() - 1, all.size() * 99 / 100)]);
    state.counters["max_frame_us"] = benchmark::Counter(all.back());
}
BENCHMARK(BM_RepairLevelFrames)->Unit(benchmark::kMillisecond)->Iterations(3);

// A frame of the practice lock over a repair level while a finger strokes round the grid's outer
// nodes: the point queries, the crossings, the judgements and the line's layout. The finger lifts
// and presses again every 80 frames, so selections keep being built and judged.
void BM_PracticeLockStrokeFrame(benchmark::State& state) {
    content::AssetKit::get();
    auto engine = freshRun(1, fixbench::Job::Repair, 2);
    fixbench::RunState::jobCounter = 1;  // the level starts at once
    engine->loadSceneNow(fixbench::scenes::kMain);
    engine->runFrames(30, kStep);
    fixbench::SettingsMenu* menu = fixbench::WorkshopController::current->settings();
    menu->openPatternLock();
    engine->frame(kStep);
    const fixbench::PatternLock& lock = *menu->refs.patternLock;
    std::vector<fb::Vec2> ring;
    for (int i : {0, 1, 2, 5, 8, 7, 6, 3}) ring.push_back(lock.nodes[size_t(i)]->screenCentre());
    fb::ScriptedInput& script = engine->input().script();
    constexpr int kStepsPerLeg = 10, kStrokeFrames = 80;
    int frame = 0;
    for (auto _ : state) {
        const int along = frame % (kStepsPerLeg * int(ring.size()));
        const size_t leg = size_t(along / kStepsPerLeg);
        const float f = float(along % kStepsPerLeg) / float(kStepsPerLeg);
        const fb::Vec2 at = ring[leg] + (ring[(leg + 1) % ring.size()] - ring[leg]) * f;
        const int inStroke = frame % kStrokeFrames;
        if (inStroke == 0)
            script.press(script.now(), at);
        else if (inStroke == kStrokeFrames - 1)
            script.release(script.now(), at);
        else
            script.move(script.now(), at);
        engine->frame(kStep);
        ++frame;
    }
    state.counters["judgements"] = benchmark::Counter(double(lock.judgements()));
}
BENCHMARK(BM_PracticeLockStrokeFrame)->Unit(benchmark::kMicrosecond);

// --- the game logic's frame, level by level

// Every frame of one whole level played by the built-in player, headless, from the frame after
// the scene was built to the one in which the player saw the level complete (the completion
// panel), the level-end picture included. `job` empty: the three guided disassembly levels of a
// new player, one after the other.
std::vector<double> playWholeLevel(std::optional<fixbench::Job> job, uint64_t seed) {
    auto engine = freshRun(seed, job, job ? 2 : -1);
    engine->services().analytics().initialise();
    fb::SceneObject& host = engine->createObject("AutoPlayer");
    auto& player = host.addComponent<fixbench::AutoPlayer>();
    player.levelsToPlay = job ? 1 : fixbench::kGuidedLevels;
    engine->loadSceneNow(job ? fixbench::scenes::kMain : fixbench::scenes::kDisassembly);
    uint64_t loads = engine->sceneLoadCount();
    std::vector<double> micros;
    micros.reserve(60 * 120);
    constexpr int kLongest = 60 * 600;
    for (int i = 0; i < kLongest && !player.finished(); ++i) {
        const auto t0 = Clock::now();
        engine->frame(kStep);
        const double us = std::chrono::duration<double, std::micro>(Clock::now() - t0).count();
        // A frame that built the next scene (a guided level's Next) is a scene load, measured by
        // BM_MainSceneReload, not a frame of a level.
        if (engine->sceneLoadCount() != loads) {
            loads = engine->sceneLoadCount();
            continue;
        }
        micros.push_back(us);
    }
    if (!player.finished()) micros.clear();  // the level was not completed: no figures
    return micros;
}

// The median, 99th percentile and slowest frame of a whole level, played once per iteration with
// one seed, which plays the same frames each time. Each frame counts with its fastest time over
// the iterations, so that a frame another program's burst on this shared machine slowed down does
// not pass for a slow frame of the game.
void LogicFrame(benchmark::State& state, std::optional<fixbench::Job> job) {
    content::AssetKit::get();
    std::vector<double> fastest;
    bool completed = true, deterministic = true;
    for (auto _ : state) {
        const std::vector<double> micros = playWholeLevel(job, 5);
        if (micros.empty()) {
            completed = false;
        } else if (fastest.empty()) {
            fastest = micros;
        } else if (micros.size() != fastest.size()) {
            deterministic = false;
        } else {
            for (size_t i = 0; i < micros.size(); ++i) fastest[i] = std::min(fastest[i], micros[i]);
        }
    }
    if (!completed || !deterministic) {
        state.SkipWithError(!completed ? "the built-in player did not complete the level"
                                       : "the runs of one seed played different frames");
        return;
    }
    std::vector<double> sorted = fastest;
    std::sort(sorted.begin(), sorted.end());
    state.counters["frames"] = benchmark::Counter(double(sorted.size()));
    state.counters["median_us"] = benchmark::Counter(sorted[sorted.size() / 2]);
    state.counters["p99_us"] =
        benchmark::Counter(sorted[std::min(sorted.size() - 1, sorted.size() * 99 / 100)]);
    state.counters["worst_us"] = benchmark::Counter(sorted.back());
    state.counters["worst_frame"] =
        benchmark::Counter(double(std::max_element(fastest.begin(), fastest.end()) - fastest.begin()));
}
BENCHMARK_CAPTURE(LogicFrame, spray, fixbench::Job::Spray)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(LogicFrame, cleaning, fixbench::Job::Cleaning)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(LogicFrame, repair, fixbench::Job::Repair)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(LogicFrame, passcode, fixbench::Job::Passcode)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(LogicFrame, protector, fixbench::Job::Protector)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(LogicFrame, guided, std::optional<fixbench::Job>{})->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
