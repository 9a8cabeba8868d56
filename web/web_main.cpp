// fixbench in a browser: the same engine, scenes and content as the desktop executable, on the
// browser backend (src/platform/web), with the browser's animation frames driving the loop.
//
// Start-up order: the data folder is mounted on the browser's store and read back first; that is
// asynchronous (a fresh profile's store takes a few hundred milliseconds to open), and the engine
// waits for it, so the settings store finds the saved progress when the engine opens it. Meanwhile
// main() builds what needs neither the saved files nor WebGL (the font atlas, the game's generated
// assets) while the page's warm-up worker has the browser set up its GPU side (see shell.html);
// the first animation frame makes the WebGL context, which then comes quickly. Once the store is
// back: the engine, the sound and the services, and the first scene. Everything lives until the
// page goes: a page has no exit, and what changed is written and copied to the store whenever the
// page is hidden.

#include <emscripten/emscripten.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/game_session.h"
#include "app/options.h"
#include "app/scenes.h"
#include "content/assets/asset_kit.h"
#include "platform/audio/audio.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/input/input.h"
#include "platform/sdl/gl_capture.h"
#include "platform/sdl/gl_renderer.h"
#include "platform/sdl/text_layout.h"
#include "platform/services/services.h"
#include "platform/store/settings_store.h"
#include "platform/web/web_audio_backend.h"
#include "platform/web/web_canvas.h"
#include "platform/web/web_share_sheet.h"
#include "platform/web/web_storage.h"
#include "platform/web/web_url_opener.h"

namespace {

constexpr const char* kDataFolder = "/fixbench";
constexpr const char* kSettingsFile = "settings.json";

// The time since the page began loading, in milliseconds, and its hand-over to the page's script
// (the tests read it as the start-up time).
// clang-format off
EM_JS(void, reportFirstFrame, (), {
    Module.fbFirstFrameMs = performance.now();
    console.log('fixbench: first frame after ' + Math.round(Module.fbFirstFrameMs) + ' ms');
});
// clang-format on

// The last frames' own cost (the game's frame, drawing included, from the browser handing it over
// to the return) for the frame benchmark (tests/web/frame_bench.mjs): a ring of the last
// `cpuMs.length` frames and the count of frames so far, so nothing grows while the page lives.
// clang-format off
EM_JS(void, reportFrameCost, (double ms), {
    let f = Module.fbFrames;
    if (!f) f = Module.fbFrames = { cpuMs: new Float64Array(1024), count: 0 };
    f.cpuMs[f.count % f.cpuMs.length] = ms;
    f.count++;
});
// clang-format on

// When each step of the start was done, in milliseconds since the page began loading
// (Module.fbStartup[step]), for the start-up figures of the frame benchmark.
// clang-format off
EM_JS(void, markStartup, (const char* step), {
    (Module.fbStartup = Module.fbStartup || {})[UTF8ToString(step)] = performance.now();
});
// clang-format on

// A start that failed is said on the page too, where the player looks.
// clang-format off
EM_JS(void, showFailure, (), {
    Module.setStatus('Fixbench cannot start in this browser (see the console).');
});
// clang-format on

// The page's query ("?autoplay&levels=1&job=repair") as the desktop's game options, so testers
// and the browser tests reach the same shortcuts and the built-in player.
// clang-format off
EM_JS(char*, pageQuery, (), { return allocateUTF8(decodeURIComponent(location.search.slice(1))); });
// clang-format on

// What the built-in player reports when it stops: 0 done, 1 gave up (the browser tests wait on it).
// clang-format off
EM_JS(void, reportSessionEnd, (int status), {
    Module.fbSessionStatus = status;
    console.log('fixbench: the built-in player stopped with status ' + status);
});
// clang-format on

app::AppOptions optionsFromQuery() {
    char* raw = pageQuery();
    const std::string query = raw ? raw : "";
    std::free(raw);
    std::vector<std::string> args{"fixbench"};
    for (size_t at = 0; at < query.size();) {
        size_t end = query.find('&', at);
        if (end == std::string::npos) end = query.size();
        const std::string_view item(query.data() + at, end - at);
        const size_t eq = item.find('=');
        if (!item.empty()) args.push_back("--" + std::string(item.substr(0, eq)));
        if (eq != std::string_view::npos) args.emplace_back(item.substr(eq + 1));
        at = end + 1;
    }
    std::vector<const char*> argv;
    for (const auto& a : args) argv.push_back(a.c_str());
    app::OptionTable table;
    app::addGameOptions(table);
    app::AppOptions options;
    const app::ParseResult parsed = app::parseOptions(table, int(argv.size()), argv.data(), options);
    if (!parsed.ok) {
        fb::logError("the page's query is not understood (%s); playing without it", parsed.error.c_str());
        return {};
    }
    return options;
}

struct WebRun {
    fb::WebStorage storage{kDataFolder, kSettingsFile};
    std::unique_ptr<fb::Engine> engine;
    // Made before the engine (see the start-up order above); the canvas goes before the engine.
    std::unique_ptr<fb::WebCanvas> canvas;
    std::shared_ptr<const fb::FontAtlas> font;
    double lastMs = 0;
    int64_t frames = 0;
    bool failed = false;
    // Set by the built-in player (see app/game_session.h); a page keeps running after it.
    std::atomic<bool> sessionStop{false};
    std::atomic<int> sessionStatus{0};
    bool sessionReported = false;
};

WebRun* gRun = nullptr;

// What the start needs neither the saved files nor WebGL for, done in main() while the browser
// opens its store and sets up its GPU side: the font atlas and the game's generated assets. False
// when the font is missing.
bool prepareContent(WebRun& run) {
    std::string error;
    // The fonts are packed into the page's data file at the paths the desktop reads them from.
    run.font = fb::FontAtlas::load(fb::kDefaultFontPath, fb::kDefaultBoldFontPath, error);
    markStartup("font");
    if (!run.font) {
        fb::logError("%s", error.c_str());
        return false;
    }
    content::AssetKit::get();
    markStartup("assets");
    return true;
}

void start(WebRun& run) {
    fb::EngineConfig config;
    config.dataDir = kDataFolder;
    run.engine = std::make_unique<fb::Engine>(config);
    fb::Engine& engine = *run.engine;
    const int first = app::registerScenes(engine);
    app::startGameSession(engine, optionsFromQuery(), run.sessionStop, run.sessionStatus);
    markStartup("engine");

    fb::WebCanvas& canvas = *run.canvas;
    canvas.attach(engine.input().live());
    canvas.renderer().setFont(run.font);
    engine.audio().setBackend(std::make_unique<fb::WebAudioBackend>());

    fb::Services& services = engine.services();
    services.setUrls(std::make_unique<fb::WebUrlOpener>());
    services.setShare(std::make_unique<fb::WebShareSheet>(engine, services));
    services.capture().setProvider(std::make_unique<fb::GlCaptureProvider>(canvas.renderer()));
    canvas.onVisibilityChanged = [&run](bool visible) {
        fb::Engine& e = *run.engine;
        e.services().ads().notifyAppState(visible ? fb::AppState::Foreground : fb::AppState::Background);
        if (!visible) {
            // The page may not come back: keep what changed now.
            e.settings().saveIfChanged();
            run.storage.flush();
        }
    };

    engine.setScreenSize(canvas.mapping().viewport.width, canvas.mapping().viewport.height);
    engine.onDraw = [&canvas](fb::Engine& e) {
        const fb::WindowMapping& m = canvas.mapping();
        canvas.renderer().draw(e, m.viewport, m.drawableWidth, m.drawableHeight);
    };
    engine.loadSceneNow(first);
    markStartup("scene");
}

void frame() {
    WebRun& run = *gRun;
    if (run.failed) return;
    const double began = emscripten_get_now();
    if (!run.engine) {
        if (!run.canvas) {
            std::string error;
            run.canvas = fb::WebCanvas::open(error);
            markStartup("canvas");
            if (!run.canvas) {
                fb::logError("cannot draw: %s", error.c_str());
                run.failed = true;
                showFailure();
                emscripten_cancel_main_loop();
                return;
            }
        }
        if (!run.storage.ready()) return;
        markStartup("storage");
        start(run);
        run.lastMs = emscripten_get_now();
    }
    fb::Engine& engine = *run.engine;
    if (run.canvas->refreshSize()) {
        const fb::ViewportRect& v = run.canvas->mapping().viewport;
        engine.setScreenSize(v.width, v.height);
    }
    const double now = emscripten_get_now();
    // Real time drives the game; a stall (a background tab) counts as at most a tenth of a second.
    const float delta = std::clamp(float((now - run.lastMs) / 1000.0), 0.0f, 0.1f);
    run.lastMs = now;
    engine.frame(run.frames == 0 ? 1.0f / 60.0f : delta);
    if (++run.frames == 1) reportFirstFrame();
    if (run.sessionStop && !run.sessionReported) {
        run.sessionReported = true;
        engine.settings().saveIfChanged();
        reportSessionEnd(run.sessionStatus);
    }
    run.storage.afterFrame();
    reportFrameCost(emscripten_get_now() - began);
}

}  // namespace

int main() {
    markStartup("main");
    gRun = new WebRun();  // lives as long as the page
    if (!prepareContent(*gRun)) {
        gRun->failed = true;
        showFailure();
        return 0;
    }
    // 0 frames per second: the browser's animation frames pace the loop. Not simulating an
    // infinite loop: main returns and the runtime stays alive.
    emscripten_set_main_loop(frame, 0, false);
    return 0;
}
