// Engine frame costs: per-frame callbacks on many objects, and many running tweens.
//
// Counters:
//   per_object / per_tween  time of one frame divided by the objects or tweens in it
//                           (BM_TweenyValueTweens: the same for tweeny, the peer of the value
//                           tweens; built only where tweeny's header is installed)
//   allocs_per_frame        heap allocations made inside the measured frames (goal: 0)
//
// Allocations are counted by replacing the global allocation functions in this program; only
// the frames between the two readings of the counter are measured, set-up and warm-up are not.

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

#include "platform/core/engine.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "platform/tween/by_name.h"
#include "platform/tween/fluent.h"

#ifdef FB_HAVE_TWEENY
#include <tweeny/tweeny.h>  // after <cstdint>, which it uses without including
#endif

namespace {
std::atomic<uint64_t> gAllocations{0};

void* allocate(std::size_t size) {
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}

void* allocateAligned(std::size_t size, std::align_val_t align) {
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    std::size_t a = static_cast<std::size_t>(align);
    std::size_t rounded = (size + a - 1) / a * a;
    if (void* p = std::aligned_alloc(a, rounded ? rounded : a)) return p;
    throw std::bad_alloc();
}
}  // namespace

void* operator new(std::size_t size) {
    return allocate(size);
}
void* operator new[](std::size_t size) {
    return allocate(size);
}
void* operator new(std::size_t size, std::align_val_t align) {
    return allocateAligned(size, align);
}
void* operator new[](std::size_t size, std::align_val_t align) {
    return allocateAligned(size, align);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}

namespace {

constexpr float kStep = 1.0f / 60.0f;

// A behaviour with a little work per frame: integrate a bobbing motion of its object.
struct Bobber : fb::Component {
    float phase = 0;
    float speed = 1;
    void update() override {
        phase += engine().time().deltaTime * speed;
        if (phase > 6.2831853f) phase -= 6.2831853f;
        fb::Vec3 p = object().localPosition();
        p.y = 0.1f * phase;
        object().setLocalPosition(p);
    }
};

// Runs the measured frames and reports the per-item time and the allocations per frame.
void runFrames(benchmark::State& state, fb::Engine& engine, int items, const char* perItem) {
    engine.runFrames(10, kStep);  // start callbacks, first steps, pools warmed
    uint64_t before = gAllocations.load(std::memory_order_relaxed);
    for (auto _ : state) engine.frame(kStep);
    uint64_t after = gAllocations.load(std::memory_order_relaxed);
    double frames = double(state.iterations());
    state.counters[perItem] =
        benchmark::Counter(frames * items, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["allocs_per_frame"] = benchmark::Counter(double(after - before) / frames);
}

void BM_FrameWithUpdatingObjects(benchmark::State& state) {
    const int n = int(state.range(0));
    fb::Engine engine;
    for (int i = 0; i < n; ++i) {
        auto& o = engine.createObject("bobber");
        o.setLocalPosition({float(i % 100), 0, float(i / 100)});
        o.addComponent<Bobber>().speed = 1.0f + float(i % 7) * 0.1f;
    }
    runFrames(state, engine, n, "per_object");
}
BENCHMARK(BM_FrameWithUpdatingObjects)->Arg(5000)->Unit(benchmark::kMicrosecond);

void BM_FrameWithMoveTweens(benchmark::State& state) {
    const int n = int(state.range(0));
    fb::Engine engine;
    for (int i = 0; i < n; ++i) {
        auto& o = engine.createObject("mover");
        fb::tw::move(o, {float(i % 100), 1, float(i / 100)}, 0.5f + float(i % 10) * 0.1f)
            .loops(-1, fb::LoopType::Yoyo);
    }
    runFrames(state, engine, n, "per_tween");
}
BENCHMARK(BM_FrameWithMoveTweens)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_FrameWithByNameMoves(benchmark::State& state) {
    const int n = int(state.range(0));
    fb::Engine engine;
    for (int i = 0; i < n; ++i) {
        auto& o = engine.createObject("hint");
        fb::tween::moveTo(
            o, {float(i % 100), 1, float(i / 100)},
            fb::tween::Args{.time = 2.0f, .ease = fb::Ease::Linear, .loop = fb::tween::Loop::Loop});
    }
    runFrames(state, engine, n, "per_tween");
}
BENCHMARK(BM_FrameWithByNameMoves)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_FrameWithValueTweens(benchmark::State& state) {
    const int n = int(state.range(0));
    fb::Engine engine;
    auto values = std::make_unique<float[]>(size_t(n));
    for (int i = 0; i < n; ++i) {
        float* slot = &values[size_t(i)];
        fb::tw::value(0, 1, 1.0f + float(i % 10) * 0.1f, [slot](float v) {
            *slot = v;
        }).loops(-1, fb::LoopType::Restart);
    }
    runFrames(state, engine, n, "per_tween");
    benchmark::DoNotOptimize(values[0]);
}
BENCHMARK(BM_FrameWithValueTweens)->Arg(10000)->Unit(benchmark::kMicrosecond);

#ifdef FB_HAVE_TWEENY
// The peer of the value tweens above: Debian's tweeny doing the same work (10,000 float tweens
// from 0 to 1 with the same durations and curve, each step calling back with the value into its
// slot, looping from the start for ever). The caller owns tweeny's tweens and steps each one; a
// tween that has reached its end is sought back to its start, which is how tweeny loops.
//
// tweeny counts time in whole units of its own, at most 65,535 per segment. The unit chosen here
// is 1/6000 s: the frame step of 1/60 s is exactly 100 units and the longest duration, 1.9 s, is
// 11,400, so both libraries see the same times without rounding.
void BM_TweenyValueTweens(benchmark::State& state) {
    constexpr int kUnitsPerSecond = 6000;
    constexpr int kStepUnits = 100;
    static_assert(kStepUnits * 60 == kUnitsPerSecond, "the frame step in tweeny's units");
    const int n = int(state.range(0));
    auto values = std::make_unique<float[]>(size_t(n));
    std::vector<tweeny::tween<float>> tweens;
    tweens.reserve(size_t(n));
    for (int i = 0; i < n; ++i) {
        float* slot = &values[size_t(i)];
        const int units = kUnitsPerSecond + (kUnitsPerSecond / 10) * (i % 10);  // 1.0 s + (i % 10) × 0.1 s
        tweens.push_back(tweeny::from(0.0f)
                             .to(1.0f)
                             .during(units)
                             .via(tweeny::easing::quadraticOut)
                             .onStep([slot](float v) {
                                 *slot = v;
                                 return false;  // keep the callback
                             }));
    }
    auto frame = [&] {
        for (auto& t : tweens) {
            t.step(kStepUnits);
            if (t.progress() >= 1.0f) t.seek(0.0f, true);
        }
    };
    for (int i = 0; i < 10; ++i) frame();
    uint64_t before = gAllocations.load(std::memory_order_relaxed);
    for (auto _ : state) frame();
    uint64_t after = gAllocations.load(std::memory_order_relaxed);
    const double frames = double(state.iterations());
    state.counters["per_tween"] =
        benchmark::Counter(frames * n, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["allocs_per_frame"] = benchmark::Counter(double(after - before) / frames);
    benchmark::DoNotOptimize(values[0]);
}
BENCHMARK(BM_TweenyValueTweens)->Arg(10000)->Unit(benchmark::kMicrosecond);
#endif

// Physics at a scene's size: boxes on a grid (a tenth of them triggers) that move every frame, so
// that the broad phase and the trigger contacts have work; one physics step per iteration.
void BM_PhysicsStep(benchmark::State& state) {
    const int n = int(state.range(0));
    fb::Engine engine;
    for (int i = 0; i < n; ++i) {
        auto& o = engine.createObject("box");
        o.setLocalPosition({float(i % 20) * 0.3f, 0, float(i / 20) * 0.3f});
        auto& c = o.addComponent<fb::BoxCollider>();
        c.size = {0.25f, 0.25f, 0.25f};
        c.isTrigger = i % 10 == 0;
        o.addComponent<Bobber>().speed = 1.0f + float(i % 7) * 0.1f;
    }
    engine.runFrames(10, kStep);
    uint64_t before = gAllocations.load(std::memory_order_relaxed);
    for (auto _ : state) engine.physics().step(engine.time().fixedDeltaTime);
    uint64_t after = gAllocations.load(std::memory_order_relaxed);
    state.counters["allocs_per_step"] =
        benchmark::Counter(double(after - before) / double(state.iterations()));
}
BENCHMARK(BM_PhysicsStep)->Arg(200)->Unit(benchmark::kMicrosecond);

// The pointer's pick through the same scene.
void BM_Raycast(benchmark::State& state) {
    const int n = int(state.range(0));
    fb::Engine engine;
    for (int i = 0; i < n; ++i) {
        auto& o = engine.createObject("box");
        o.setLocalPosition({float(i % 20) * 0.3f, 0, float(i / 20) * 0.3f});
        o.addComponent<fb::BoxCollider>().size = {0.25f, 0.25f, 0.25f};
    }
    engine.runFrames(2, kStep);
    fb::Ray ray{{2.9f, 5.0f, 1.4f}, {0, -1, 0}};
    for (auto _ : state) benchmark::DoNotOptimize(engine.physics().raycast(ray));
}
BENCHMARK(BM_Raycast)->Arg(200)->Unit(benchmark::kMicrosecond);

// The frame itself with the same number of objects and nothing on them, for comparison.
void BM_FrameWithIdleObjects(benchmark::State& state) {
    const int n = int(state.range(0));
    fb::Engine engine;
    for (int i = 0; i < n; ++i) engine.createObject("idle");
    runFrames(state, engine, n, "per_object");
}
BENCHMARK(BM_FrameWithIdleObjects)->Arg(10000)->Unit(benchmark::kMicrosecond);

// A chain of dependent double additions (about 3 to 4 cycles each on current cores): how fast this
// machine runs at the moment, to read the figures above against.
void BM_ReferenceAddChain(benchmark::State& state) {
    double acc = 0;
    for (auto _ : state) {
        for (int i = 0; i < 1000; ++i) {
            acc += 1.0;
            benchmark::DoNotOptimize(acc);
        }
    }
    state.counters["per_add"] = benchmark::Counter(double(state.iterations()) * 1000,
                                                   benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ReferenceAddChain);

}  // namespace

BENCHMARK_MAIN();
