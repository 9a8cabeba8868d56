#pragma once
// Painting on meshes and a colour picker, as the game's customisation uses them: a paintable
// surface on an object, a sphere brush with a blend mode, a gradual fade of what was painted, and a
// colour-picker dialog opened with a start colour and change and finish callbacks.
//
// These hold the state the game sets; what they draw is the renderer's business.

#include <functional>
#include <string>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/render/assets.h"

namespace fb {

class PaintableSurface : public Component {};

class PaintBrush : public Component {
  public:
    enum class Blend { Color, ReplaceWithTexture };
    Blend blend = Blend::Color;
    Color color = Color::white();
    TextureRef texture;
    Vec4 channels{1, 1, 1, 1};
    float radius = 0.02f;

    void setReplaceWithTexture(Color c, TextureRef tex, Vec4 channelVector) {
        blend = Blend::ReplaceWithTexture;
        color = c;
        texture = std::move(tex);
        channels = channelVector;
    }
};

class GradualFade : public Component {};

class ColorPicker : public Component {
  public:
    using Callback = std::function<void(Color)>;
    void open(Color start, std::string title, Callback onChange, Callback onFinish, bool alpha) {
        color_ = start;
        title_ = std::move(title);
        onChange_ = std::move(onChange);
        onFinish_ = std::move(onFinish);
        alpha_ = alpha;
        open_ = true;
    }
    // The player moves the picker: the colour changes and the change callback runs.
    void change(Color c) {
        color_ = alpha_ ? c : Color{c.r, c.g, c.b, 1.0f};
        if (open_ && onChange_) onChange_(color_);
    }
    void finish() {
        if (!open_) return;
        open_ = false;
        if (onFinish_) onFinish_(color_);
    }
    bool isOpen() const { return open_; }
    Color color() const { return color_; }
    const std::string& title() const { return title_; }

  private:
    Color color_;
    std::string title_;
    Callback onChange_;
    Callback onFinish_;
    bool alpha_ = false;
    bool open_ = false;
};

}  // namespace fb
