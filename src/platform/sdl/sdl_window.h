#pragma once
// The desktop window: an SDL2 window with an OpenGL ES 3.0 context, its event pump and its frame
// pacing.
//
// Ownership: the window owns the GL context and the renderer; both die with it, context last. All
// calls happen on the main thread. SDL's video subsystem is started by `open` and stopped by the
// destructor of the last window.
//
// Pointer: the left mouse button is the player's finger (press, drag, release); touch-screen
// fingers go to the input as touches, and SDL's mouse events synthesised from touches are ignored
// so a touch never counts twice. Every position handed on is a screen point of the engine (see
// viewport.h).

#include <GLES3/gl3.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/core/math.h"
#include "platform/sdl/viewport.h"

struct SDL_Window;

namespace fb {

class Engine;
class GlRenderer;
class LiveInput;

struct WindowOptions {
    std::string title = "Fixbench";
    int width = 540;  // window units
    int height = 960;
    bool resizable = true;
    bool vsync = true;
    // Hold the loop to the display's rate (or 60 per second); off only for measuring.
    bool frameCap = true;
    // Not shown (tests and captures with the offscreen driver).
    bool hidden = false;
};

class SdlWindow {
  public:
    // Opens the window and its context. Null with `error` set when there is no display or no
    // OpenGL ES 3.0.
    static std::unique_ptr<SdlWindow> open(const WindowOptions& options, std::string& error);
    ~SdlWindow();
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    // Handles every pending event, feeding pointer and touch events to `input` in arrival order.
    // False once the player asked to close the window.
    bool pumpEvents(LiveInput& input);
    // Shows the drawn frame, then waits out the rest of the frame when the display does not pace
    // by itself, so the loop never spins.
    void present();

    // The left mouse button is down (a press went out and its release did not yet).
    bool mouseHeld() const { return mouseHeld_; }
    const WindowMapping& mapping() const { return mapping_; }
    GlRenderer& renderer() { return *renderer_; }
    // Swaps wait for the display (vsync took effect).
    bool vsync() const { return vsync_; }
    // Frames per second the loop is held to when swaps do not wait for the display.
    double frameCap() const { return frameCap_; }
    const std::string& glRendererName() const { return glRenderer_; }

    // Focus lost (false) and gained (true), as the window system reports them: the app going to
    // the background and coming back. The first gain comes when the window is first shown and is
    // no return; listeners keep the state and let a repeat pass (the ad service does).
    std::function<void(bool foreground)> onFocusChanged;

  private:
    SdlWindow() = default;
    void refreshMapping();

    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    std::unique_ptr<GlRenderer> renderer_;
    WindowMapping mapping_;
    bool mouseHeld_ = false;
    bool vsync_ = false;
    double frameCap_ = 60.0;
    uint64_t lastPresent_ = 0;
    GLsync inFlight_ = nullptr;  // fence of the frame last shown
    std::string glRenderer_;
};

// Hands the window's focus changes to the engine's ad service as app states, looking the service
// up at each change. Undone with `window.onFocusChanged = nullptr`, before the engine goes.
void reportFocusAsAppState(SdlWindow& window, Engine& engine);

}  // namespace fb
