#include "workshop/settings_menu.h"

#include "game/contract.h"
#include "game/links.h"
#include "game/object_tools.h"
#include "game/run_state.h"
#include "game/sound_player.h"
#include "lockscreen/pattern_lock.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/services/services.h"
#include "platform/store/settings_store.h"
#include "platform/tween/by_name.h"
#include "platform/tween/fluent.h"
#include "platform/ui/ui.h"
#include "workshop/level_completion.h"
#include "workshop/workshop_controller.h"

namespace fixbench {

using fb::Ease;
using fb::SceneObject;
using fb::Vec3;
namespace tw = fb::tw;
namespace tween = fb::tween;

namespace {
void showIcon(SceneObject* button, const std::vector<fb::SpriteRef>& icons, int value) {
    if (value < 0 || size_t(value) >= icons.size()) return;
    if (auto* image = componentOf<fb::Image>(button)) image->sprite = icons[size_t(value)];
}

// Flips a saved 1/0 switch, saves it at once and returns the new value.
int flip(fb::SettingsStore& store, const char* key) {
    const int value = 1 - store.getInt(key, 1);
    store.setInt(key, value);
    store.save();
    return value;
}
}  // namespace

// --- switches

void SettingsMenu::applySound(int value) {
    showIcon(refs.soundSwitch.get(), refs.soundIcons, value);
    if (auto* player = SoundPlayer::instance.get()) player->muteEffects(value == 0);
}

void SettingsMenu::applyMusic(int value) {
    showIcon(refs.musicSwitch.get(), refs.musicIcons, value);
    if (auto* player = SoundPlayer::instance.get()) player->muteMusic(value == 0);
}

void SettingsMenu::applySavedSwitches() {
    auto& store = engine().settings();
    applySound(store.getInt(keys::kSound, 1));
    applyMusic(store.getInt(keys::kMusic, 1));
}

void SettingsMenu::toggleSound() {
    applySound(flip(engine().settings(), keys::kSound));
}

void SettingsMenu::toggleMusic() {
    applyMusic(flip(engine().settings(), keys::kMusic));
}

// --- the drop-down

void SettingsMenu::togglePanel() {
    rollTo(collapsed ? 1.0f : 0.0f);
}

void SettingsMenu::flipCollapsed() {
    collapsed = !collapsed;
}

void SettingsMenu::rollTo(float scale) {
    if (!fb::expect(refs.panel, "the settings drop-down")) return;
    fb::Ref<SettingsMenu> self(this);
    tw::scaleY(*refs.panel, scale, 0.5f).ease(Ease::OutQuad).onComplete([self] {
        if (SettingsMenu* menu = self.get()) menu->flipCollapsed();
    });
}

void SettingsMenu::collapseNow() {
    if (refs.panel) {
        Vec3 s = refs.panel->localScale();
        refs.panel->setLocalScale({s.x, 0.0f, s.z});
    }
    collapsed = true;
}

void SettingsMenu::collapseIfDown() {
    if (refs.panel && refs.panel->localScale().y == 1.0f) rollTo(0.0f);
}

// --- the pop-up

void SettingsMenu::openPopup() {
    RunState::settingsPopupOpen = true;
    playSound(Sound::Click);
    WorkshopController* level = WorkshopController::current.get();
    if (LevelCompletion* end = level ? level->completion() : nullptr) end->openPanel(refs.panel.get());
}

void SettingsMenu::closePopup(SceneObject* popup) {
    RunState::settingsPopupOpen = false;
    SceneObject* frame = childOf(popup, ui::kFrame);
    if (!frame) {
        hidePopup();
        return;
    }
    tween::scaleTo(*frame, Vec3(0.7f),
                   tween::Args{.time = 0.3f, .ease = Ease::InBack}.onComplete(this, &SettingsMenu::hidePopup,
                                                                              "hidePopup"));
}

void SettingsMenu::hidePopup() {
    setActive(refs.panel.get(), false);
}

// --- the practice lock

void SettingsMenu::openPatternLock() {
    if (!fb::expect(refs.patternLockOverlay, "the practice lock")) return;
    playSound(Sound::Click);
    collapseIfDown();
    if (PatternLock* lock = refs.patternLock.get()) {
        lock->clear();
        if (lock->feedback) lock->feedback->text.clear();
    }
    refs.patternLockOverlay->setActive(true);
    RunState::settingsPopupOpen = true;
}

void SettingsMenu::closePatternLock() {
    playSound(Sound::Click);
    setActive(refs.patternLockOverlay.get(), false);
    RunState::settingsPopupOpen = false;
}

// --- toast and links

void SettingsMenu::showToast(const std::string& text, float seconds) {
    if (!fb::expect(refs.toast, "the toast")) return;
    if (auto* label = componentOf<fb::Text>(refs.toast->child(ui::kText))) label->text = text;
    refs.toast->setActive(true);
    invoke(&SettingsMenu::hideToast, seconds, "hideToast");
}

void SettingsMenu::hideToast() {
    setActive(refs.toast.get(), false);
}

void SettingsMenu::likeUs() {
    engine().services().urls().open(socialPageLink(engine()));
}

}  // namespace fixbench
