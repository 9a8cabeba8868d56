// Painting and scratch-off frames at the game's sizes: a spray brush over a phone's back cover
// (a rounded-box mesh, a 256 x ~530 canvas) and a finger scrubbing a dirt sprite of 300 x 620
// texels cut from an atlas. Each iteration is one whole engine frame with the brush or the finger
// moved on; goal: at most 0.5 ms of CPU a frame and no heap allocation.
//
// The brush paints a colour, glitter (a pattern), or a mist that dries over 1.5 s; the mist's
// frames also redraw the drying strokes, which at the can's speed soon cover the whole cover.
//
// Counters:
//   allocs_per_frame   heap allocations made inside the measured frames (goal: 0)
//   texels_per_frame   canvas texels painted for the first time, or sprite texels cleared, per
//                      frame (the paint and the dirt are put back now and then, so there is
//                      always work)
//   wet_texels         texels still drying at the end (the mist)
//   canvas_height      the canvas made for the cover
//
// Allocations are counted by replacing the plain allocation function of this program (the array
// forms go through it); set-up and warm-up frames are not measured.

#include <benchmark/benchmark.h>

#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <vector>

#include "content/assets/meshes.h"
#include "platform/core/engine.h"
#include "platform/input/input.h"
#include "platform/paint/paint.h"
#include "platform/render/camera.h"
#include "platform/render/render_model.h"

namespace {
std::atomic<uint64_t> gNewCalls{0};
}  // namespace

// All kept out of line: inlined where an object is made and freed, GCC would see the `malloc` and
// `free` inside them meet a `delete` or a `new`, and call the pair mismatched.
[[gnu::noinline]] void* operator new(std::size_t size) {
    gNewCalls.fetch_add(1, std::memory_order_relaxed);
    void* p = std::malloc(size ? size : 1);
    if (!p) throw std::bad_alloc();
    return p;
}
[[gnu::noinline]] void operator delete(void* p) noexcept {
    std::free(p);
}
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

namespace {

constexpr float kStep = 1.0f / 60.0f;

// The measured loop: `move` places the tool for frame i, then one frame runs.
template <class Move, class Work>
void measureFrames(benchmark::State& state, fb::Engine& engine, Move move, Work work) {
    int frame = 0;
    for (int i = 0; i < 30; ++i) {  // first use, start callbacks, lists warmed
        move(frame++);
        engine.frame(kStep);
    }
    const double workBefore = work();
    const uint64_t before = gNewCalls.load(std::memory_order_relaxed);
    for (auto _ : state) {
        move(frame++);
        engine.frame(kStep);
    }
    const uint64_t after = gNewCalls.load(std::memory_order_relaxed);
    const double frames = double(state.iterations());
    state.counters["allocs_per_frame"] = benchmark::Counter(double(after - before) / frames);
    state.counters["texels_per_frame"] = benchmark::Counter((work() - workBefore) / frames);
}

// A point on a zigzag over a w x h rectangle about the origin, `stride` along the path per frame:
// side to side across 80% of the width, each pass `rowStep` lower, back to the top at the bottom.
fb::Vec2 zigzag(int frame, float w, float h, float stride, float rowStep) {
    const float across = w * 0.8f, down = h * 0.8f;
    const float travelled = float(frame) * stride;
    const int pass = int(travelled / across);
    const float along = std::fmod(travelled, across);
    const float x = (pass % 2 ? across - along : along) - across * 0.5f;
    const float y = down * 0.5f - std::fmod(float(pass) * rowStep, down);
    return {x, y};
}

// Work done so far across resets: what was counted before each reset plus the count now.
struct Tally {
    double banked = 0;
    void bank(double now) { banked += now; }
    double total(double now) const { return banked + now; }
};

// The cover: the Android phone's back cover as the game builds it.
constexpr float kCoverWidth = 0.074f, kCoverLength = 0.152f, kCoverDepth = 0.007f;

fb::PaintableSurface& makeCover(fb::Engine& e) {
    content::RoundedBoxParams p;
    p.width = kCoverWidth;
    p.height = kCoverLength;
    p.depth = kCoverDepth;
    p.cornerRadius = 0.010f;
    p.bevel = 0.0032f;
    fb::SceneObject& cover = e.createObject("Back Cover");
    auto& renderer = cover.addComponent<fb::MeshRenderer>();
    renderer.mesh = content::makeRoundedBox(p, "cover");
    renderer.setSharedMaterial(std::make_shared<fb::Material>("cover", fb::Color(0.3f, 0.5f, 0.8f)));
    return cover.addComponent<fb::PaintableSurface>();
}

// A spray can's nozzle 8 cm over the cover's back face, its +Y turned to point down onto it.
fb::PaintBrush& makeCan(fb::Engine& e) {
    fb::SceneObject& can = e.createObject("Spray");
    can.setEulerAngles({-90, 0, 0});
    return can.addComponent<fb::PaintBrush>();
}

double paintedTexels(const fb::PaintableSurface& s) {
    return double(s.paintedFraction()) * double(s.mappedTexels());
}

enum class Paint { Colour, Glitter, Mist };

void BM_PaintFrame(benchmark::State& state) {
    const auto kind = Paint(state.range(0));
    fb::Engine engine;
    fb::PaintableSurface& cover = makeCover(engine);
    fb::PaintBrush& can = makeCan(engine);
    can.color = {0.95f, 0.35f, 0.3f, 1};
    if (kind == Paint::Glitter) {
        auto glitter = std::make_shared<fb::Texture>("glitter", 128, 128);
        for (size_t i = 0; i < glitter->rgba.size(); ++i) glitter->rgba[i] = uint8_t((i * 2654435761u) >> 24);
        can.setReplaceWithTexture(fb::Color::white(), glitter, {10, 10, 10, 10});
    } else if (kind == Paint::Mist) {
        can.object().addComponent<fb::GradualFade>();
    }
    // The can sweeps the cover at 24 cm/s in rows 1.5 cm apart; the paint is cleared now and then
    // so that there is always fresh cover to paint.
    Tally painted;
    auto move = [&](int frame) {
        if (frame % 600 == 599) {
            painted.bank(paintedTexels(cover));
            cover.resetPaint();
        }
        const fb::Vec2 at = zigzag(frame, kCoverWidth, kCoverLength, 0.004f, 0.015f);
        can.object().setPosition({at.x, at.y, kCoverDepth * 0.5f + 0.08f});
    };
    auto work = [&] { return painted.total(paintedTexels(cover)); };
    measureFrames(state, engine, move, work);
    state.counters["canvas_height"] = double(cover.canvas()->height);
    state.counters["wet_texels"] = double(cover.dryingTexels());
    if (!can.lastHit) state.SkipWithError("the brush missed the cover");
}
BENCHMARK(BM_PaintFrame)
    ->ArgName("colour0_glitter1_mist2")
    ->Arg(int(Paint::Colour))
    ->Arg(int(Paint::Glitter))
    ->Arg(int(Paint::Mist))
    ->Unit(benchmark::kMicrosecond);

void BM_ScrubFrame(benchmark::State& state) {
    fb::Engine engine;
    fb::SceneObject& cameraObject = engine.createObject("Main Camera");
    cameraObject.setTag("MainCamera");
    cameraObject.setPosition({0, 0, -0.3f});
    fb::Camera& camera = cameraObject.addComponent<fb::Camera>();

    // The dirt sprite sits in a shared 1024 x 1024 atlas, 4400 texels a unit (a phone's screen).
    auto atlas = std::make_shared<fb::Texture>("atlas", 1024, 1024);
    for (size_t i = 3; i < atlas->rgba.size(); i += 4) atlas->rgba[i] = uint8_t(180 + (i / 4) % 60);
    auto sprite = std::make_shared<fb::Sprite>();
    sprite->name = "dirt";
    sprite->texture = atlas;
    sprite->x = 200;
    sprite->y = 100;
    sprite->width = 300;
    sprite->height = 620;
    sprite->pixelsPerUnit = 4400;
    fb::SceneObject& dirt = engine.createObject("Dirt");
    dirt.addComponent<fb::SpriteRenderer>().sprite = sprite;
    auto& scratch = dirt.addComponent<fb::ScratchSurface>();
    scratch.inputEnabled = true;

    // A fast scrub: 1 cm of finger travel a frame, pressed for the whole run.
    const float w = 300.0f / 4400, h = 620.0f / 4400;
    std::vector<fb::Vec2> path(4096);
    for (size_t i = 0; i < path.size(); ++i) {
        const fb::Vec2 at = zigzag(int(i), w, h, 0.01f, 0.012f);
        path[i] = fb::Vec2(camera.worldToScreenPoint({at.x, at.y, 0}));
    }
    fb::LiveInput& finger = engine.input().live();
    finger.pointerPress(path[0]);
    // The dirt comes back now and then so that the finger keeps finding some to clear.
    Tally erased;
    auto move = [&](int frame) {
        if (frame % 600 == 599) {
            erased.bank(scratch.erasedTexels());
            scratch.reset();
        }
        finger.pointerMove(path[size_t(frame) % path.size()]);
    };
    auto work = [&] { return erased.total(scratch.erasedTexels()); };
    measureFrames(state, engine, move, work);
    if (scratch.erasedFraction() <= 0) state.SkipWithError("the finger erased nothing");
}
BENCHMARK(BM_ScrubFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
