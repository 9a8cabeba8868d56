#pragma once
// One of the colour picker's fields: a hue strip or a saturation-value square, drawn into a small
// texture of its own and shown by the `RawImage` on its object.
//
// A press, a drag and the release of a press on the field set the picker from where the pointer is
// in the field's rectangle, clamped to its edges, so one finger can sweep over every colour:
// - `Kind::Hue`: hue 0 at the bottom (or left) end to 1 at the top (or right) end; the strip is
//   vertical when its rectangle is taller than wide;
// - `Kind::SaturationValue`: saturation 0 to 1 from left to right, value 0 to 1 from bottom to top.
//
// After every frame's late updates the field brings its picture up to date (the square is redrawn
// only when the picker's hue has changed since it was drawn) and moves its marker to the picked
// place by anchoring the marker there. The marker is `marker`, or when that is unset the first
// child's rectangle, if there is one. The picker is `picker`, or when that is unset the nearest
// `ColorPicker` on this object or above it.

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"
#include "platform/render/assets.h"
#include "platform/ui/ui.h"

namespace fb {

class ColorPicker;

class ColorField final : public Component, public UiPointerTarget {
  public:
    enum class Kind { Hue, SaturationValue };
    Kind kind = Kind::SaturationValue;
    Ref<ColorPicker> picker;
    Ref<RectTransform> marker;

    // Sets the picker from a screen point; false when the field cannot map it (no rectangle, no
    // picker, a rectangle of no size).
    bool pick(Vec2 screenPoint);
    // Draws the picture if it is missing or out of date and places the marker.
    void refresh();
    // The field's own picture (null until first drawn).
    const TextureRef& texture() const { return texture_; }
    bool vertical() const;

    void lateUpdate() override { refresh(); }
    void onUiPointerDown(const UiPointerEvent& e) override { pick(e.position); }
    void onUiDrag(const UiPointerEvent& e) override { pick(e.position); }
    void onUiPointerUp(const UiPointerEvent& e) override { pick(e.position); }

  private:
    ColorPicker* findPicker();
    void draw(ColorPicker* source);

    TextureRef texture_;
    Kind drawnKind_ = Kind::SaturationValue;
    bool drawnVertical_ = false;
    float drawnHue_ = -1;
};

}  // namespace fb
