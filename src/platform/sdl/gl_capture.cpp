#include "platform/sdl/gl_capture.h"

#include "platform/render/assets.h"
#include "platform/sdl/gl_renderer.h"

namespace fb {

bool GlCaptureProvider::readPixels(const PixelRect& rect, std::vector<uint8_t>& rgba) {
    Texture t;
    if (!renderer_.readScreen(rect.x, rect.y, rect.width, rect.height, t)) return false;
    // The service hands us a rectangle inside the screen; anything else is refused rather than
    // returned at a size the caller did not ask for.
    if (t.width != rect.width || t.height != rect.height) return false;
    rgba = std::move(t.rgba);
    return true;
}

}  // namespace fb
