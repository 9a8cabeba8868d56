// The settings drop-down's faults mended, its pop-up form, and the comfort switches (captions and
// reduced motion), through the pointer on the real main scene.

#include <gtest/gtest.h>

#include "game/caption_line.h"
#include "game/comfort.h"
#include "game/run_state.h"
#include "game/sound_player.h"
#include "lockscreen/passcode_keyboard.h"
#include "lockscreen/passcode_lock.h"
#include "platform/render/camera.h"
#include "platform/services/services.h"
#include "platform/services/url_opener.h"
#include "platform/store/settings_store.h"
#include "platform/tween/fluent.h"
#include "platform/ui/ui.h"
#include "promo/house_ad.h"
#include "support/game_fixture.h"
#include "workshop/level_completion.h"
#include "workshop/settings_menu.h"
#include "workshop/workshop_controller.h"

namespace {

using fb::SceneObject;
using fixbench::Comfort;
using fixbench::RunState;
using fixbench::SettingsMenu;

// The fixture's tests start the scene through startLevel or launch, act through simulated taps,
// and let simulated time pass with seconds and frames. The helpers read gm() afresh on every call,
// so they follow the new scene after a relaunch.
class Settings : public fbtest::GameTest {
  protected:
    // Past the guided levels, a level under way with the ticket closed.
    void startLevel(std::function<void(fb::Engine&)> before = {}, int jobCounter = 1) {
        // The saved level and the job counter are written inside the launch callback, so they are
        // in place for the level that startLevel begins. `before` runs last and can therefore
        // override either of them; an empty function is skipped.
        launch(0, [=](fb::Engine& en) {
            en.settings().setInt("CurrentLvlNo", 5);
            RunState::jobCounter = jobCounter;
            if (before) before(en);
        });
        frames(1);
        if (jobCounter == 3) return;  // the passcode level has no ticket
        // The ticket pops in over 0.45 s, so its button is tapped only once it has come to rest.
        // The wait after the tap lets the ticket close before a test touches the menu.
        seconds(0.6f);
        tap(button(gm()->ticket()->refs.panel->child(0)));
        seconds(0.4f);
    }
    SettingsMenu& menu() { return *gm()->settings(); }
    // 0 is rolled up and 1 is fully down; values between mean the panel is still moving.
    float panelScale() { return menu().refs.panel->localScale().y; }
    // A missing caption line gives a text that no test expects, so it cannot pass for an empty
    // caption. A line that exists but is hidden counts as showing nothing.
    std::string captionShown() {
        fixbench::CaptionLine* line = fixbench::CaptionLine::instance.get();
        if (!line) return "(no caption line)";
        auto* text = line->object().getComponentInChildren<fb::Text>(true);
        return text && text->object().activeInHierarchy() ? text->text : "";
    }
};

TEST_F(Settings, TwoQuickPressesOnTheSettingsButtonLeaveItUpAndTheNextOneRollsItDown) {
    startLevel();
    tap(menu().refs.button.get());
    // A roll takes 0.5 s, so the second press lands while the panel is still on its way down. The
    // 0.7 s afterwards is long enough for either roll to end.
    seconds(0.15f);
    tap(menu().refs.button.get());
    seconds(0.7f);
    EXPECT_EQ(panelScale(), 0.0f);
    // The flag has to agree with the visible scale: if the menu thought it was open while rolled
    // up, the next press would change nothing on screen.
    EXPECT_TRUE(menu().collapsed);
    tap(menu().refs.button.get());
    seconds(0.7f);
    EXPECT_EQ(panelScale(), 1.0f) << "the next press does something visible";
    EXPECT_FALSE(menu().collapsed);
}

TEST_F(Settings, ASavedSwitchOutsideZeroAndOneCountsAsOnAndFlipsToOff) {
    // The values lie on both sides of the valid range, and each one gets a fresh launch. The first
    // tap must store 0 and the second 1, never a number derived from the odd one, such as 1 - 7 =
    // -6.
    for (int saved : {2, -1, 7}) {
        SCOPED_TRACE(saved);
        startLevel([saved](fb::Engine& en) { en.settings().setInt("Sound", saved); });
        EXPECT_EQ(menu().refs.soundSwitch->getComponent<fb::Image>()->sprite, menu().refs.soundIcons[1]);
        tap(menu().refs.button.get());
        seconds(0.6f);
        tap(menu().refs.soundSwitch.get());
        // The default of 9 is neither switch value, so a key that was never written cannot pass
        // for a stored 0 or 1.
        EXPECT_EQ(e().settings().getInt("Sound", 9), 0);
        EXPECT_TRUE(fixbench::SoundPlayer::instance->source(fixbench::Sound::Click)->mute);
        EXPECT_EQ(menu().refs.soundSwitch->getComponent<fb::Image>()->sprite, menu().refs.soundIcons[0]);
        tap(menu().refs.soundSwitch.get());
        EXPECT_EQ(e().settings().getInt("Sound", 9), 1);
    }
}

TEST_F(Settings, LikeUsFallsBackToTheWebPageWhenTheSocialAppsLinkCannotBeOpened) {
    startLevel();
    // The app counts as installed here, so this is not the plain case of a phone without it.
    // Exactly one opened address is expected, so the failed app link must not be recorded beside
    // the web page.
    e().services().localPackages()->setInstalled({"com.facebook.katana"});
    menu().likeUs();
    const auto& opened = e().services().localUrls()->opened();
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], e().settings().getString("social.webPage", "https://www.facebook.com/fixbench"));
}

TEST_F(Settings, TheCompletionPanelsGearOpensTheSettingsAsAPopUpThatAPressBesideCloses) {
    startLevel();
    fixbench::WorkshopController& level = *gm();
    level.repairFinished();  // the job's own mechanics are tested elsewhere
    // Waits for the panel itself instead of a fixed time, and gives up after 600 frames so that a
    // panel that never opens cannot hang the test.
    for (int i = 0; i < 600 && !level.completion()->refs.deliverPanel->activeInHierarchy(); ++i) frames(1);
    seconds(2.5f);
    tap(button(level.completion()->refs.deliverPanel.get()));
    // The completion panel opens 1 s after Deliver is pressed; the remaining time lets its
    // contents settle before the gear is tapped.
    seconds(3.0f);
    SceneObject* gear = nullptr;
    for (auto* b : level.completion()->refs.completePanel->getComponentsInChildren<fb::Button>())
        if (b->object().name() == "Settings") gear = &b->object();
    ASSERT_NE(gear, nullptr);
    tap(gear);
    seconds(1.0f);
    EXPECT_TRUE(RunState::settingsPopupOpen);
    EXPECT_TRUE(menu().refs.panel->activeInHierarchy());
    EXPECT_EQ(panelScale(), 1.0f) << "the whole panel shows";
    // Its switches work as a pop-up too.
    tap(menu().refs.musicSwitch.get());
    EXPECT_EQ(e().settings().getInt("Music", 9), 0);
    // A press beside it closes it.
    const float w = float(e().screenWidth()), h = float(e().screenHeight());
    // There is no object to tap beside the panel, so the press is scripted at a raw screen point:
    // on a 1000 by 2000 screen it lands at (800, 1000). Frames then run until the clock has passed
    // the end of the tap and the script is idle; the 1e-9 absorbs rounding in the time comparison.
    auto& s = e().input().script();
    const double end = s.tap(s.later(0.0), {0.8f * w, 0.5f * h}, 0.05);
    while (s.now() < end + 1e-9 || !s.idle()) frames(1);
    seconds(0.5f);
    EXPECT_FALSE(RunState::settingsPopupOpen);
    EXPECT_FALSE(menu().refs.panel->activeInHierarchy());
}

TEST_F(Settings, CaptionsNameASoundEvenWhileTheSoundSwitchIsOffAndOnlyWhenSwitchedOn) {
    struct Case {
        int captions;
        const char* expected;
    };
    // Sound is off in both cases, so only the captions setting differs. A caption that depended on
    // the sound being audible would fail the first case. Job counter 3 starts the passcode level,
    // whose keys make the sound being named.
    for (const Case& c : {Case{1, "[key beeps]"}, Case{0, ""}}) {
        SCOPED_TRACE(c.captions);
        startLevel(
            [&](fb::Engine& en) {
                en.settings().setInt("Sound", 0);
                en.settings().setInt(fixbench::keys::kCaptions, c.captions);
            },
            3);
        seconds(1.0f);
        auto* lock = gm()->phone->getComponentInChildren<fixbench::PasscodeLock>(true);
        ASSERT_NE(lock, nullptr);
        SceneObject& keys = lock->keyboard->object();
        tap(keys.child(keys.childCount() - 1));  // a letter key
        EXPECT_EQ(captionShown(), c.expected);
        // The wait is taken from the caption's own display time, so the check still holds if that
        // constant changes.
        seconds(fixbench::CaptionLine::kShowSeconds + 0.1f);
        EXPECT_EQ(captionShown(), "");
    }
}

TEST_F(Settings, TheComfortSwitchesAreSavedAndComeBackAtTheNextStart) {
    startLevel();
    tap(menu().refs.button.get());
    seconds(0.6f);
    tap(menu().refs.captionsSwitch.get());
    tap(menu().refs.motionSwitch.get());
    EXPECT_TRUE(Comfort::captions);
    EXPECT_TRUE(Comfort::reducedMotion);
    EXPECT_EQ(e().settings().getInt(fixbench::keys::kCaptions, 0), 1);
    EXPECT_EQ(e().settings().getInt(fixbench::keys::kReducedMotion, 0), 1);
    launch(0, [](fb::Engine& en) { en.settings().setInt("CurrentLvlNo", 5); });  // statics back to launch
    frames(1);
    // With the statics reset by the relaunch, these can be true only because the saved settings
    // were read back.
    EXPECT_TRUE(Comfort::captions);
    EXPECT_TRUE(Comfort::reducedMotion);
    // The discs show the switches on.
    for (SceneObject* sw : {menu().refs.captionsSwitch.get(), menu().refs.motionSwitch.get()}) {
        // The disc is found by position: it has to be the child directly before the switch in
        // their shared frame. The search needs no bound because a switch is always among its
        // parent's children, but reordering the frame would make this check look at the wrong
        // object.
        SceneObject* frame = sw->parent();
        int at = 0;
        while (frame->child(at) != sw) ++at;
        EXPECT_EQ(frame->child(at - 1)->getComponent<fb::Image>()->color.a, 1.0f) << sw->name();
    }
}

// Reduced motion stills what only decorates, and changes no timing a level waits for.
TEST_F(Settings, ReducedMotionStillsTheDecorationsAndKeepsTheLevelsTimings) {
    // Launches directly because startLevel sets the job counter to 1, which begins a level at
    // once; here the title has to stay up so its decorations can be watched.
    launch(0, [](fb::Engine& en) {
        en.settings().setInt("CurrentLvlNo", 5);
        en.settings().setInt(fixbench::keys::kReducedMotion, 1);
    });
    seconds(1.0f);
    SceneObject* titleScreen = gm()->title()->refs.panel.get();
    SceneObject* burst = nullptr;
    for (int i = 0; i < titleScreen->childCount(); ++i)
        if (titleScreen->child(i)->name() == "Sunburst") burst = titleScreen->child(i);
    ASSERT_NE(burst, nullptr);
    auto* ad = gm()->title()->refs.objects->getComponentInChildren<fixbench::HouseAd>();
    ASSERT_NE(ad, nullptr);
    // The poses are taken after a second of running and compared exactly 2 s later, so even a slow
    // turn or a faint pulse of the play button fails.
    const fb::Quat burstTurn = burst->localRotation();
    const fb::Quat adTurn = ad->button->localRotation();
    const fb::Vec3 playScale = gm()->title()->refs.playButton->localScale();
    seconds(2.0f);
    EXPECT_EQ(burst->localRotation(), burstTurn);
    EXPECT_EQ(ad->button->localRotation(), adTurn);
    EXPECT_EQ(gm()->title()->refs.playButton->localScale(), playScale);

    // Play: the camera is at the level's pose at once, and the ticket comes when it always does.
    tap(gm()->title()->refs.playButton.get());
    // Checked straight after the tap with no extra time allowed, since a camera move that had
    // merely finished early would also leave no tween. ticketOpen is already set here, while the
    // panel itself is checked after the usual 0.6 s.
    EXPECT_FALSE(fb::tw::isTweening(fb::Camera::main()->object()));
    EXPECT_TRUE(gm()->ticketOpen);
    seconds(0.6f);
    EXPECT_TRUE(gm()->ticket()->refs.panel->activeInHierarchy());
}

}  // namespace
