/*
 * Runs the title panel's two transitions, each a tween of a value between 0 and 1. Play starts a
 * level through the controller, which calls back into fadeOut; the alpha falls to 0, then fadedOut
 * switches the panel off and brings the HUD buttons unless the job ticket covers them. showLoading
 * goes the other way: it brings the panel back without its logo group, fills the bar and has the
 * controller reload the scene at the end. The controller is looked up when needed; when it is
 * null, no reload and no HUD follow.
 */
#include "workshop/title_screen.h"

#include "game/comfort.h"
#include "game/contract.h"
#include "game/object_tools.h"
#include "game/run_state.h"
#include "game/sound_player.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/tween/by_name.h"
#include "platform/tween/fluent.h"
#include "platform/ui/ui.h"
#include "workshop/job_ticket.h"
#include "workshop/settings_menu.h"
#include "workshop/workshop_controller.h"

namespace fixbench {

using fb::Ease;
using fb::LoopType;
using fb::Vec3;
namespace tw = fb::tw;
namespace tween = fb::tween;

namespace {
WorkshopController* controller() {
    return WorkshopController::current.get();
}
}  // namespace

void TitleScreen::playPressed() {
    playSound(Sound::Click);
    if (RunState::completedLevels() < kGuidedLevels)
        engine().loadScene(scenes::kDisassembly);
    else if (WorkshopController* c = controller())
        c->play();
}

void TitleScreen::dropLogo() {
    if (refs.logo) tw::anchorPosY(*refs.logo, 31.0f, 3.0f).ease(Ease::OutBounce);
}

void TitleScreen::pulsePlayButton() {
    if (!fb::expect(refs.playButton, "the Play button") || Comfort::reducedMotion) return;
    tw::scale(*refs.playButton, Vec3(1.15f), 0.5f).from().ease(Ease::Linear).loops(-1, LoopType::Yoyo);
}

void TitleScreen::fadeOut() {
    // goHome sets this flag just before it calls here, so the scene reloads with no fade. play
    // clears it before its own call; left set, pressing Play would reload the scene instead of
    // showing the level.
    if (RunState::leftByHome) {
        if (WorkshopController* c = controller()) c->reloadScene();
        return;
    }
    tween::valueTo(*this, 1.0f, 0.0f,
                   tween::Args{.time = 0.5f, .ease = Ease::OutExpo}
                       .onUpdate(this, &TitleScreen::setAlpha, "setAlpha")
                       .onComplete(this, &TitleScreen::fadedOut, "fadedOut"));
}

void TitleScreen::setAlpha(float alpha) {
    if (auto* group = componentOf<fb::CanvasGroup>(refs.panel.get())) group->alpha = alpha;
}

// play opens the ticket in the same call that starts the fade, so the ticket can still be up when
// the fade ends 0.5 s later.
void TitleScreen::fadedOut() {
    setActive(refs.panel.get(), false);
    WorkshopController* c = controller();
    // Under the open ticket's dimmer the HUD would look broken; it comes when the ticket closes.
    JobTicket* ticket = c ? c->ticket() : nullptr;
    if (c && c->ticketOpen && ticket && ticket->refs.panel && ticket->refs.panel->activeInHierarchy()) return;
    showHud(c);
}

void TitleScreen::showHud(WorkshopController* c) {
    if (c) setActive(c->refs.homeButton.get(), true);
    if (SettingsMenu* menu = c ? c->settings() : nullptr) setActive(menu->refs.button.get(), true);
}

void TitleScreen::showLoading() {
    if (refs.panel) {
        refs.panel->setActive(true);
        // An earlier fade has left the alpha at 0, and the panel would come back invisible without
        // this.
        if (auto* group = refs.panel->getComponent<fb::CanvasGroup>()) group->alpha = 1.0f;
    }
    setActive(refs.objects.get(), false);
    setActive(refs.loadingBar.get(), true);
    tween::valueTo(*this, 0.0f, 1.0f,
                   tween::Args{.time = 2.0f, .ease = Ease::OutExpo}
                       .onUpdate(this, &TitleScreen::setLoadingFill, "setLoadingFill")
                       .onComplete(this, &TitleScreen::loadingDone, "loadingDone"));
}

void TitleScreen::setLoadingFill(float amount) {
    if (auto* fill = componentOf<fb::Image>(childOf(refs.loadingBar.get(), ui::kFill)))
        fill->fillAmount = amount;
}

void TitleScreen::loadingDone() {
    if (WorkshopController* c = controller()) c->reloadScene();
}

}  // namespace fixbench
