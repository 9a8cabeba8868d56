#include "platform/sdl/gl_capture.h"

#include <cmath>

#include "platform/render/assets.h"
#include "platform/sdl/gl_renderer.h"

namespace fb {

bool GlCaptureProvider::readPixels(const PixelRect& rect, std::vector<uint8_t>& rgba) {
    const ViewportRect& vp = renderer_.viewport();
    const int sw = renderer_.drawnScreenWidth(), sh = renderer_.drawnScreenHeight();
    Texture t;
    if (sw == vp.width && sh == vp.height) {
        if (!renderer_.readScreen(rect.x, rect.y, rect.width, rect.height, t)) return false;
        // The service hands us a rectangle inside the screen; anything else is refused rather
        // than returned at a size the caller did not ask for.
        if (t.width != rect.width || t.height != rect.height) return false;
        rgba = std::move(t.rgba);
        return true;
    }
    // The game's screen is shown scaled in the viewport: the rectangle is read where the viewport
    // shows it, then sampled (nearest pixel) back to the size the game asked for.
    if (sw <= 0 || sh <= 0 || rect.width <= 0 || rect.height <= 0) return false;
    const double sx = double(vp.width) / sw, sy = double(vp.height) / sh;
    const int x0 = int(std::floor(rect.x * sx)), y0 = int(std::floor(rect.y * sy));
    const int x1 = int(std::ceil((rect.x + rect.width) * sx)),
              y1 = int(std::ceil((rect.y + rect.height) * sy));
    if (!renderer_.readScreen(x0, y0, x1 - x0, y1 - y0, t)) return false;
    if (t.width != x1 - x0 || t.height != y1 - y0) return false;
    rgba.resize(size_t(rect.width) * rect.height * 4);
    for (int r = 0; r < rect.height; ++r) {
        const int from = std::min(t.height - 1, int((r + 0.5) * t.height / rect.height));
        for (int c = 0; c < rect.width; ++c) {
            const int col = std::min(t.width - 1, int((c + 0.5) * t.width / rect.width));
            const uint8_t* p = &t.rgba[(size_t(from) * t.width + col) * 4];
            std::copy(p, p + 4, &rgba[(size_t(r) * rect.width + c) * 4]);
        }
    }
    return true;
}

}  // namespace fb
