/*
 * Lays out a four-row touch keyboard as one panel on the canvas's bottom edge. Each row is filled
 * left to right with a running x, while the row index gives y. Character keys carry their text in
 * a KeyboardKey; shift has none and calls the PasscodeKeyboard on the root instead. The root is
 * switched off last, once all is attached.
 */
#include "content/passcode_keyboard.h"

#include <string_view>

#include "content/assets/asset_kit.h"
#include "content/scene_kit.h"
#include "lockscreen/keyboard_key.h"
#include "lockscreen/passcode_keyboard.h"
#include "platform/core/engine.h"
#include "platform/ui/ui.h"

namespace content {

using fb::Color;
using fb::SceneObject;
using fb::Vec2;
using fixbench::KeyboardKey;

namespace {

constexpr float kKeyWidth = 96;
constexpr float kKeyHeight = 118;
constexpr float kKeyGap = 10;
constexpr float kRowGap = 14;
constexpr float kBottom = 190;  // the lowest row's bottom edge, above the ad strip
constexpr float kShiftWidth = 150;
constexpr int kRows = 4;

// Top row first; the last row also gets shift at its left. Each char becomes a string of its own,
// so entries must be single-byte characters, and a row needs at least one, as the gap count is an
// unsigned size minus one.
constexpr std::string_view kRowKeys[kRows] = {"1234567890", "qwertyuiop", "asdfghjkl", "zxcvbnm"};

// Height above the canvas's bottom: row 3 is at 190 + 59 = 249, and row 0 is three steps of 132
// higher, at 645.
float rowCentreY(int row) {
    return kBottom + kKeyHeight * 0.5f + float(kRows - 1 - row) * (kKeyHeight + kRowGap);
}

// Touches are meant for the clear, full-size face, so both drawn layers let them through. The
// button's target graphic is Top, the layer the player sees.
fb::Button& keyFace(fb::Engine& e, std::string name, SceneObject& parent, Vec2 centre, float width) {
    fb::Image& face =
        panel(e, std::move(name), parent, Anchor::at(0.5f, 0), centre, {width, kKeyHeight}, ink::paper, 22);
    fb::Image& edge = panel(e, "Edge", face.object(), Anchor::stretch(), {0, -6}, {0, 0},
                            Color(0.62f, 0.66f, 0.76f, 1.0f), 22);
    edge.raycastTarget = false;
    fb::Image& top = panel(e, "Top", face.object(), Anchor::stretch(), {0, 3}, {0, -6}, ink::paper, 22);
    top.raycastTarget = false;
    face.color = Color(1, 1, 1, 0.0f);
    auto& b = face.object().addComponent<fb::Button>();
    b.targetGraphic = &top;
    return b;
}

}  // namespace

SceneObject& buildPasscodeKeyboard(fb::Engine& e, SceneObject& canvas) {
    const auto& sp = AssetKit::get().sprites();
    // Keys and gaps take 472 + 42 = 514; the extra 40 leaves a margin of 20 below the lowest row
    // and above the top one.
    const float height = float(kRows) * kKeyHeight + float(kRows - 1) * kRowGap + 40;
    fb::Image& back =
        panel(e, "Passcode Keyboard", canvas, Anchor::at(0.5f, 0), {0, kBottom - 20 + height * 0.5f},
              {1080, height}, Color::rgb8(206, 212, 226), 36);
    SceneObject& root = back.object();
    auto& keyboard = root.addComponent<fixbench::PasscodeKeyboard>();
    // The keys lie in the keyboard's own coordinates: the back panel's bottom edge is y 0.
    const float lift = -(kBottom - 20);

    for (int row = 0; row < kRows; ++row) {
        const std::string_view keys = kRowKeys[row];
        const bool lettersWithShift = row == kRows - 1;
        // Ten keys take 960 + 90 = 1050 of the 1080, so x starts at -525. The last row is 732 +
        // 160 = 892 wide with shift and starts at -446.
        float rowWidth = float(keys.size()) * kKeyWidth + float(keys.size() - 1) * kKeyGap;
        if (lettersWithShift) rowWidth += kShiftWidth + kKeyGap;
        float x = -rowWidth * 0.5f;
        const float y = rowCentreY(row) + lift;
        if (lettersWithShift) {
            fb::Button& shift = keyFace(e, "Shift", root, {x + kShiftWidth * 0.5f, y}, kShiftWidth);
            fb::Image& icon = picture(e, "Icon", shift.object(), Anchor::at(0.5f, 0.5f), {0, 0}, {64, 64},
                                      sp.iconShiftLower, ink::text);
            icon.raycastTarget = false;
            keyboard.shiftIcons = {sp.iconShiftLower, sp.iconShiftUpper};
            keyboard.shiftImage = &icon;
            shift.addListener([k = fb::Ref<fixbench::PasscodeKeyboard>(&keyboard)] {
                if (auto* kb = k.get()) kb->shift();
            });
            x += kShiftWidth + kKeyGap;
        }
        for (const char c : keys) {
            fb::Button& b = keyFace(e, std::string(1, c), root, {x + kKeyWidth * 0.5f, y}, kKeyWidth);
            fb::Text& text = label(e, "Label", b.object(), Anchor::stretch(), {0, 2}, {0, 0},
                                   std::string(1, c), {58, ink::text, true});
            text.raycastTarget = false;
            auto& key = b.object().addComponent<KeyboardKey>();
            key.chars = std::string(1, c);
            key.label = &text;
            key.kind = c >= '0' && c <= '9' ? KeyboardKey::Kind::Functional : KeyboardKey::Kind::Normal;
            x += kKeyWidth + kKeyGap;
        }
    }
    root.setActive(false);
    return root;
}

}  // namespace content
