/*
 * Runs the end of a level as a chain of timed steps. `openDeliverPanel` clears the workshop's
 * controls away, then `deliver` requests the picture and leads, directly or through the rate-us
 * panel, to `showCompletePanel`. That one removes the phone, updates the counters and starts the
 * banner, the burst, the praise and the buttons, where the end of one tween starts the next. The
 * banner and the praise label must therefore be set for the buttons to appear. The level
 * controller is looked up afresh in each step because it may be gone.
 */
#include "workshop/level_completion.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "game/comfort.h"
#include "game/contract.h"
#include "game/links.h"
#include "game/object_tools.h"
#include "game/run_state.h"
#include "game/sound_player.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/render/render_model.h"
#include "platform/services/services.h"
#include "platform/tween/fluent.h"
#include "platform/ui/ui.h"
#include "promo/screenshot_share.h"
#include "workshop/settings_menu.h"
#include "workshop/title_screen.h"
#include "workshop/tool_sequence.h"
#include "workshop/workshop_controller.h"

namespace fixbench {

using fb::Ease;
using fb::SceneObject;
using fb::Vec3;
namespace tw = fb::tw;

namespace {

constexpr float kSkipTabParked = -350.0f;

WorkshopController* level() {
    return WorkshopController::current.get();
}

}  // namespace

// --- delivery

void LevelCompletion::openDeliverPanel() {
    if (refs.light) tw::rotate(*refs.light, {35, 190, -48}, 2.0f).delay(1.0f).ease(Ease::Linear);
    // Pops in at 2 s, well after the frame around it, which `openPanel` scales from 0.5 s to 0.8
    // s.
    popIn(childOf(childOf(refs.deliverPanel.get(), ui::kFrame), 0), 2.0f);
    WorkshopController* c = level();
    if (c) {
        c->hideSkipTabNow(kSkipTabParked);
        setActive(c->refs.homeButton.get(), false);
    }
    setActive(refs.endBackdrop.get(), true);
    if (SettingsMenu* menu = c ? c->settings() : nullptr) setActive(menu->refs.button.get(), false);
    // The job's tools are put away: from the front the rack's ends show half cut at the screen's edges.
    if (ToolSequence* tools = c ? c->tools() : nullptr) tools->putAway();
    if (refs.celebration) {
        refs.celebration->setActive(true);
        refs.celebration->setLocalScale(Vec3(0.23f));
    }
    openPanel(refs.deliverPanel.get());
}

void LevelCompletion::popIn(SceneObject* object, float delay) {
    if (object) tw::scale(*object, 1.1f, 0.3f).delay(delay).ease(Ease::Spring);
}

void LevelCompletion::openPanel(SceneObject* panel) {
    if (!fb::expect(panel, "the panel to open")) return;
    panel->setActive(true);
    if (SceneObject* frame = panel->child(ui::kFrame))
        tw::scale(*frame, 1.1f, 0.3f).delay(0.5f).ease(Ease::InOutBounce);
    WorkshopController* c = level();
    SettingsMenu* menu = c ? c->settings() : nullptr;
    // The fade acts on the settings menu's panel image, not on the panel being opened.
    if (auto* image = componentOf<fb::Image>(menu ? menu->refs.panel.get() : nullptr))
        tw::fade(*image, 1.0f, 1.0f).ease(Ease::OutQuad);
}

// The tray and the deliver panel are switched off before the capture waits for the end of the
// frame, so both are already inactive when the picture is requested. The phone is still there, as
// `showCompletePanel` destroys it later.
void LevelCompletion::deliver() {
    WorkshopController* c = level();
    if (c) setActive(c->refs.tray.get(), false);
    setActive(refs.deliverPanel.get(), false);
    openCompletePanel();
    startRoutine(capturePicture());
}

// Tests the job counter before `showCompletePanel` advances it, so 3 means the job just finished.
// `noLevelCompletedYet` is cleared after the test; clearing it earlier would let the first
// completion of a run through. On the rate-us path, `closeRatePanel` schedules the completion
// panel instead.
void LevelCompletion::openCompletePanel() {
    // The rate-us panel is offered at the passcode slot, never at the first completion of a run and
    // never again once the player rated.
    if (RunState::jobCounter == 3 && !RunState::noLevelCompletedYet && !RunState::rated)
        openRatePanel();
    else
        invoke(&LevelCompletion::showCompletePanel, 1.0f, "showCompletePanel");
    RunState::noLevelCompletedYet = false;
}

fb::Routine LevelCompletion::capturePicture() {
    co_await fb::EndOfFrame{};
    fb::Engine& e = engine();
    const int w = e.screenWidth();
    const int h = e.screenHeight();
    // A 1000 by 2000 screen gives a rectangle at 100, 640 that is 800 wide and 900 high.
    fb::PixelRect rect{int(w * 0.1f), int(h * 0.32f), int(w * 0.8f), int(h * 0.45f)};
    // The pixels arrive through a callback, by which time this component may be gone, hence the
    // checked reference.
    fb::Ref<LevelCompletion> self(this);
    e.services().capture().requestCapture(rect, [self, rect](std::vector<uint8_t>& rgba, int cw, int ch) {
        LevelCompletion* end = self.get();
        if (!end) return;
        // The picture keeps the asked size; what the screen could give goes at its lower left,
        // the rest is clear. Taken whole or copied by rows: this runs inside a frame.
        auto picture = std::make_shared<fb::Texture>();
        picture->name = "levelEndSS";
        picture->width = rect.width;
        picture->height = rect.height;
        const size_t row = size_t(rect.width) * 4;
        // Moving the buffer is right only if its size matches exactly: 800 by 900 pixels need
        // 2,880,000 bytes.
        if (cw == rect.width && ch == rect.height && rgba.size() == row * size_t(ch)) {
            picture->rgba = std::move(rgba);  // the whole rectangle was on the screen
        } else {
            // Zero bytes give transparent pixels wherever the capture has nothing to offer.
            picture->rgba.assign(row * size_t(rect.height), uint8_t(0));
            const size_t given = size_t(std::min(cw, rect.width)) * 4;
            // Source and target rows differ in length, so each row is copied on its own with its
            // own stride. If 850 of 900 rows arrive, source row 0 lands in row 50 and row 849 in
            // row 899, leaving the first 50 clear.
            for (int y = 0; y < std::min(ch, rect.height); ++y)
                std::memcpy(picture->pixel(0, rect.height - ch + y), &rgba[size_t(y) * size_t(cw) * 4],
                            given);
        }
        picture->touch();
        if (end->refs.picture) end->refs.picture->texture = picture;
    });
}

void LevelCompletion::captureAgain() {
    startRoutine(capturePicture());
}

// Both counters move here, so this must run once per finished level. The analytics event reads the
// completed count before `countCompletedLevel` raises it, so swapping the two would shift the
// reported number by one level.
void LevelCompletion::showCompletePanel() {
    WorkshopController* c = level();
    if (c && c->phone) engine().destroy(c->phone.get());
    popStars();
    advanceJobCounter();
    openPanel(refs.completePanel.get());
    playSound(Sound::Completion);
    auto& services = engine().services();
    services.analytics().designEvent(
        events::levelComplete(services.app().productName(), RunState::completedLevels()));
    RunState::countCompletedLevel();
    bannerIn();
}

// While held, the next level finds the same job slot; the hold is not released here.
void LevelCompletion::advanceJobCounter() {
    if (RunState::holdJobCounter) return;
    RunState::jobCounter = nextJobCounter(RunState::jobCounter);
}

// --- the completion panel's timeline

void LevelCompletion::popStars() {
    if (!fb::expect(refs.stars, "the completion stars")) return;
    for (int i = 0; i < refs.stars->childCount(); ++i)
        tw::scale(*refs.stars->child(i), 1.0f, 0.3f).delay(float(i) * starDelay).ease(Ease::InOutBounce);
}

// The banner is done 1.5 s after the panel opens, and only then does the burst start.
void LevelCompletion::bannerIn() {
    if (!fb::expect(refs.banner, "the completion banner")) return;
    fb::Ref<LevelCompletion> self(this);
    tw::scale(*refs.banner, 1.0f, 0.5f).delay(1.0f).ease(Ease::InOutBounce).onComplete([self] {
        if (LevelCompletion* end = self.get()) end->spinBurst(end->refs.burst.get());
    });
}

// The spin covers 32,400 degrees at 20 per second, so it lasts 1,620 s, or 27 minutes. With
// reduced motion or no burst only the spin is dropped; `praiseIn` still runs, since the buttons
// depend on it.
void LevelCompletion::spinBurst(SceneObject* burst) {
    if (burst && !Comfort::reducedMotion) {
        // 90 full turns at 20 degrees per second.
        constexpr float kTurns = 90.0f;
        constexpr float kDegreesPerSecond = 20.0f;
        tw::localRotate(*burst, {0, 0, kTurns * 360.0f}, kTurns * 360.0f / kDegreesPerSecond,
                        fb::RotateMode::AddLocal)
            .ease(Ease::Linear);
    }
    praiseIn();
}

void LevelCompletion::spinBurstAgain() {
    spinBurst(refs.burst.get());
}

// The scaling takes 2 s and the move 0.75 s, so the callback that brings the buttons sits on the
// longer tween.
void LevelCompletion::praiseIn() {
    if (!fb::expect(refs.praise, "the praise label")) return;
    refs.praise->text = kPraise[size_t(engine().services().random().range(0, int(kPraise.size())))];
    SceneObject& line = refs.praise->object();
    fb::Ref<LevelCompletion> self(this);
    tw::scale(line, 1.0f, 2.0f).ease(Ease::InOutBack).onComplete([self] {
        if (LevelCompletion* end = self.get()) end->buttonsIn();
    });
    if (auto* rect = line.getComponent<fb::RectTransform>())
        tw::anchorPosY(*rect, 600.0f, 0.75f).ease(Ease::InOutBack);
}

// Starts about 3.5 s after the completion panel opens: 1.5 s for the banner plus 2 s for the
// praise, which is hidden first.
void LevelCompletion::buttonsIn() {
    hidePraise();
    if (!fb::expect(refs.buttons, "the completion buttons")) return;
    for (int i = 0; i < refs.buttons->childCount(); ++i)
        tw::scale(*refs.buttons->child(i), 1.0f, 0.75f).ease(Ease::InOutBack);
}

void LevelCompletion::hidePraise() {
    if (refs.praise) refs.praise->object().setActive(false);
}

void LevelCompletion::setBannerFill(float amount) {
    if (auto* image = componentOf<fb::Image>(refs.banner.get())) image->fillAmount = amount;
}

// --- rate us

void LevelCompletion::openRatePanel() {
    if (!fb::expect(refs.ratePanel, "the rate-us panel")) return;
    refs.ratePanel->setActive(true);
    if (SceneObject* frame = refs.ratePanel->child(ui::kFrame)) {
        fb::Ref<LevelCompletion> self(this);
        tw::scale(*frame, 1.0f, 0.5f).delay(1.0f).ease(Ease::InOutBounce).onComplete([self] {
            if (LevelCompletion* end = self.get()) end->popRateStars();
        });
    }
}

void LevelCompletion::popRateStars() {
    popStarsUnder(childOf(childOf(refs.ratePanel.get(), ui::kFrame), ui::kRateStars));
}

// Each child is a star whose inner picture is scaled, not the star itself; children without a
// picture are skipped. The spacing is a fixed 0.3 s and does not follow `starDelay`.
void LevelCompletion::popStarsUnder(SceneObject* holder) {
    if (!holder) return;
    for (int i = 0; i < holder->childCount(); ++i)
        if (SceneObject* picture = holder->child(i)->child(ui::kStarPicture))
            tw::scale(*picture, 1.0f, 0.3f).delay(float(i) * 0.3f).ease(Ease::InOutBounce);
}

// With the title panel showing, the completion panel is not scheduled.
void LevelCompletion::closeRatePanel() {
    setActive(refs.ratePanel.get(), false);
    WorkshopController* c = level();
    TitleScreen* title = c ? c->title() : nullptr;
    if (!title || !title->refs.panel || !title->refs.panel->activeSelf())
        invoke(&LevelCompletion::showCompletePanel, 0.1f, "showCompletePanel");
}

// Pressing the button counts as having rated, whatever happens on the store page, and
// `openCompletePanel` then stops offering the panel.
void LevelCompletion::rate() {
    playSound(Sound::Click);
    engine().services().urls().open(storePageLink(engine()));
    closeRatePanel();
    RunState::rated = true;
}

void LevelCompletion::share() {
    playSound(Sound::Click);
    if (auto* sharing = ScreenshotShare::instance.get()) sharing->shareWithInvitation(refs.shareIcon, false);
}

}  // namespace fixbench
