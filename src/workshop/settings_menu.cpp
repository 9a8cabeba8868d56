#include "workshop/settings_menu.h"

#include "game/comfort.h"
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

// A saved switch: 0 off, anything else on (a hand-edited 2 or -1 must not flip between them for
// ever).
int switchValue(fb::SettingsStore& store, const char* key, int fallback) {
    return store.getInt(key, fallback) != 0 ? 1 : 0;
}

// Flips a saved 1/0 switch, saves it at once and returns the new value.
int flip(fb::SettingsStore& store, const char* key, int fallback = 1) {
    const int value = 1 - switchValue(store, key, fallback);
    store.setInt(key, value);
    store.save();
    return value;
}

void showOnOff(SceneObject* button, bool on) {
    // The disc is the switch's previous sibling.
    SceneObject* parent = button ? button->parent() : nullptr;
    if (!parent) return;
    for (int i = 1; i < parent->childCount(); ++i)
        if (parent->child(i) == button)
            if (auto* disc = componentOf<fb::Image>(parent->child(i - 1))) disc->color.a = on ? 1.0f : 0.35f;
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
    applySound(switchValue(store, keys::kSound, 1));
    applyMusic(switchValue(store, keys::kMusic, 1));
    applyComfort();
}

void SettingsMenu::applyComfort() {
    Comfort::load(engine().settings());
    showOnOff(refs.captionsSwitch.get(), Comfort::captions);
    showOnOff(refs.motionSwitch.get(), Comfort::reducedMotion);
}

void SettingsMenu::toggleCaptions() {
    playSound(Sound::Click);
    flip(engine().settings(), keys::kCaptions, 0);
    applyComfort();
}

void SettingsMenu::toggleReducedMotion() {
    playSound(Sound::Click);
    flip(engine().settings(), keys::kReducedMotion, 0);
    applyComfort();
}

void SettingsMenu::toggleSound() {
    applySound(flip(engine().settings(), keys::kSound));
}

void SettingsMenu::toggleMusic() {
    applyMusic(flip(engine().settings(), keys::kMusic));
}

// --- the drop-down

void SettingsMenu::togglePanel() {
    // Closed as a pop-up, the panel is inactive: the drop-down takes it back rolled up.
    if (SceneObject* p = refs.panel.get(); p && !p->activeSelf()) {
        collapseNow();
        p->setActive(true);
        if (SceneObject* frame = childOf(p, ui::kFrame)) frame->setLocalScale(Vec3(1));
    }
    // Decided by where it is going, not where it was: a second press while it rolls turns it back.
    rollTo(rollTarget_ > 0.5f ? 0.0f : 1.0f);
}

void SettingsMenu::rollTo(float scale) {
    if (!fb::expect(refs.panel, "the settings drop-down")) return;
    fb::Ref<SettingsMenu> self(this);
    rollTarget_ = scale;
    roll_.kill();
    roll_ = tw::scaleY(*refs.panel, scale, 0.5f).ease(Ease::OutQuad).onComplete([self, scale] {
        if (SettingsMenu* menu = self.get()) menu->collapsed = scale == 0.0f;
    });
}

void SettingsMenu::collapseNow() {
    roll_.kill();
    rollTarget_ = 0;
    if (refs.panel) {
        Vec3 s = refs.panel->localScale();
        refs.panel->setLocalScale({s.x, 0.0f, s.z});
    }
    collapsed = true;
}

void SettingsMenu::collapseIfDown() {
    if (refs.panel && rollTarget_ > 0.5f) rollTo(0.0f);
}

// --- the pop-up

void SettingsMenu::openPopup() {
    if (RunState::settingsPopupOpen) return;
    RunState::settingsPopupOpen = true;
    playSound(Sound::Click);
    // The pop-up is the drop-down's panel, shown whole.
    roll_.kill();
    rollTarget_ = 1;
    collapsed = false;
    if (SceneObject* p = refs.panel.get()) {
        const Vec3 sc = p->localScale();
        p->setLocalScale({sc.x, 1.0f, sc.z});
        // Over the panel that opened it (the completion panel covers the HUD).
        p->setAsLastSibling();
    }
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
    // The social app's own link where it is installed; its web page when that link cannot be
    // opened here.
    auto& urls = engine().services().urls();
    std::string link = socialPageLink(engine());
    if (!urls.canOpen(link)) link = socialWebPageLink(engine());
    urls.open(link);
}

}  // namespace fixbench
