/*
 * Converts between RGB and hue-saturation-value, and keeps a picker's colour in step with its
 * three HSV numbers. Edits to hue, saturation or value rebuild the colour through `applyHsv`,
 * while `change` derives the numbers from a colour; both end in `notifyChange`. `finish` and
 * `cancel` both end in `close`, which acts once per `open`.
 */
#include "platform/paint/color_picker.h"

#include <algorithm>
#include <cmath>

namespace fb {

Color colorFromHsv(float hue, float saturation, float value) {
    const float h = clamp01(hue) * 6.0f, s = clamp01(saturation), v = clamp01(value);
    // A channel is full within one sector of its peak on the six-sector wheel and falls to
    // v * (1 - s) two sectors away.
    auto channel = [&](float peak) {
        // The 9 is 6 + 3: it keeps `fmod`'s argument positive and puts the peak at distance 0. Hue
        // 1/3 gives h = 2, so green gets d = 0 (full) and red d = 2 (none).
        const float d = std::fabs(std::fmod(h - peak + 9.0f, 6.0f) - 3.0f);  // sectors from the peak
        const float k = std::clamp(2.0f - d, 0.0f, 1.0f);
        return v * (1.0f - s + s * k);
    };
    return {channel(0.0f), channel(2.0f), channel(4.0f), 1.0f};
}

Vec3 hsvFromColor(const Color& c) {
    const float r = clamp01(c.r), g = clamp01(c.g), b = clamp01(c.b);
    const float hi = std::max({r, g, b}), lo = std::min({r, g, b});
    const float span = hi - lo;
    float h = 0;
    if (span > 0) {
        if (hi == r)
            h = (g - b) / span;
        else if (hi == g)
            h = 2.0f + (b - r) / span;
        else
            h = 4.0f + (r - g) / span;
        h /= 6.0f;
        // Red highest with blue above green lands below 0: (1, 0, 0.5) gives -0.083, wrapped to
        // 0.917.
        if (h < 0) h += 1.0f;
    }
    return {h, hi > 0 ? span / hi : 0.0f, hi};
}

void ColorPicker::open(Color start, std::string title, Callback onChange, Callback onFinish, bool alpha) {
    alpha_ = alpha;
    start_ = alpha ? start : Color{start.r, start.g, start.b, 1.0f};
    color_ = start_;
    title_ = std::move(title);
    onChange_ = std::move(onChange);
    onFinish_ = std::move(onFinish);
    // Unlike `change`, a grey start resets the hue to 0.
    const Vec3 hsv = hsvFromColor(start_);
    hue_ = hsv.x;
    saturation_ = hsv.y;
    value_ = hsv.z;
    open_ = true;
}

void ColorPicker::change(Color c) {
    color_ = alpha_ ? c : Color{c.r, c.g, c.b, 1.0f};
    const Vec3 hsv = hsvFromColor(color_);
    if (hsv.z > 0) {
        if (hsv.y > 0) hue_ = hsv.x;
        saturation_ = hsv.y;
    }
    value_ = hsv.z;
    notifyChange();
}

void ColorPicker::setHue(float hue) {
    hue_ = clamp01(hue);
    applyHsv();
}

void ColorPicker::setSaturationValue(float saturation, float value) {
    saturation_ = clamp01(saturation);
    value_ = clamp01(value);
    applyHsv();
}

void ColorPicker::applyHsv() {
    const Color c = colorFromHsv(hue_, saturation_, value_);
    color_ = {c.r, c.g, c.b, alpha_ ? color_.a : 1.0f};
    notifyChange();
}

void ColorPicker::notifyChange() {
    if (!open_ || !onChange_) return;
    // A copy: the listener may open the picker again, replacing the callback it runs in.
    const Callback call = onChange_;
    call(color_);
}

void ColorPicker::finish() {
    close(color_);
}

void ColorPicker::cancel() {
    // A late cancel must not overwrite the colour already picked.
    if (open_) color_ = start_;
    close(start_);
}

void ColorPicker::close(Color handed) {
    if (!open_) return;
    // Cleared before the call, so the listener may reopen the picker.
    open_ = false;
    const Callback call = onFinish_;
    if (call) call(handed);
}

}  // namespace fb
