#pragma once
// The colour-picker dialog's model: opened with a start colour, a title and two callbacks, moved by
// the player through a hue and a saturation-value pair (or a whole colour), closed by Done or
// Cancel.
//
// Callbacks run only while the picker is open: every change of colour calls `onChange` with the new
// colour; `finish` closes and calls `onFinish` with the colour picked, `cancel` closes and calls it
// with the start colour (the caller puts that back). Once closed, `finish` and `cancel` do nothing.
// Opened without alpha, every colour it hands out has alpha 1.
//
// Hue, saturation and value are in [0, 1]; hue 0 and 1 are both red. A colour without hue (grey)
// keeps the hue picked before, and black keeps the saturation too, so that the fields do not jump
// when the player drags through them.

#include <functional>
#include <string>

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace fb {

// Hue, saturation, value (each in [0, 1]) to an opaque colour, and back (x = hue, y = saturation,
// z = value; a grey has hue 0).
Color colorFromHsv(float hue, float saturation, float value);
Vec3 hsvFromColor(const Color& c);

class ColorPicker final : public Component {
  public:
    using Callback = std::function<void(Color)>;

    void open(Color start, std::string title, Callback onChange, Callback onFinish, bool alpha);
    // The player moves the picker to a colour: hue, saturation and value follow it.
    void change(Color c);
    void setHue(float hue);
    void setSaturationValue(float saturation, float value);
    // Done: closes and hands over the colour picked.
    void finish();
    // Cancel: closes and hands over the start colour.
    void cancel();

    bool isOpen() const { return open_; }
    Color color() const { return color_; }
    Color startColor() const { return start_; }
    const std::string& title() const { return title_; }
    bool alphaEnabled() const { return alpha_; }
    float hue() const { return hue_; }
    float saturation() const { return saturation_; }
    float value() const { return value_; }

  private:
    // Sets the colour from hue, saturation and value (keeping its alpha) and tells the listener.
    void applyHsv();
    void notifyChange();
    void close(Color handed);

    Color color_;
    Color start_;
    std::string title_;
    Callback onChange_;
    Callback onFinish_;
    float hue_ = 0, saturation_ = 0, value_ = 1;
    bool alpha_ = false;
    bool open_ = false;
};

}  // namespace fb
