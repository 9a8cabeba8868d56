#include "autoplay/cosmetic_strategy.h"

#include <array>
#include <span>
#include <string>
#include <vector>

#include "game/contract.h"
#include "game/object_tools.h"
#include "game/run_state.h"
#include "platform/core/engine.h"
#include "platform/physics/collider.h"
#include "platform/render/render_model.h"
#include "platform/ui/ui.h"
#include "repair/hand_tool.h"
#include "repair/screen_protector.h"
#include "repair/scrub_surface.h"
#include "repair/spray_light.h"
#include "repair/sticker_holder.h"
#include "workshop/phone_customisation.h"
#include "workshop/tool_sequence.h"
#include "workshop/workshop_controller.h"

namespace fixbench {

using fb::SceneObject;
using fb::Vec2;
using fb::Vec3;

namespace {

// A hand tool's bar is full after 286 moving drag events: a little over that many frames.
constexpr double kRubSeconds = 5.2;
// The work box runs from 0.08 before to 0.18 beyond the cover's centre along z: aim at its middle.
constexpr float kCoverBoxMiddle = 0.05f;
// The spray can's paint lands this far beyond the can (away from the camera) while it is held.
constexpr float kSprayLead = 0.063f;

// The first button at or below `root` that takes presses now (active, enabled, interactable).
SceneObject* pressableButton(SceneObject* root) {
    if (!root || !root->activeInHierarchy()) return nullptr;
    if (auto* b = root->getComponent<fb::Button>(); b && b->isActiveAndEnabled() && b->interactable)
        return root;
    for (int i = 0; i < root->childCount(); ++i)
        if (SceneObject* found = pressableButton(root->child(i))) return found;
    return nullptr;
}

// Ready to be taken: on the screen and in place (not moving), its collider on.
bool ready(SceneObject* tool) {
    Vec2 screen;
    return tool && tool->activeInHierarchy() && boxEnabled(tool) && !AutoPlayer::settling(tool) &&
           AutoPlayer::onScreen(tool->position(), screen);
}

}  // namespace

bool CosmeticStrategy::act(AutoPlayer& player, WorkshopController& level) {
    if (phone_.get() != level.phone.get()) {
        phone_ = level.phone;
        swatchTaps_ = 0;
        pickerStep_ = 0;
        sprayPasses_ = 0;
    }
    if (workHandTool(player, level)) return true;
    switch (level.job()) {
        case Job::Cleaning:
            return scrub(player, level);
        case Job::Protector:
            return swipeProtector(player);
        case Job::Spray:
            if (PhoneCustomisation* paint = level.customisation()) return customise(player, level, *paint);
            return false;
        default:
            return false;
    }
}

bool CosmeticStrategy::workHandTool(AutoPlayer& player, WorkshopController& level) {
    ToolSequence* sequence = level.tools();
    SceneObject* rack = sequence ? sequence->refs.rack.get() : nullptr;
    if (!rack || !level.phone) return false;
    for (int i = 0; i < rack->childCount(); ++i) {
        SceneObject* tool = rack->child(i);
        auto* hand = componentOf<HandTool>(tool);
        if (!hand || !hand->isActiveAndEnabled() || hand->finished || !ready(tool)) continue;
        const HandTool::Kind kind = hand->kind();
        const bool nozzle = kind == HandTool::Kind::HeatGun || kind == HandTool::Kind::LaserGun;
        SceneObject* working = nozzle ? tool->child(0) : tool;
        Vec3 target;
        if (kind == HandTool::Kind::LaserGun) {
            StickerHolder* holder = StickerHolder::instance.get();
            SceneObject* sticker = holder ? holder->sticker.get() : nullptr;
            if (!sticker) continue;
            target = sticker->position();
        } else {
            SceneObject* cover = level.phone->child(phone::kCover);
            if (!cover) continue;
            target = cover->position() + Vec3(0, 0, kCoverBoxMiddle);
        }
        if (working && player.rub(tool, working->position(), target, kRubSeconds)) return true;
    }
    return false;
}

bool CosmeticStrategy::swipeProtector(AutoPlayer& player) {
    ScreenProtector* protector = ScreenProtector::current.get();
    if (!protector || protector->finished || AutoPlayer::settling(&protector->object())) return false;
    const float h = float(player.engine().screenHeight());
    // More than 7 pixels a frame: each frame of the swipe moves the protector a step.
    if (!protector->oldOneOff && !protector->screenCleaned) {
        player.note("peel the protector");
        player.swipe({0, 0.5f * h}, 0.6, 36);
        return true;
    }
    // Once laid (the screen was cleaned and the old one is no longer off) it only waits for the end.
    if (protector->screenCleaned && protector->oldOneOff) {
        player.note("lay the new protector");
        player.swipe({0, -0.5f * h}, 0.6, 36);
        return true;
    }
    return false;
}

bool CosmeticStrategy::scrub(AutoPlayer& player, WorkshopController& level) {
    ToolSequence* sequence = level.tools();
    SceneObject* rack = sequence ? sequence->refs.rack.get() : nullptr;
    if (!rack) return false;
    for (int place : {rack::kSponge, rack::kScrubBrush}) {
        SceneObject* tool = rack->child(place);
        auto* scrubber = componentOf<ScrubSurface>(tool);
        if (!scrubber || !scrubber->isActiveAndEnabled() || scrubber->done || !ready(tool)) continue;
        auto* dirt = componentOf<fb::SpriteRenderer>(childOf(scrubber->layer.get(), 0));
        if (!dirt) continue;
        // The finger goes back and forth over the whole layer, row after row: the surface is
        // erased under the finger.
        SceneObject& surface = dirt->object();
        const fb::Vec2 half = dirt->size() * 0.5f;
        constexpr int kRows = 11;
        std::array<Vec2, 2 * kRows> path;
        size_t points = 0;
        for (int row = 0; row < kRows; ++row) {
            const float y = -half.y * 0.92f + half.y * 1.84f * float(row) / float(kRows - 1);
            for (float x : {row % 2 ? 0.92f : -0.92f, row % 2 ? -0.92f : 0.92f}) {
                Vec2 screen;
                if (AutoPlayer::onScreen(surface.transformPoint({x * half.x, y, 0}), screen))
                    path[points++] = screen;
            }
        }
        if (player.sweepScreen(tool, std::span(path.data(), points), 0.2)) return true;
    }
    return false;
}

bool CosmeticStrategy::usePicker(AutoPlayer& player, PhoneCustomisation& paint) {
    SceneObject* dialog = paint.refs.picker.get();
    // A hue from the strip, then a place in the square, then Done.
    auto tapField = [&](const char* name, Vec2 at) {
        SceneObject* field = dialog->find(std::string("Dialog/") + name);
        auto* rect = componentOf<fb::RectTransform>(field);
        if (!rect) return false;
        Vec2 corners[4];
        rect->screenCorners(corners);
        const Vec2 point = corners[0] + (corners[2] - corners[0]) * at;
        player.note("pick a colour on", field);
        player.tap(point);
        return true;
    };
    switch (pickerStep_++) {
        case 0:
            return tapField("Hue", {0.5f, 0.62f});
        case 1:
            return tapField("Saturation And Value", {0.8f, 0.85f});
        default:
            return player.tapUi(AutoPlayer::findButton(dialog, "Done"));
    }
}

bool CosmeticStrategy::customise(AutoPlayer& player, WorkshopController& level, PhoneCustomisation& paint) {
    SceneObject* colours = paint.colourPanel.get();
    SceneObject* done = paint.refs.doneButton.get();
    const bool painting = colours && colours->activeInHierarchy() && done && done->activeInHierarchy();
    if (SceneObject* picker = paint.refs.picker.get(); picker && picker->activeInHierarchy())
        return usePicker(player, paint);
    SceneObject* can = paint.refs.paintCan.get();
    if (painting) {
        // The colour is chosen once the can is there (calling it in sets the default glitter).
        if (!ready(can)) return false;
        // Another colour than the first; a plain one is pressed twice, which opens the picker.
        const int taps = paint.glitter ? 1 : 2;
        if (swatchTaps_ < taps) {
            SceneObject* swatches = colours->child(colours->childCount() - 1);
            SceneObject* second = childOf(swatches, 1);
            SceneObject* swatch = pressableButton(second ? second : swatches);
            if (!swatch || !player.tapUi(swatch)) return false;
            ++swatchTaps_;
            return true;
        }
        if (sprayPasses_ < 2 && level.phone) {
            SceneObject* cover = level.phone->child(phone::kCover);
            if (!cover) return false;
            // The can rides under the finger a little above where it was taken, and its spray lands
            // just beyond it: the finger goes over the cover, row after row, that far nearer.
            const Vec3 c = cover->position();
            const float height = can->position().y + 0.018f;
            constexpr int kRows = 10;
            std::array<Vec2, 2 * kRows> path;
            size_t points = 0;
            // The second pass goes between the rows of the first.
            const float shift = sprayPasses_ % 2 ? 0.009f : 0.0f;
            for (int row = 0; row < kRows; ++row) {
                const float z = c.z - 0.085f + 0.0185f * float(row) + shift + kSprayLead;
                for (float x : {row % 2 ? 0.035f : -0.035f, row % 2 ? -0.035f : 0.035f}) {
                    Vec2 screen;
                    if (AutoPlayer::onScreen({c.x + x, height, z}, screen)) path[points++] = screen;
                }
            }
            if (!player.sweepScreen(can, std::span(path.data(), points), 0.2)) return false;
            ++sprayPasses_;
            return true;
        }
        if (sprayPasses_ >= 2 && !AutoPlayer::settling(can)) return player.tapUi(done);
        return false;
    }
    SceneObject* stickers = paint.refs.stickerPanel.get();
    if (stickers && stickers->activeInHierarchy()) {
        if (SceneObject* sticker = pressableButton(stickers)) return player.tapUi(sticker);
    }
    return false;
}

}  // namespace fixbench
