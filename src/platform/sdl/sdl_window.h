#pragma once
// The desktop window: an SDL2 window with an OpenGL ES 3.0 context, its event pump and its frame
// pacing.
//
// Ownership: the window owns the GL context and the renderer; both die with it, context last. All
// calls happen on the main thread. SDL's video subsystem is started by `open` and stopped by the
// destructor of the last window.
//
// Pointer: the left mouse button is the player's finger (press, drag, release); touch events are
// handled as the same finger, and SDL's mouse events synthesised from touches are ignored so a
// touch never counts twice. Pointer events are queued in arrival order and handed out with
// `takePointerEvents` once per frame, in screen points of the engine (see viewport.h).

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/math.h"
#include "platform/sdl/viewport.h"

struct SDL_Window;

namespace fb {

class GlRenderer;

struct WindowOptions {
    std::string title = "Fixbench";
    int width = 540;  // window units
    int height = 960;
    bool resizable = true;
    bool vsync = true;
    // Not shown (tests and captures with the offscreen driver).
    bool hidden = false;
};

struct PointerEvent {
    enum class Kind { Press, Move, Release };
    Kind kind;
    Vec2 position;  // screen points
};

class SdlWindow {
  public:
    // Opens the window and its context. Null with `error` set when there is no display or no
    // OpenGL ES 3.0.
    static std::unique_ptr<SdlWindow> open(const WindowOptions& options, std::string& error);
    ~SdlWindow();
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    // Handles every pending event. False once the player asked to close the window.
    bool pumpEvents();
    // Shows the drawn frame, then waits out the rest of the frame when the display does not pace
    // by itself, so the loop never spins.
    void present();

    std::vector<PointerEvent> takePointerEvents();
    // The pointer is held (mouse button or finger down).
    bool pointerHeld() const { return held_; }
    const WindowMapping& mapping() const { return mapping_; }
    GlRenderer& renderer() { return *renderer_; }
    // Swaps wait for the display (vsync took effect).
    bool vsync() const { return vsync_; }
    // Frames per second the loop is held to when swaps do not wait for the display.
    double frameCap() const { return frameCap_; }
    const std::string& glRendererName() const { return glRenderer_; }

    // Focus lost (false) and regained (true): the app going to the background and coming back.
    std::function<void(bool foreground)> onFocusChanged;

  private:
    SdlWindow() = default;
    void refreshMapping();
    void queuePointer(PointerEvent::Kind kind, Vec2 screen);

    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    std::unique_ptr<GlRenderer> renderer_;
    WindowMapping mapping_;
    std::vector<PointerEvent> pointer_;
    bool held_ = false;
    int64_t fingerId_ = -1;  // the finger that acts as the pointer while held
    bool vsync_ = false;
    double frameCap_ = 60.0;
    uint64_t lastPresent_ = 0;
    std::string glRenderer_;
};

}  // namespace fb
