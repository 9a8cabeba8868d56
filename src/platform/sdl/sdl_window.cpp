#include "platform/sdl/sdl_window.h"

#include <GLES3/gl3.h>
#include <SDL.h>

#include <algorithm>

#include "platform/core/engine.h"
#include "platform/input/input_source.h"
#include "platform/sdl/gl_context.h"
#include "platform/sdl/gl_renderer.h"
#include "platform/services/services.h"

namespace fb {

std::unique_ptr<SdlWindow> SdlWindow::open(const WindowOptions& options, std::string& error) {
    // Touches are handled as touches; the mouse must not also produce touches.
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "1");
    // Focus loss is the app going to the background; keep drawing rather than minimising.
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = SDL_GetError();
        return nullptr;
    }
    // SDL falls back to a driver without a screen when no display answers. That is only wanted
    // when asked for by name (tests, captures); otherwise there is no display to show the game on.
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    const std::string current = driver ? driver : "";
    if ((current == "offscreen" || current == "dummy" || current == "evdev") &&
        !(asked && SDL_strcasecmp(asked, current.c_str()) == 0)) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        error = "no display found (DISPLAY and WAYLAND_DISPLAY are not usable)";
        return nullptr;
    }
    std::unique_ptr<SdlWindow> w(new SdlWindow());

    requestGlesContext();

    Uint32 flags = kGameWindowFlags;
    if (options.resizable) flags |= SDL_WINDOW_RESIZABLE;
    flags |= options.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
    w->window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                  std::max(1, options.width), std::max(1, options.height), flags);
    if (!w->window_) {
        error = SDL_GetError();
        return nullptr;
    }
    SDL_SetWindowMinimumSize(w->window_, 90, 160);
    w->context_ = SDL_GL_CreateContext(w->window_);
    if (!w->context_) {
        error = std::string("no OpenGL ES 3.0 context: ") + SDL_GetError();
        return nullptr;
    }
    SDL_GL_MakeCurrent(w->window_, w->context_);
    if (const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER))) w->glRenderer_ = name;

    // Vsync where the display has it; the cap in `present` holds the loop where it does not.
    // A surface without a display (the offscreen driver) may accept a swap interval, but nothing
    // paces it: that is no vsync.
    w->vsync_ = options.vsync && current != "offscreen" && SDL_GL_SetSwapInterval(1) == 0;
    if (!w->vsync_) SDL_GL_SetSwapInterval(0);
    SDL_DisplayMode mode;
    const int display = SDL_GetWindowDisplayIndex(w->window_);
    const int refresh =
        display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 ? mode.refresh_rate : 0;
    // With vsync the cap sits above the display's rate and only catches a swap that does not
    // wait after all (some virtual displays accept the interval and ignore it).
    w->frameCap_ = !options.frameCap ? 0.0 : w->vsync_ ? std::max(60, refresh) * 1.25 : 60.0;

    w->renderer_ = std::make_unique<GlRenderer>();
    if (!w->renderer_->init(error)) return nullptr;
    w->refreshMapping();
    w->lastPresent_ = SDL_GetPerformanceCounter();
    return w;
}

SdlWindow::~SdlWindow() {
    if (context_) SDL_GL_MakeCurrent(window_, context_);
    if (inFlight_) glDeleteSync(inFlight_);
    renderer_.reset();
    if (context_) SDL_GL_DeleteContext(context_);
    if (window_) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void SdlWindow::refreshMapping() {
    int ww = 1, wh = 1, dw = 1, dh = 1;
    SDL_GetWindowSize(window_, &ww, &wh);
    SDL_GL_GetDrawableSize(window_, &dw, &dh);
    mapping_ = WindowMapping::make(ww, wh, dw, dh);
}

bool SdlWindow::pumpEvents(LiveInput& input) {
    bool open = true;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT:
                open = false;
                break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
                    e.window.event == SDL_WINDOWEVENT_RESIZED) {
                    refreshMapping();
                } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                    // A press cannot outlive the focus: the release would go to another window.
                    if (mouseHeld_) {
                        int x = 0, y = 0;
                        SDL_GetMouseState(&x, &y);
                        input.pointerRelease(mapping_.windowToScreen({float(x), float(y)}));
                    }
                    mouseHeld_ = false;
                    if (onFocusChanged) onFocusChanged(false);
                } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
                    if (onFocusChanged) onFocusChanged(true);
                } else if (e.window.event == SDL_WINDOWEVENT_CLOSE) {
                    open = false;
                }
                break;
            case SDL_MOUSEBUTTONDOWN: {
                if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || mouseHeld_)
                    break;
                mouseHeld_ = true;
                input.pointerPress(mapping_.windowToScreen({float(e.button.x), float(e.button.y)}));
                break;
            }
            case SDL_MOUSEMOTION:
                if (e.motion.which == SDL_TOUCH_MOUSEID) break;
                input.pointerMove(mapping_.windowToScreen({float(e.motion.x), float(e.motion.y)}));
                break;
            case SDL_MOUSEBUTTONUP:
                if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || !mouseHeld_)
                    break;
                mouseHeld_ = false;
                input.pointerRelease(mapping_.windowToScreen({float(e.button.x), float(e.button.y)}));
                break;
            case SDL_FINGERDOWN:
                input.touchBegin(int64_t(e.tfinger.fingerId),
                                 mapping_.normalizedToScreen({e.tfinger.x, e.tfinger.y}));
                break;
            case SDL_FINGERMOTION:
                input.touchMove(int64_t(e.tfinger.fingerId),
                                mapping_.normalizedToScreen({e.tfinger.x, e.tfinger.y}));
                break;
            case SDL_FINGERUP:
                input.touchEnd(int64_t(e.tfinger.fingerId),
                               mapping_.normalizedToScreen({e.tfinger.x, e.tfinger.y}));
                break;
            default:
                break;
        }
    }
    return open;
}

void SdlWindow::present() {
    swapKeepingOneFrameInFlight(window_, inFlight_);
    if (frameCap_ <= 0) return;
    const uint64_t freq = SDL_GetPerformanceFrequency();
    const uint64_t period = uint64_t(double(freq) / frameCap_);
    uint64_t now = SDL_GetPerformanceCounter();
    const uint64_t due = lastPresent_ + period;
    if (now < due) {
        // Sleep in whole milliseconds, leaving the last one to the swap of the next frame.
        const uint32_t ms = uint32_t((due - now) * 1000 / freq);
        if (ms > 0) SDL_Delay(ms);
        now = SDL_GetPerformanceCounter();
    }
    // A long stall (a breakpoint, a dragged window) restarts the schedule instead of racing to
    // catch up.
    lastPresent_ = now > due + period ? now : std::max(now, due);
}

void reportFocusAsAppState(SdlWindow& window, Engine& engine) {
    window.onFocusChanged = [&engine](bool foreground) {
        engine.services().ads().notifyAppState(foreground ? AppState::Foreground : AppState::Background);
    };
}

}  // namespace fb
