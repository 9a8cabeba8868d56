#pragma once
// The browser backend's window: a page canvas with a WebGL 2 context (the renderer's OpenGL ES
// 3.0), its pointer events and its size.
//
// The canvas covers the whole page (web/shell.html pins it there); the game draws into the
// letterboxed portrait viewport inside it, as in the desktop window (see sdl/viewport.h). Window
// units are the page's CSS pixels and the drawable has devicePixelRatio times as many.
//
// Pointer: the left mouse button is the player's finger; touches go to the input as touches, and
// their handlers swallow the event so the browser sends no emulated mouse press after it. The
// browser calls the handlers between frames, on the main thread, so they push straight into the
// engine's live input, which keeps them until the next frame polls it.
//
// Start-up order: the context is made first (the slowest step of a start, and one that needs
// nothing of the engine), the input is attached once the engine exists; the page's events reach
// the game only from then on.
//
// Ownership: the canvas owns the context and the renderer; the renderer goes first. One canvas per
// page: the handlers are registered on the page's "#canvas" element by `attach` and removed by the
// destructor. The input must outlive the canvas.

#include <functional>
#include <memory>
#include <string>

#include "platform/sdl/viewport.h"

namespace fb {

class GlRenderer;
class LiveInput;

class WebCanvas {
  public:
    // Creates the context and the renderer; null with `error` set when the browser has no
    // WebGL 2.
    static std::unique_ptr<WebCanvas> open(std::string& error);
    // Pointer, touch and visibility events go to `input` (and `onVisibilityChanged`) from now on.
    void attach(LiveInput& input);
    ~WebCanvas();
    WebCanvas(const WebCanvas&) = delete;
    WebCanvas& operator=(const WebCanvas&) = delete;

    // Follows the page's size (a turned phone, a resized tab) before a frame is drawn. True when
    // the mapping changed.
    bool refreshSize();

    const WindowMapping& mapping() const { return mapping_; }
    GlRenderer& renderer() { return *renderer_; }
    const std::string& glRendererName() const { return glRenderer_; }

    // The page hidden (false) and shown again (true): the app going to the background and back.
    std::function<void(bool foreground)> onVisibilityChanged;

    // For the event handlers (web_canvas.cpp); not for callers.
    void mousePress(Vec2 client);
    void mouseMove(Vec2 client);
    void mouseRelease(Vec2 client);
    void touch(int eventType, long id, Vec2 client);
    void visibility(bool visible);

  private:
    WebCanvas() = default;

    LiveInput* input_ = nullptr;  // set by attach; the handlers are registered only then
    int context_ = 0;
    std::unique_ptr<GlRenderer> renderer_;
    WindowMapping mapping_;
    bool mouseHeld_ = false;
    Vec2 lastMouse_{0.0f, 0.0f};  // window units
    std::string glRenderer_;
};

}  // namespace fb
