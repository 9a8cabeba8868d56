#include "app/window_run.h"

#if FB_HAVE_WINDOW

#include <SDL.h>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "content/assets/asset_kit.h"
#include "platform/audio/audio.h"
#include "platform/core/log.h"
#include "platform/input/input.h"
#include "platform/render/assets.h"
#include "platform/sdl/gl_capture.h"
#include "platform/sdl/gl_renderer.h"
#include "platform/sdl/mixer_audio.h"
#include "platform/sdl/png_file.h"
#include "platform/sdl/sdl_window.h"
#include "platform/sdl/text_layout.h"
#include "platform/services/services.h"

namespace app {

namespace {
// Frames left out of the CPU-time figures while caches fill.
constexpr int64_t kWarmupFrames = 30;
}  // namespace

int runWindow(fb::Engine& engine, int firstScene, const AppOptions& options, RunStats& stats,
              const std::atomic<bool>& stop, SessionFiles* session) {
    SessionRecorder* recorder = session ? session->recorder.get() : nullptr;
    const SessionReplay* replay = session ? session->replay.get() : nullptr;
    // FIXBENCH_FONT_DIR moves the font folder (a relocated install, or a test of the missing-font
    // path); only the two file names below are read from it.
    std::filesystem::path regular = fb::kDefaultFontPath, bold = fb::kDefaultBoldFontPath;
    if (const char* dir = std::getenv("FIXBENCH_FONT_DIR"); dir && *dir) {
        regular = std::filesystem::path(dir) / regular.filename();
        bold = std::filesystem::path(dir) / bold.filename();
    }
    for (const auto& path : {regular, bold}) {
        std::error_code ec;
        if (!std::filesystem::is_regular_file(path, ec)) {
            fb::logError(
                "the font %s is missing. Install the Debian package %s:\n"
                "  sudo apt-get install %s",
                path.c_str(), fb::kFontPackage, fb::kFontPackage);
            return 1;
        }
    }

#if defined(__GLIBC__)
    // Blocks of 128 KiB and more get pages of their own and give them back when freed. Left to
    // itself glibc raises that bound to the largest block freed so far (the kit's float canvases
    // are megabytes), after which the pictures' copies, the driver's texture storage and its
    // per-frame buffers all come from the heap, whose freed middle stays resident.
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
#endif
    // The game's asset kit is made before the window, and the memory its making used goes back to
    // the system: made after, its scratch adds to the GL driver's and sets the process's peak.
    if (!options.demo) {
        // Only the renderer reads the pictures that can be drawn again: those the scenes show
        // come back in the driver, one by one, and the rest never take room.
        content::AssetKit::get().parkRemakeable();
#if defined(__GLIBC__)
        malloc_trim(0);
#endif
    }

    fb::WindowOptions wo;
    wo.vsync = !options.noVsync;
    wo.frameCap = !options.noVsync;
    std::string error;
    std::unique_ptr<fb::SdlWindow> window = fb::SdlWindow::open(wo, error);
    if (!window) {
        fb::logError(
            "cannot open a window (%s).\n"
            "No display? Run with --headless to play without one, or set SDL_VIDEODRIVER=offscreen to "
            "draw without a display.",
            error.c_str());
        return 1;
    }
    std::shared_ptr<const fb::FontAtlas> font = fb::FontAtlas::load(regular, bold, error);
    if (!font) {
        fb::logError("%s. Reinstall the Debian package %s:\n  sudo apt-get install --reinstall %s",
                     error.c_str(), fb::kFontPackage, fb::kFontPackage);
        return 1;
    }
    window->renderer().setFont(font);
    // The program ends with the window and nothing reads the kit's pictures after it: the copies
    // handed over at upload stay with the driver and go with it (read back, they set the peak).
    window->renderer().setRestorePixelsOnClose(false);
    stats.glRenderer = window->glRendererName();
    stats.vsync = window->vsync();

    // Sound through the mixer when there is a device; otherwise the silent backend stays, with one
    // warning.
    std::string audioError;
    if (std::unique_ptr<fb::MixerAudioBackend> mixer = fb::MixerAudioBackend::open(audioError))
        engine.audio().setBackend(std::move(mixer));
    else
        fb::logWarning("no audio device (%s); playing without sound", audioError.c_str());

    // Captures read the frame buffer; the provider goes before the window does (see below).
    engine.services().capture().setProvider(std::make_unique<fb::GlCaptureProvider>(window->renderer()));
    window->onFocusChanged = [&engine, recorder, replay](bool foreground) {
        // A replay has its own focus changes.
        if (replay) return;
        if (recorder) recorder->focusChanged(foreground, engine.time().frameCount + 1);
        engine.services().ads().notifyAppState(foreground ? fb::AppState::Foreground
                                                          : fb::AppState::Background);
    };

    // The game's screen is the window's, except in a replay: its events are at the points of the
    // screen it was recorded at (set when it was attached), which the window shows scaled.
    const fb::WindowMapping* mapping = &window->mapping();
    if (!replay) engine.setScreenSize(mapping->viewport.width, mapping->viewport.height);
    engine.onDraw = [&window](fb::Engine& e) {
        const fb::WindowMapping& m = window->mapping();
        window->renderer().draw(e, m.viewport, m.drawableWidth, m.drawableHeight);
    };
    engine.loadSceneNow(firstScene);

    const bool bounded = options.frames || options.seconds || replay;
    const uint64_t freq = SDL_GetPerformanceFrequency();
    uint64_t last = SDL_GetPerformanceCounter();
    double measureCpu = 0, measureThreadCpu = 0;
    uint64_t measureStart = 0;
    int status = 0;
    bool open = true;
    while (open && !stop) {
        // A replay's input is all in its file: what the window reports goes nowhere.
        fb::LiveInput ignoredInput;
        open = window->pumpEvents(replay ? ignoredInput : engine.input().live());
        if (!open) break;
        const fb::WindowMapping& m = window->mapping();
        if (!replay &&
            (m.viewport.width != engine.screenWidth() || m.viewport.height != engine.screenHeight()))
            engine.setScreenSize(m.viewport.width, m.viewport.height);

        const uint64_t now = SDL_GetPerformanceCounter();
        // Real time drives the game; a stall counts as at most a tenth of a second.
        const float delta = std::clamp(float(double(now - last) / double(freq)), 0.0f, 0.1f);
        last = now;
        if (replay) {
            const uint64_t f = uint64_t(stats.frames) + 1;
            replay->beforeFrame(engine, f);
            engine.frame(replay->delta(f));
        } else {
            engine.frame(stats.frames == 0 ? 1.0f / 60.0f : delta);
        }
        ++stats.frames;

        const bool last_frame =
            bounded && ((options.frames && stats.frames >= *options.frames) ||
                        (options.seconds && engine.time().time + 1e-9 >= *options.seconds) ||
                        (replay && stats.frames >= replay->frames()));
        if (last_frame && !options.screenshot.empty()) {
            // The back buffer still holds this frame until the swap below.
            fb::Texture shot;
            if (!window->renderer().readScreen(0, 0, m.viewport.width, m.viewport.height, shot) ||
                !fb::writePng(options.screenshot, shot, error)) {
                fb::logError("cannot save the screenshot: %s",
                             error.empty() ? "nothing drawn" : error.c_str());
                status = 1;
            }
        }
        window->present();
        if (stats.frames == 1) stats.firstFrameNs = monotonicNs();
        if (stats.frames == kWarmupFrames) {
            measureCpu = processCpuSeconds();
            measureThreadCpu = threadCpuSeconds();
            measureStart = SDL_GetPerformanceCounter();
        } else if (stats.frames > kWarmupFrames) {
            stats.measuredFrames = stats.frames - kWarmupFrames;
            stats.measuredCpuSeconds = processCpuSeconds() - measureCpu;
            stats.measuredMainThreadCpuSeconds = threadCpuSeconds() - measureThreadCpu;
            stats.measuredWallSeconds = double(SDL_GetPerformanceCounter() - measureStart) / double(freq);
            stats.measuredUiRuns += window->renderer().stats().uiRuns;
            stats.measuredUiDrawCalls += window->renderer().stats().uiDrawCalls;
            stats.measuredBackgroundClears += window->renderer().stats().backgroundCleared;
        }
        if (last_frame) break;
    }
    stats.width = window->mapping().viewport.width;
    stats.height = window->mapping().viewport.height;
    // Nothing of the engine may reach the window after this: no drawing, no captures; the sound
    // device closes with the window.
    engine.onDraw = nullptr;
    engine.services().capture().setProvider(nullptr);
    engine.audio().setBackend(nullptr);
    window->onFocusChanged = nullptr;
    return status;
}

}  // namespace app

#endif  // FB_HAVE_WINDOW
