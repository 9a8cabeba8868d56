#include "platform/sdl/viewport.h"

#include <algorithm>
#include <cstdint>

namespace fb {

ViewportRect letterbox(int drawableWidth, int drawableHeight, int refWidth, int refHeight) {
    const int64_t w = std::max(1, drawableWidth);
    const int64_t h = std::max(1, drawableHeight);
    const int64_t rw = std::max(1, refWidth);
    const int64_t rh = std::max(1, refHeight);
    ViewportRect r;
    // Integer arithmetic: the same window size always gives the same viewport, to the pixel.
    if (w * rh <= h * rw) {  // narrower than the reference: bars above and below
        r.width = int(w);
        r.height = int(std::max<int64_t>(1, (w * rh + rw / 2) / rw));
    } else {  // wider: bars left and right
        r.height = int(h);
        r.width = int(std::max<int64_t>(1, (h * rw + rh / 2) / rh));
    }
    r.width = std::min<int>(r.width, int(w));
    r.height = std::min<int>(r.height, int(h));
    r.x = int((w - r.width) / 2);
    r.y = int((h - r.height) / 2);
    return r;
}

WindowMapping WindowMapping::make(int windowWidth, int windowHeight, int drawableWidth, int drawableHeight) {
    WindowMapping m;
    m.windowWidth = std::max(1, windowWidth);
    m.windowHeight = std::max(1, windowHeight);
    m.drawableWidth = std::max(1, drawableWidth);
    m.drawableHeight = std::max(1, drawableHeight);
    m.viewport = letterbox(m.drawableWidth, m.drawableHeight);
    return m;
}

Vec2 WindowMapping::windowToScreen(Vec2 p) const {
    const float sx = float(drawableWidth) / float(windowWidth);
    const float sy = float(drawableHeight) / float(windowHeight);
    // Drawable pixel with a lower-left origin, then relative to the viewport's corner.
    const float dx = p.x * sx;
    const float dy = float(drawableHeight) - p.y * sy;
    return {dx - float(viewport.x), dy - float(viewport.y)};
}

Vec2 WindowMapping::normalizedToScreen(Vec2 n) const {
    return windowToScreen({n.x * float(windowWidth), n.y * float(windowHeight)});
}

bool WindowMapping::onScreen(Vec2 s) const {
    return s.x >= 0 && s.y >= 0 && s.x < float(viewport.width) && s.y < float(viewport.height);
}

}  // namespace fb
