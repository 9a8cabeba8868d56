/*
 * Takes the player from a paint colour to a sticker, driven by button presses, a short delay and
 * callbacks from the picker and the ads. prepareFor has to run before showColourChoice, since it
 * picks the colour panel that later steps show and close. Plain and glitter choices both end in
 * tintCan, while chosenSwatch and lastSwatch carry the selection from one press to the next.
 * paintingDone works out which stage it is in from the panel that is active.
 */
#include "workshop/phone_customisation.h"

#include <charconv>
#include <string>

#include "game/comfort.h"
#include "game/contract.h"
#include "game/object_tools.h"
#include "game/sound_player.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/paint/paint.h"
#include "platform/render/render_model.h"
#include "platform/store/settings_store.h"
#include "platform/tween/fluent.h"
#include "platform/ui/ui.h"
#include "repair/screen_protector.h"
#include "repair/sticker_holder.h"
#include "workshop/settings_menu.h"
#include "workshop/tool_sequence.h"
#include "workshop/workshop_controller.h"

namespace fixbench {

using fb::Ease;
using fb::LoopType;
using fb::SceneObject;
using fb::Vec3;
namespace tw = fb::tw;

namespace {

constexpr int kFirstSwatch = 0;
constexpr int kBackingSprite = 0;  // the sticker backing's child 0 is its sprite
constexpr float kSwatchChosen = 0.675f;
constexpr float kSwatchRest = 0.555f;
// Stickers above this number sit on a dark backing.
constexpr int kLastLightSticker = 6;
const fb::Color kDarkBacking{0.1886792f, 0.1886792f, 0.1886792f, 0.75f};
const fb::Color kDefaultGlitter{1.0f, 0.7f, 0.0f, 1.0f};

// A decimal object name (sticker buttons are named by their sprite number); -1 when it is not one.
int decimalName(const std::string& name) {
    int value = 0;
    auto [end, ec] = std::from_chars(name.data(), name.data() + name.size(), value);
    // from_chars stops at the first character that does not fit, so the end check is what turns
    // down "12a", which parses as 12 with the "a" left over. An empty name or a number too big for
    // int also gives -1. "-3" does parse, so a caller has to test for n >= 0, not just for -1.
    if (ec != std::errc() || end != name.data() + name.size() || name.empty()) return -1;
    return value;
}

// The spray's particles and the can's band take `colour`.
void tintCan(SceneObject* can, fb::Color colour) {
    if (!can) return;
    if (auto* ps = componentOf<fb::ParticleSystem>(can->child(rack::kCanSpray))) ps->startColor = colour;
    // The band is material 1, so a can with a single material has only its spray tinted.
    if (auto* renderer = can->getComponent<fb::MeshRenderer>())
        if (renderer->materialCount() > 1) renderer->material(1).color = colour;
}

// Down means fully down: a panel still rolling, at 0.6 say, does not count, and neither does a
// missing one.
bool panelDown(SceneObject* panel) {
    return panel && panel->localScale().y == 1.0f;
}

}  // namespace

void PhoneCustomisation::prepareFor(int phoneNumber) {
    // Both ends of the range count as glitter phones; a number above kLastApple gets the plain
    // colours again.
    glitter = phoneNumber >= phone::kFirstGlitter && phoneNumber <= phone::kLastApple;
    if (refs.sprayPanels) colourPanel = refs.sprayPanels->child(glitter ? 1 : 0);
}

void PhoneCustomisation::showColourChoice() {
    chooseFirstSwatch();
    setActive(colourPanel.get(), true);
    setActive(refs.doneButton.get(), true);
}

void PhoneCustomisation::chooseFirstSwatch() {
    SceneObject* first = childOf(refs.palette.get(), kFirstSwatch);
    if (!fb::expect(first, "the first colour swatch")) return;
    // Both references start on the same holder, so pressing the first swatch straight away already
    // counts as a second press and opens the picker.
    chosenSwatch = first;
    lastSwatch = first;
    first->setLocalScale(Vec3(kSwatchChosen));
    tw::scale(*first, kSwatchChosen, 0.5f).ease(Ease::OutQuad);
    if (auto* image = componentOf<fb::Image>(first->child(ui::kSwatchFace))) initialColour = image->color;
    applySprayColour(initialColour);
}

// Paints the face of chosenSwatch as well as the can, so chosenSwatch must be set before the call.
// Picker colours pass through here too, after which a face no longer shows its starting colour.
void PhoneCustomisation::applySprayColour(fb::Color colour) {
    tintCan(refs.paintCan.get(), colour);
    if (auto* image = componentOf<fb::Image>(childOf(chosenSwatch.get(), ui::kSwatchFace)))
        image->color = colour;
}

void PhoneCustomisation::swatchPressed() {
    SceneObject* pressed = engine().ui().selected();
    if (!pressed || !pressed->parent()) return;
    fb::Color colour;
    if (auto* image = pressed->getComponent<fb::Image>()) colour = image->color;
    chosenSwatch = pressed->parent();
    const int k = chosenSwatch->siblingIndex();
    // The starting colour comes from the table by holder index, because the face itself may have
    // been repainted. An index past the table leaves the earlier originalColour in place.
    if (k >= 0 && size_t(k) < refs.paletteColours.size()) originalColour = refs.paletteColours[size_t(k)];
    if (refs.originalPreview) refs.originalPreview->color = originalColour;
    tw::scale(*chosenSwatch, kSwatchChosen, 0.25f).ease(Ease::OutQuad);
    // With holder 0 chosen, a press on holder 2 grows 2 to 0.675 and shrinks 0 to 0.555. A second
    // press on 2 finds both references equal and opens the picker at its present colour. The
    // comparison needs the old lastSwatch, so that is updated last.
    if (lastSwatch && lastSwatch != chosenSwatch)
        tw::scale(*lastSwatch, kSwatchRest, 0.25f).ease(Ease::OutQuad);
    else if (lastSwatch == chosenSwatch)
        showPicker(colour);
    applySprayColour(colour);
    lastSwatch = chosenSwatch;
}

void PhoneCustomisation::showPicker(fb::Color start) {
    pickerOpen = true;
    setActive(refs.picker.get(), true);
    auto* picker = refs.picker ? refs.picker->getComponentInChildren<fb::ColorPicker>(true) : nullptr;
    if (!fb::expect(picker, "the colour picker")) return;
    // The picker's callbacks run later, so they hold a Ref and check it in case this component has
    // gone by then.
    fb::Ref<PhoneCustomisation> self(this);
    picker->open(
        start, "Color Select",
        [self](fb::Color c) {
            if (PhoneCustomisation* p = self.get()) p->applySprayColour(c);
        },
        [self](fb::Color c) {
            if (PhoneCustomisation* p = self.get()) p->pickerFinished(c);
        },
        false);
}

void PhoneCustomisation::pickerFinished(fb::Color) {
    // Picked colours may already be on the can and the swatch, so a cancel paints over them with
    // the swatch's table colour, not the one it had when the picker opened.
    if (cancelled) revertColour();
    pickerOpen = false;
}

void PhoneCustomisation::revertColour() {
    if (auto* image = componentOf<fb::Image>(childOf(chosenSwatch.get(), ui::kSwatchFace)))
        image->color = originalColour;
    applySprayColour(originalColour);
}

void PhoneCustomisation::closePicker() {
    // Hides the dialog only; the colour and pickerOpen are settled in pickerFinished.
    setActive(refs.picker.get(), false);
}

void PhoneCustomisation::chooseGlitter(int index) {
    fb::Color tint = kDefaultGlitter;
    if (index != 0) {
        SceneObject* pressed = engine().ui().selected();
        // The tint sits on the pressed button's parent; without an Image there the default tint
        // stays.
        if (auto* image = componentOf<fb::Image>(pressed ? pressed->parent() : nullptr)) tint = image->color;
    }
    glitterTint = tint;
    tintCan(refs.paintCan.get(), tint);
    // Without a brush only the can's look changes. An index outside the table gives a null texture
    // instead of reading past the end.
    if (fb::PaintBrush* b = brush.get()) {
        fb::TextureRef texture = index >= 0 && size_t(index) < refs.glitterTextures.size()
                                     ? refs.glitterTextures[size_t(index)]
                                     : nullptr;
        b->setReplaceWithTexture(fb::Color{1, 1, 1, 1}, texture, fb::Vec4(10, 10, 10, 10));
    }
}

void PhoneCustomisation::paintingDone() {
    WorkshopController* level = WorkshopController::current.get();
    SettingsMenu* menu = level ? level->settings() : nullptr;
    if (menu && panelDown(menu->refs.panel.get())) menu->rollTo(0.0f);
    // Exactly one open panel decides the stage. In the 0.25 s between the colours closing and the
    // stickers opening neither is active, so another Done press then moves nothing on.
    const bool colourOpen = colourPanel && colourPanel->activeSelf();
    const bool stickersOpen = refs.stickerPanel && refs.stickerPanel->activeSelf();
    if (colourOpen && !stickersOpen) {
        setBoxEnabled(refs.paintCan.get(), false);
        stopSound(Sound::Spray);
        colourPanel->setActive(false);
        invoke(&PhoneCustomisation::openStickerPanel, 0.25f, "openStickerPanel");
    } else if (stickersOpen && !colourOpen) {
        if (level) level->toolDone();
        done = true;
        refs.stickerPanel->setActive(false);
        setActive(refs.doneButton.get(), false);
        setActive(refs.sprayPanels.get(), true);
        if (ScreenProtector* protector = ScreenProtector::current.get()) protector->finishJob();
    }
}

void PhoneCustomisation::openStickerPanel() {
    setActive(refs.stickerPanel.get(), true);
    // The pulse repeats without end, so reduced motion leaves it out altogether.
    if (refs.laserBadge && !Comfort::reducedMotion)
        tw::scale(*refs.laserBadge, Vec3(1.2f), 0.5f).from().ease(Ease::Linear).loops(-1, LoopType::Yoyo);
}

void PhoneCustomisation::stickerChosen() {
    SceneObject* pressed = engine().ui().selected();
    if (WorkshopController* level = WorkshopController::current.get()) level->toolDone();
    // The button's name is the sprite number: "9" writes "<sprite=9>" and, being above 6, darkens
    // the backing, while "3" leaves the backing's colour alone. With no numbered button n is -1
    // and the sticker stays as it was, but the panel and Done still close.
    const int n = pressed ? decimalName(pressed->name()) : -1;
    StickerHolder* holder = StickerHolder::instance.get();
    if (n > kLastLightSticker && holder && holder->backing)
        if (auto* sprite = componentOf<fb::SpriteRenderer>(holder->backing->child(kBackingSprite)))
            sprite->color = kDarkBacking;
    if (holder && holder->sticker && n >= 0) {
        if (auto* text = holder->sticker->getComponent<fb::Text>())
            text->text = "<sprite=" + std::to_string(n) + ">";
        holder->sticker->setActive(true);
    }
    setActive(refs.stickerPanel.get(), false);
    setActive(refs.doneButton.get(), false);
}

void PhoneCustomisation::showLaser() {
    if (!fb::expect(refs.laserTool, "the laser tool")) return;
    refs.laserTool->setActive(true);
    refs.laserTool->setPosition(refs.laserPoint);
}

void PhoneCustomisation::watchAdForSticker() {
    // The lock is remembered before the ad starts, as the selection may have changed when the
    // reward arrives. Sticker and glitter ads share this one reference.
    pressedLock = engine().ui().selected();
    WorkshopController* level = WorkshopController::current.get();
    if (!level) return;
    fb::Ref<PhoneCustomisation> self(this);
    level->watchRewarded([self](bool rewarded) {
        if (PhoneCustomisation* p = self.get()) p->unlockSticker(rewarded);
    });
}

void PhoneCustomisation::unlockSticker(bool rewarded) {
    if (!rewarded || !pressedLock) return;
    // The lock is a child of the sticker button, whose name also gives the settings key. A button
    // without a numeric name still becomes pressable, but nothing is stored for it.
    if (SceneObject* stickerButton = pressedLock->parent()) {
        if (auto* b = stickerButton->getComponent<fb::Button>()) b->interactable = true;
        const int n = decimalName(stickerButton->name());
        if (n >= 0) engine().settings().setInt(keys::stickerUnlocked(n), 0);
    }
    pressedLock->setActive(false);
}

void PhoneCustomisation::watchAdForGlitter() {
    pressedLock = engine().ui().selected();
    WorkshopController* level = WorkshopController::current.get();
    if (!level) return;
    fb::Ref<PhoneCustomisation> self(this);
    level->watchRewarded([self](bool rewarded) {
        if (PhoneCustomisation* p = self.get()) p->unlockGlitter(rewarded);
    });
}

void PhoneCustomisation::unlockGlitter(bool rewarded) {
    if (!rewarded || !pressedLock) return;
    // Here the lock sits beside the button, not inside it, so the path goes up to the shared
    // parent and down to the face.
    if (auto* b = componentOf<fb::Button>(childOf(pressedLock->parent(), ui::kSwatchFace)))
        b->interactable = true;
    pressedLock->setActive(false);
}

}  // namespace fixbench
