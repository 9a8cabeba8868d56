/*
 * Paints a hue strip or a saturation and value square into a small texture, and turns a screen
 * point on it into a change of the picker's colour. Picking writes to the picker first and then
 * refreshes, so the marker is placed from the picker's state and not from the point. A refresh
 * repaints only when the recorded kind, orientation or hue no longer matches what the texture
 * shows, which is why drawing must update those records.
 */
#include "platform/paint/color_field.h"

#include "platform/core/log.h"
#include "platform/core/scene_object.h"
#include "platform/paint/color_picker.h"

namespace fb {

namespace {
constexpr int kSquareSide = 64;
constexpr int kStripLength = 128;
constexpr int kStripWidth = 4;

void put(Texture& t, int x, int y, const Color& c) {
    uint8_t* p = t.pixel(x, y);
    // Clamping keeps the cast in 0 to 255, and the added half rounds to nearest: 0.5 gives 127.5 +
    // 0.5 = 128.
    p[0] = uint8_t(clamp01(c.r) * 255.0f + 0.5f);
    p[1] = uint8_t(clamp01(c.g) * 255.0f + 0.5f);
    p[2] = uint8_t(clamp01(c.b) * 255.0f + 0.5f);
    p[3] = 255;
}
}  // namespace

bool ColorField::vertical() const {
    const RectTransform* rt = object().getComponent<RectTransform>();
    if (!rt) return true;
    const RectTransform::Rect r = rt->rect();
    // An exactly square rectangle counts as vertical.
    return r.height >= r.width;
}

ColorPicker* ColorField::findPicker() {
    if (!picker) picker = object().getComponentInParent<ColorPicker>();
    return picker.get();
}

bool ColorField::pick(Vec2 screenPoint) {
    const RectTransform* rt = object().getComponent<RectTransform>();
    ColorPicker* target = findPicker();
    if (!expect(rt, "a rectangle on the colour field") || !expect(target, "the colour field's picker"))
        return false;
    Vec2 local;
    const RectTransform::Rect r = rt->rect();
    // Written as negated comparisons so that a NaN size is refused along with zero and negative
    // ones, before the divisions below.
    if (!(r.width > 0) || !(r.height > 0) || !rt->screenPointToLocal(screenPoint, local)) return false;
    // A point outside the rectangle clamps to its nearest edge. With r.x = -100 and width 200,
    // local.x = 50 gives nx = 0.75.
    const float nx = clamp01((local.x - r.x) / r.width), ny = clamp01((local.y - r.y) / r.height);
    if (kind == Kind::Hue)
        target->setHue(vertical() ? ny : nx);
    else
        target->setSaturationValue(nx, ny);
    refresh();
    return true;
}

void ColorField::refresh() {
    ColorPicker* source = findPicker();
    const bool upright = vertical();
    // A change of saturation or value alone moves only the marker; the square's pixels depend on
    // hue alone.
    const bool stale = !texture_ || drawnKind_ != kind || (kind == Kind::Hue && drawnVertical_ != upright) ||
                       (kind == Kind::SaturationValue && source && source->hue() != drawnHue_);
    if (stale) draw(source);
    if (RawImage* image = object().getComponent<RawImage>()) image->texture = texture_;

    RectTransform* dot = marker.get();
    if (!dot && object().childCount() > 0) dot = object().child(0)->getComponent<RectTransform>();
    if (!dot || !source) return;
    // On a hue strip the axis not overwritten stays at 0.5, centring the marker across the strip.
    Vec2 at{0.5f, 0.5f};
    if (kind == Kind::Hue)
        (upright ? at.y : at.x) = source->hue();
    else
        at = {source->saturation(), source->value()};
    if (dot->anchorMin == at && dot->anchorMax == at && dot->anchoredPosition == Vec2(0, 0)) return;
    dot->anchorMin = dot->anchorMax = at;
    dot->anchoredPosition = {0, 0};
    dot->layout();
}

// Rows of a texture run from the top, and a raw image shows its top row at the top of the
// rectangle: row 0 is the top end of a strip and value 1 of the square.
void ColorField::draw(ColorPicker* source) {
    drawnKind_ = kind;
    if (kind == Kind::Hue) {
        drawnVertical_ = vertical();
        const int w = drawnVertical_ ? kStripWidth : kStripLength,
                  h = drawnVertical_ ? kStripLength : kStripWidth;
        if (!texture_ || texture_->width != w || texture_->height != h)
            texture_ = std::make_shared<Texture>(object().name() + " (hue)", w, h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                // Sampled at pixel centres: with h = 128, row 0 gives about 0.996 and row 127
                // about 0.004.
                const float along =
                    drawnVertical_ ? 1.0f - (float(y) + 0.5f) / float(h) : (float(x) + 0.5f) / float(w);
                put(*texture_, x, y, colorFromHsv(along, 1, 1));
            }
    } else {
        drawnHue_ = source ? source->hue() : 0.0f;
        // A hue change keeps the size, so the square is repainted in the same texture.
        if (!texture_ || texture_->width != kSquareSide || texture_->height != kSquareSide)
            texture_ =
                std::make_shared<Texture>(object().name() + " (saturation, value)", kSquareSide, kSquareSide);
        for (int y = 0; y < kSquareSide; ++y)
            for (int x = 0; x < kSquareSide; ++x) {
                const float s = (float(x) + 0.5f) / float(kSquareSide);
                const float v = 1.0f - (float(y) + 0.5f) / float(kSquareSide);
                put(*texture_, x, y, colorFromHsv(drawnHue_, s, v));
            }
    }
    texture_->touch();
}

}  // namespace fb
