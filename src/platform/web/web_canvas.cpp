/*
 * Binds the page's canvas element to the game: it creates a WebGL 2 context with a renderer on it,
 * sizes the drawing buffer, and turns browser mouse, touch and visibility events into input calls.
 * `open` must succeed first, and `attach` then starts the events. The browser callbacks get the
 * `WebCanvas` as their user pointer and forward to its methods, which convert positions through
 * `mapping_` before passing them to `input_`. `refreshSize` keeps that mapping in step with the
 * element, so drawing and pointer positions agree.
 */
#include "platform/web/web_canvas.h"

#include <emscripten/html5.h>

#include <GLES3/gl3.h>

#include <cmath>

#include "platform/input/input_source.h"
#include "platform/sdl/gl_renderer.h"

namespace fb {

namespace {

constexpr const char* kCanvas = "#canvas";

EM_BOOL onMouse(int type, const EmscriptenMouseEvent* e, void* user) {
    auto* canvas = static_cast<WebCanvas*>(user);
    const Vec2 client{float(e->clientX), float(e->clientY)};
    if (type == EMSCRIPTEN_EVENT_MOUSEDOWN && e->button == 0)
        canvas->mousePress(client);
    else if (type == EMSCRIPTEN_EVENT_MOUSEMOVE)
        canvas->mouseMove(client);
    else if (type == EMSCRIPTEN_EVENT_MOUSEUP && e->button == 0)
        canvas->mouseRelease(client);
    // The page has nothing to select or drag: the press is the game's alone.
    return type == EMSCRIPTEN_EVENT_MOUSEDOWN;
}

EM_BOOL onTouch(int type, const EmscriptenTouchEvent* e, void* user) {
    auto* canvas = static_cast<WebCanvas*>(user);
    for (int i = 0; i < e->numTouches; ++i) {
        const EmscriptenTouchPoint& t = e->touches[i];
        // The list also holds fingers that did not cause this event. When a second finger lands,
        // `numTouches` is 2 but only the new one is marked changed, so the first does not begin
        // again.
        if (t.isChanged) canvas->touch(type, t.identifier, {float(t.clientX), float(t.clientY)});
    }
    // Handled: no emulated mouse press follows, no scroll, no zoom.
    return EM_TRUE;
}

EM_BOOL onVisibility(int, const EmscriptenVisibilityChangeEvent* e, void* user) {
    static_cast<WebCanvas*>(user)->visibility(!e->hidden);
    return EM_FALSE;
}

// Registers the handlers for `canvas`, or removes them all when it is null. A drag that leaves the
// canvas keeps going: moves and releases are watched on the whole page.
void listen(WebCanvas* canvas) {
    const bool on = canvas != nullptr;
    const auto* window = EMSCRIPTEN_EVENT_TARGET_WINDOW;
    emscripten_set_mousedown_callback(kCanvas, canvas, EM_TRUE, on ? onMouse : nullptr);
    emscripten_set_mousemove_callback(window, canvas, EM_TRUE, on ? onMouse : nullptr);
    emscripten_set_mouseup_callback(window, canvas, EM_TRUE, on ? onMouse : nullptr);
    // Touch events keep going to the element where the touch began, so unlike the mouse they need
    // no listener on the window.
    emscripten_set_touchstart_callback(kCanvas, canvas, EM_TRUE, on ? onTouch : nullptr);
    emscripten_set_touchmove_callback(kCanvas, canvas, EM_TRUE, on ? onTouch : nullptr);
    emscripten_set_touchend_callback(kCanvas, canvas, EM_TRUE, on ? onTouch : nullptr);
    emscripten_set_touchcancel_callback(kCanvas, canvas, EM_TRUE, on ? onTouch : nullptr);
    emscripten_set_visibilitychange_callback(canvas, EM_TRUE, on ? onVisibility : nullptr);
}

}  // namespace

std::unique_ptr<WebCanvas> WebCanvas::open(std::string& error) {
    std::unique_ptr<WebCanvas> c(new WebCanvas());
    EmscriptenWebGLContextAttributes attrs;
    emscripten_webgl_init_context_attributes(&attrs);
    attrs.majorVersion = 2;
    attrs.minorVersion = 0;
    attrs.alpha = EM_FALSE;
    attrs.depth = EM_TRUE;
    attrs.stencil = EM_TRUE;
    attrs.antialias = EM_FALSE;
    c->context_ = emscripten_webgl_create_context(kCanvas, &attrs);
    // Failure is zero or a negative code. The destructor tests for the same range, so returning
    // here destroys the half-built object without touching GL.
    if (c->context_ <= 0) {
        error = "this browser has no WebGL 2";
        return nullptr;
    }
    emscripten_webgl_make_context_current(c->context_);
    if (const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER))) c->glRenderer_ = name;

    c->renderer_ = std::make_unique<GlRenderer>();
    if (!c->renderer_->init(error)) return nullptr;
    // Gives `mapping_` a real size before events can arrive, as `touch` divides by it.
    c->refreshSize();
    return c;
}

void WebCanvas::attach(LiveInput& input) {
    // Set before listening because the handlers use `input_` unchecked. `input` must stay alive as
    // long as events can arrive, which is until this object is destroyed.
    input_ = &input;
    listen(this);
}

WebCanvas::~WebCanvas() {
    // Teardown order matters: the callbacks hold a raw pointer to this object, so they go first,
    // and the renderer needs its context current and alive to release GL objects.
    if (input_) listen(nullptr);
    if (context_ > 0) emscripten_webgl_make_context_current(context_);
    renderer_.reset();
    if (context_ > 0) emscripten_webgl_destroy_context(context_);
}

bool WebCanvas::refreshSize() {
    double cssWidth = 1, cssHeight = 1;
    emscripten_get_element_css_size(kCanvas, &cssWidth, &cssHeight);
    const double ratio = emscripten_get_device_pixel_ratio();
    const int ww = std::max(1, int(std::lround(cssWidth))), wh = std::max(1, int(std::lround(cssHeight)));
    // Scales before rounding, to keep the fraction: a CSS width of 360.4 at ratio 2.5 gives 901
    // device pixels, where the rounded 360 would give 900. The minimum of 1 covers an element with
    // no size.
    const int dw = std::max(1, int(std::lround(cssWidth * ratio)));
    const int dh = std::max(1, int(std::lround(cssHeight * ratio)));
    const WindowMapping next = WindowMapping::make(ww, wh, dw, dh);
    // Both sizes count: going from 400 CSS pixels at ratio 2 to 800 at ratio 1 leaves 800 device
    // pixels but changes pointer mapping. Returning early also matters because setting a canvas's
    // size clears it, even to the same value.
    if (next.drawableWidth == mapping_.drawableWidth && next.drawableHeight == mapping_.drawableHeight &&
        next.windowWidth == mapping_.windowWidth && next.windowHeight == mapping_.windowHeight)
        return false;
    // The drawing buffer follows the element's size in device pixels, so nothing is scaled twice.
    emscripten_set_canvas_element_size(kCanvas, dw, dh);
    mapping_ = next;
    return true;
}

void WebCanvas::mousePress(Vec2 client) {
    if (mouseHeld_) return;
    mouseHeld_ = true;
    lastMouse_ = client;
    input_->pointerPress(mapping_.windowToScreen(client));
}

void WebCanvas::mouseMove(Vec2 client) {
    lastMouse_ = client;
    input_->pointerMove(mapping_.windowToScreen(client));
}

void WebCanvas::mouseRelease(Vec2 client) {
    // Releases are heard page-wide, so one whose press began outside the canvas, or was already
    // ended by `visibility`, is dropped here.
    if (!mouseHeld_) return;
    mouseHeld_ = false;
    input_->pointerRelease(mapping_.windowToScreen(client));
}

void WebCanvas::touch(int eventType, long id, Vec2 client) {
    // Touches are in window units like the mouse; the mapping's normalised form keeps one path.
    const Vec2 normalized{client.x / float(mapping_.windowWidth), client.y / float(mapping_.windowHeight)};
    // For example, (100, 600) in a 400 x 800 window is normalised to (0.25, 0.75).
    const Vec2 at = mapping_.normalizedToScreen(normalized);
    switch (eventType) {
        case EMSCRIPTEN_EVENT_TOUCHSTART:
            input_->touchBegin(id, at);
            break;
        case EMSCRIPTEN_EVENT_TOUCHMOVE:
            input_->touchMove(id, at);
            break;
        case EMSCRIPTEN_EVENT_TOUCHEND:
            input_->touchEnd(id, at);
            break;
        // Of the registered touch events only a cancel gets here, and it needs no position.
        default:
            input_->touchCancel(id);
            break;
    }
}

void WebCanvas::visibility(bool visible) {
    // A hidden page gets no release: a press cannot outlive it.
    if (!visible && mouseHeld_) {
        // Clearing the flag makes `mouseRelease` ignore a late real release, so the press ends
        // once. The event carries no position, hence the last known one.
        mouseHeld_ = false;
        input_->pointerRelease(mapping_.windowToScreen(lastMouse_));
    }
    if (onVisibilityChanged) onVisibilityChanged(visible);
}

}  // namespace fb
