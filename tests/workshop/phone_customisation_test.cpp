// The spray job's customisation through the player's taps: swatches and the colour picker, the two
// presses of Done, and stickers and glitter colours that open only through a rewarded ad.

#include <string>

#include "game/contract.h"
#include "platform/paint/paint.h"
#include "platform/store/settings_store.h"
#include "platform/ui/ui.h"
#include "support/game_fixture.h"

namespace {

using fb::SceneObject;
using fbtest::GameTest;
using fixbench::PhoneCustomisation;
using fixbench::RunState;
using fixbench::WorkshopController;

// Fixture for the painting stage. startPainting() has to come first in a test: it sets paint,
// which the swatch, sticker and dialog helpers dereference.
class Customisation : public GameTest {
  protected:
    // A spray job on template `phone`, its ticket closed and its two cleaning tools done, so that
    // the colour panel and Done are up and the paint can is on its way.
    void startPainting(int phone) {
        // The job and the phone are requested in the callback handed to launch(), which captures
        // phone by value.
        launch(0, [=](fb::Engine& en) {
            en.settings().setInt("CurrentLvlNo", 3);
            RunState::jobCounter = 1;
            WorkshopController::requestedJob = fixbench::Job::Spray;
            WorkshopController::requestedPhone = phone;
        });
        frames(1);
        seconds(0.6f);
        ASSERT_TRUE(gm()->ticketOpen);
        tap(button(gm()->ticket()->refs.panel->child(0)));
        seconds(2.0f);
        for (int i = 0; i < 2; ++i) {  // the cleaning spray and the cloth
            // Reports the tool as finished directly instead of playing the cleaning. The wait
            // after it gives the game time to move on before the next report.
            gm()->toolDone();
            seconds(2.0f);
        }
        paint = gm()->customisation();
        ASSERT_NE(paint, nullptr);
        ASSERT_TRUE(paint->colourPanel && paint->colourPanel->activeInHierarchy());
    }

    // The pressable face of plain swatch `k`.
    SceneObject* swatch(int k) { return paint->refs.palette->child(k)->child(fixbench::ui::kSwatchFace); }
    fb::Color colourOf(SceneObject* face) { return face->getComponent<fb::Image>()->color; }
    // Looks the button up by its path below the picker, so "Cancel" becomes "Dialog/Cancel".
    SceneObject* dialogButton(const char* name) {
        return paint->refs.picker->find(std::string("Dialog/") + name);
    }

    // Sticker `n`'s button and its lock.
    SceneObject* sticker(int n) { return paint->refs.stickerPanel->find(std::to_string(n)); }
    // Works for stickers and glitter colours alike, since both keep a child named Lock.
    SceneObject* lockOf(SceneObject* holder) { return holder->find("Lock"); }

    void openStickers() {
        // The same button serves both presses: this first one opens the stickers, the next one
        // ends the job.
        tap(paint->refs.doneButton.get());
        seconds(0.4f);
        ASSERT_TRUE(paint->refs.stickerPanel->activeInHierarchy());
    }

    PhoneCustomisation* paint = nullptr;
};

TEST_F(Customisation, TheChosenSwatchPressedAgainOpensThePickerAndCancelGivesItsColourBack) {
    startPainting(1);
    ASSERT_FALSE(paint->glitter);
    // Indices start at 0, so this is the second swatch.
    SceneObject* second = swatch(1);
    const fb::Color original = colourOf(second);
    tap(second);
    EXPECT_FALSE(paint->refs.picker->activeInHierarchy()) << "a first press only chooses the colour";
    // The chosen swatch is recorded as the holder and not as the face that was tapped, hence the
    // parent.
    EXPECT_EQ(paint->chosenSwatch.get(), second->parent());
    tap(second);
    ASSERT_TRUE(paint->refs.picker->activeInHierarchy()) << "pressed again it opens the picker";
    auto* picker = paint->refs.picker->getComponent<fb::ColorPicker>();
    ASSERT_TRUE(picker->isOpen());
    EXPECT_EQ(picker->title(), "Color Select");
    EXPECT_FALSE(picker->alphaEnabled());

    // The checks that follow need a colour unlike the swatch's own, or a swatch that ignored the
    // picker would go unnoticed.
    picker->setHue(0.5f);
    picker->setSaturationValue(1.0f, 1.0f);
    EXPECT_NE(colourOf(second), original) << "the swatch follows the picker";
    tap(dialogButton("Cancel"));
    EXPECT_FALSE(paint->refs.picker->activeInHierarchy());
    EXPECT_EQ(colourOf(second), original);

    // Done keeps the picked colour.
    tap(second);
    // One tap is enough this time: the swatch is still the chosen one after Cancel, so the press
    // counts as a repeated one.
    ASSERT_TRUE(paint->refs.picker->activeInHierarchy());
    picker->setHue(0.5f);
    picker->setSaturationValue(1.0f, 1.0f);
    // Read while the picker is still open, to show that Done leaves this very colour in place and
    // does not restore the original as Cancel did.
    const fb::Color picked = colourOf(second);
    tap(dialogButton("Done"));
    EXPECT_FALSE(paint->refs.picker->activeInHierarchy());
    EXPECT_EQ(colourOf(second), picked);
    EXPECT_NE(picked, original);
}

TEST_F(Customisation, DonePressedTwiceEndsTheJobWithoutTheLaser) {
    startPainting(1);
    SceneObject* laser = gm()->tools()->refs.rack->child(fixbench::rack::kLaser);
    // Noted before any press of Done, and compared exactly later, so the slightest move of the
    // laser fails the test.
    const fb::Vec3 laserHome = laser->position();
    seconds(2.0f);  // the can is there
    openStickers();
    // The colour panel gives way to the stickers, so the two are not up together.
    EXPECT_FALSE(paint->colourPanel->activeSelf());
    tap(paint->refs.doneButton.get());
    EXPECT_TRUE(paint->done);
    EXPECT_FALSE(paint->refs.stickerPanel->activeSelf());
    EXPECT_FALSE(paint->refs.doneButton->activeSelf());
    seconds(3.0f);
    EXPECT_EQ(laser->position(), laserHome) << "no sticker: the laser is never called";
    seconds(2.0f);
    EXPECT_TRUE(gm()->completion()->refs.deliverPanel->activeInHierarchy());
}

TEST_F(Customisation, ALockedStickerOpensOnlyWhenTheRewardIsEarned) {
    startPainting(1);
    openStickers();
    SceneObject* locked = sticker(8);
    ASSERT_NE(locked, nullptr);
    // While locked, the sticker's own button does not react; the taps below go to the lock, which
    // is what offers the ad.
    ASSERT_FALSE(locked->getComponent<fb::Button>()->interactable);
    auto* ads = e().services().localAds();
    SceneObject* toast = gm()->settings()->refs.toast.get();

    // Each case puts one setting to the value that keeps the reward from being earned, and says
    // whether the player should see the notice instead of an ad.
    struct Case {
        const char* what;
        const char* setting;
        int value;
        bool toast;
    };
    for (const Case& c : {Case{"refused", "ads.playerClosesEarly", 1, false},
                          Case{"unavailable", "ads.rewardedAvailable", 0, true}}) {
        SCOPED_TRACE(c.what);
        // In the refused case an ad has to be there to be closed early; in the unavailable case
        // both availability settings are 0, so the toast is expected.
        e().settings().setInt(c.setting, c.value);
        if (!c.toast)
            e().settings().setInt("ads.rewardedInterstitialAvailable", 1);
        else
            e().settings().setInt("ads.rewardedInterstitialAvailable", 0);
        tap(lockOf(locked));
        // Checked straight after the tap, before the five seconds below can take the toast away.
        if (c.toast) {
            ASSERT_TRUE(toast->activeInHierarchy());
            EXPECT_EQ(toast->child(fixbench::ui::kText)->getComponent<fb::Text>()->text,
                      "Ad not Available !");
        }
        seconds(5.0f);
        // With no ad available there is nothing to close, so the call depends on what is showing.
        if (ads->isShowing()) closeAd();
        EXPECT_TRUE(lockOf(locked)->activeSelf());
        EXPECT_FALSE(locked->getComponent<fb::Button>()->interactable);
        // Flips the setting back, 1 to 0 or 0 to 1, so that the next case and the successful try
        // after the loop do not inherit it.
        e().settings().setInt(c.setting, c.value ? 0 : 1);
    }

    // Ads are available again and no longer closed early, so the same tap now earns the reward.
    tap(lockOf(locked));
    seconds(5.0f);
    if (ads->isShowing()) closeAd();
    EXPECT_FALSE(lockOf(locked)->activeSelf());
    EXPECT_TRUE(locked->getComponent<fb::Button>()->interactable);
    // The unlock is also written to the settings, not just shown on the button.
    EXPECT_TRUE(e().settings().hasKey(fixbench::keys::stickerUnlocked(8)));
    // The unlocked sticker can now be chosen: it goes on the cover and the laser is called.
    tap(locked);
    EXPECT_FALSE(paint->refs.stickerPanel->activeSelf());
}

TEST_F(Customisation, ALockedGlitterOpensOnlyWhenTheRewardIsEarned) {
    // Phone 6 takes glitter in place of the plain colours of phone 1, as the next assertion
    // confirms.
    startPainting(6);
    ASSERT_TRUE(paint->glitter);
    SceneObject* holder = paint->colourPanel->find("Glitters/Glitter 4");
    ASSERT_NE(holder, nullptr);
    // The lock and the pressable face are both children of the holder, so each is checked
    // separately.
    auto* face = holder->child(fixbench::ui::kSwatchFace)->getComponent<fb::Button>();
    auto* ads = e().services().localAds();
    e().settings().setInt("ads.playerClosesEarly", 1);
    tap(lockOf(holder));
    seconds(5.0f);
    if (ads->isShowing()) closeAd();
    EXPECT_TRUE(lockOf(holder)->activeSelf());
    EXPECT_FALSE(face->interactable);
    // The steps before and after this line are the same; only this setting differs, so the
    // different outcome comes from the reward alone.
    e().settings().setInt("ads.playerClosesEarly", 0);
    tap(lockOf(holder));
    seconds(5.0f);
    if (ads->isShowing()) closeAd();
    EXPECT_FALSE(lockOf(holder)->activeSelf());
    EXPECT_TRUE(face->interactable);
}

}  // namespace
