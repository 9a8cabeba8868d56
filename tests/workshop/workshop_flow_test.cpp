// The workshop's level flow through time and the player's taps: title, level choice, ticket, tool
// sequence, delivery and completion, and the ways a level is left. A job's own mechanics are
// replaced by the call its last step makes.

#include <algorithm>
#include <climits>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>

#include "content/phone_templates.h"
#include "game/sound_player.h"
#include "lockscreen/pattern_lock.h"
#include "lockscreen/pattern_node.h"
#include "nlohmann/json.hpp"
#include "platform/render/render_model.h"
#include "platform/ui/ui.h"
#include "repair/screen_protector.h"
#include "repair/screw.h"
#include "support/game_fixture.h"
#include "support/pointer_path.h"
#include "workshop/phone_showcase.h"

namespace {

using fbtest::GameTest;
using fixbench::RunState;
using fixbench::WorkshopController;

std::string jobOf(const WorkshopController& gm) {
    if (RunState::passcodeLevel) return "passcode";
    if (gm.repairComponent != 0) return "repair";
    return gm.cosmeticLayer == 0 ? "spray" : gm.cosmeticLayer == 1 ? "cleaning" : "protector";
}

class Workshop : public GameTest {
  protected:
    // Three guided levels done: Play starts a workshop level. With `jobCounter` above 0 the level
    // starts at once, as after a first completed level of the run.
    void launchPastDisassembly(int jobCounter = 0, int levelNo = 3, std::optional<fixbench::Job> job = {},
                               int phone = -1) {
        launch(0, [=](fb::Engine& en) {
            en.settings().setInt("CurrentLvlNo", levelNo);
            RunState::jobCounter = jobCounter;
            WorkshopController::requestedJob = job;
            WorkshopController::requestedPhone = phone;
        });
        frames(1);
    }

    void pressPlay() {
        ASSERT_NE(gm(), nullptr);
        tap(gm()->title()->refs.playButton.get());
    }

    void closeTicket() {
        seconds(0.6f);  // the ticket pops in over 0.45 s
        ASSERT_TRUE(gm()->ticketOpen);
        tap(button(gm()->ticket()->refs.panel->child(0)));
        seconds(0.4f);
        ASSERT_FALSE(gm()->ticketOpen);
    }

    // What the job's last step does.
    void finishJob() {
        WorkshopController& g = *gm();
        if (RunState::passcodeLevel) {
            g.completion()->advanceJobCounter();
            g.nextLevel();
            return;
        }
        if (g.repairComponent != 0) {
            g.repairFinished();
        } else {
            fixbench::ScreenProtector::current->finishJob();
        }
    }

    void deliver() {
        seconds(2.6f);  // the deliver panel's frame pops in after 2 s
        tap(button(gm()->completion()->refs.deliverPanel.get()));
    }

    // From a running level (ticket closed) to the next level's start.
    void completeAndGoOn() {
        const bool passcode = RunState::passcodeLevel;  // NextLvl clears it
        finishJob();
        if (passcode) {
            ASSERT_TRUE(waitForReload());
            return;
        }
        deliver();
        seconds(5.5f);
        tap(gm()->completion()->refs.buttons->child(0));  // Next
        ASSERT_TRUE(waitForReload());
    }

    void startLevel() {
        if (!gm()->ticketOpen && !RunState::passcodeLevel) return;
        if (!RunState::passcodeLevel) closeTicket();
    }
};

TEST_F(Workshop, FreshInstallShowsTheTitleAndPlayOpensTheGuidedLevels) {
    seconds(3.0f);
    ASSERT_NE(gm(), nullptr);
    EXPECT_TRUE(gm()->title()->refs.panel->activeInHierarchy());
    EXPECT_FALSE(gm()->phone);
    EXPECT_EQ(e().settings().getInt("Sound", 1), 1);
    EXPECT_EQ(RunState::completedLevels(), 0);
    pressPlay();
    frames(2);
    EXPECT_EQ(e().activeScene().index(), 1);
}

TEST_F(Workshop, AJobCycleOverARun) {
    launchPastDisassembly();
    seconds(1.0f);
    EXPECT_TRUE(gm()->title()->refs.panel->activeInHierarchy());  // job counter 0: the title waits
    pressPlay();
    std::vector<std::string> jobs;
    for (int level = 0; level < 11; ++level) {
        ASSERT_NE(gm(), nullptr);
        ASSERT_TRUE(gm()->phone) << "level " << level;
        jobs.push_back(jobOf(*gm()));
        SCOPED_TRACE(testing::Message() << "level " << level << " " << jobs.back());
        startLevel();
        completeAndGoOn();
        // After the first completed level the title never waits again.
        if (gm()) {
            EXPECT_FALSE(gm()->title()->refs.objects->activeInHierarchy()) << "level " << level;
        }
    }
    EXPECT_EQ(jobs, (std::vector<std::string>{"spray", "cleaning", "repair", "passcode", "spray", "protector",
                                              "cleaning", "spray", "protector", "repair", "cleaning"}));
    // Every level sent its start; every level but the passcode one its completion, numbered
    // before the count went up.
    auto ev = events();
    EXPECT_EQ(std::count_if(ev.begin(), ev.end(),
                            [](auto& s) { return s.find(":Level_Start:") != std::string::npos; }),
              12);
    EXPECT_EQ(ev.front(), "Fixbench:Level_Start:3");
    EXPECT_NE(std::find(ev.begin(), ev.end(), "Fixbench:Level Complete:3"), ev.end());
    EXPECT_EQ(RunState::completedLevels(), 13);  // ten workshop completions, the passcode one not counted
    EXPECT_EQ(RunState::jobCounter, 2);          // 9 wrapped to 1, then one more
}

TEST_F(Workshop, ANewRepairNeverTakesTheComponentOfTheRepairBefore) {
    int previous = 0;
    for (int i = 0; i < 6; ++i) {
        launch(0, [=](fb::Engine& en) {
            en.settings().setInt("CurrentLvlNo", 3);
            RunState::jobCounter = 2;
            RunState::repairComponent = previous;
            WorkshopController::requestedPhone = 3 + i;  // not phone 0, whose repair is chosen again
        });
        frames(1);
        ASSERT_TRUE(gm()->phone);
        EXPECT_GE(gm()->repairComponent, 1);
        EXPECT_LE(gm()->repairComponent, 4);
        EXPECT_NE(gm()->repairComponent, previous);
        previous = gm()->repairComponent;
    }
}

TEST_F(Workshop, RestartAndHomeRepeatThePhoneAndJobWithFreshCounters) {
    for (bool viaHome : {false, true}) {
        SCOPED_TRACE(viaHome ? "home" : "restart");
        launchPastDisassembly(2);  // a repair, started at once
        ASSERT_TRUE(gm()->phone);
        const std::string phone = gm()->phone->name();
        const int component = gm()->repairComponent;
        closeTicket();
        RunState::coverScrewsOut = 1;
        RunState::componentScrewsOut = 3;
        if (viaHome) {
            const uint64_t loads = e().sceneLoadCount();
            tap(gm()->refs.homeButton.get());
            ASSERT_TRUE(waitForReload(6.0f, loads));
            seconds(1.0f);
            EXPECT_TRUE(gm()->title()->refs.panel->activeInHierarchy());
            EXPECT_FALSE(gm()->phone);
            closeAd();  // the interstitial of the home button
            pressPlay();
        } else {
            gm()->restartLevel();
            ASSERT_TRUE(waitForReload());
        }
        ASSERT_TRUE(gm()->phone);
        EXPECT_EQ(gm()->phone->name(), phone);
        EXPECT_EQ(gm()->repairComponent, component);
        EXPECT_EQ(RunState::coverScrewsOut, 0);
        EXPECT_EQ(RunState::componentScrewsOut, 0);
        EXPECT_FALSE(RunState::repeatLevel);
    }
}

TEST_F(Workshop, ThePasscodeSlotShowsTheLockedPhoneWithoutATicket) {
    launchPastDisassembly(3, 5);
    ASSERT_TRUE(gm()->phone);
    EXPECT_TRUE(RunState::passcodeLevel);
    EXPECT_EQ(RunState::repairComponent, 0);
    seconds(1.0f);
    EXPECT_FALSE(gm()->ticket()->refs.panel->activeInHierarchy());
    EXPECT_TRUE(gm()->ticketOpen);  // the phone never reacts in this level

    // A wrong code restarts the passcode level itself.
    gm()->restartLevel();
    ASSERT_TRUE(waitForReload());
    EXPECT_TRUE(RunState::passcodeLevel);
    EXPECT_EQ(gm()->repairComponent, 0);
    EXPECT_FALSE(gm()->ticket()->refs.panel->activeInHierarchy());
}

TEST_F(Workshop, TheTicketNamesPhoneJobCustomerAndDate) {
    struct Case {
        fixbench::Job job;
        int phone;
        const char* make;
        const char* jobText;  // empty: a repair, checked against the component's name
    };
    const Case cases[] = {{fixbench::Job::Spray, 3, "AndroidPhone", "Needs Color"},
                          {fixbench::Job::Cleaning, 12, "ApplePhone", "Clean Mobile"},
                          {fixbench::Job::Protector, 7, "AndroidPhone", "Needs a new Protector"},
                          {fixbench::Job::Repair, 2, "AndroidPhone", ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.jobText);
        launchPastDisassembly(0, 4, c.job, c.phone);
        ASSERT_TRUE(gm()->phone);
        ASSERT_EQ(gm()->phoneNumber, c.phone);
        fb::SceneObject* fields = gm()->ticket()->refs.panel->child(0)->child(6);
        auto text = [&](int i) { return fields->child(i)->getComponent<fb::Text>()->text; };
        EXPECT_EQ(text(0), c.make);
        EXPECT_EQ(text(1), content::phoneModels()[size_t(c.phone)].name);
        if (*c.jobText) {
            EXPECT_EQ(text(2), c.jobText);
        } else {
            EXPECT_EQ(text(2), gm()->phone->child(gm()->repairComponent)->name() + " Replacement");
        }
        const std::string customer = text(3);
        auto space = customer.find(' ');
        ASSERT_NE(space, std::string::npos);
        auto& first = fixbench::JobTicket::kFirstNames;
        auto& last = fixbench::JobTicket::kLastNames;
        EXPECT_NE(std::find(first.begin(), first.end(), customer.substr(0, space)), first.end());
        EXPECT_NE(std::find(last.begin(), last.end(), customer.substr(space + 1)), last.end());
        EXPECT_EQ(text(4), "3/7/2026");
        EXPECT_TRUE(gm()->ticketOpen);
    }
}

// The model field follows the phone on the bench; the saved name index stays what it always was.
TEST_F(Workshop, EveryPhonesTicketShowsItsOwnModelName) {
    const auto& models = content::phoneModels();
    ASSERT_EQ(models.size(), 15u);
    std::set<std::string> seen;
    for (int n = 0; n < int(models.size()); ++n) {
        SCOPED_TRACE("phone " + std::to_string(n));
        launchPastDisassembly(0, 4, fixbench::Job::Cleaning, n);
        ASSERT_TRUE(gm()->phone);
        ASSERT_EQ(gm()->phoneNumber, n);
        fb::SceneObject* fields = gm()->ticket()->refs.panel->child(0)->child(6);
        const std::string model = fields->child(1)->getComponent<fb::Text>()->text;
        EXPECT_EQ(model, models[size_t(n)].name);
        EXPECT_FALSE(model.empty());
        EXPECT_TRUE(seen.insert(model).second) << model << " names two phones";
        EXPECT_EQ(e().settings().getInt(fixbench::keys::kCurrentMobile, -1), 0);
    }
    EXPECT_EQ(seen.size(), models.size());
}

TEST_F(Workshop, CompletionTimelineCountersAndSavedLevel) {
    launchPastDisassembly(1);  // a cleaning level, started at once
    ASSERT_TRUE(gm()->phone);
    closeTicket();
    finishJob();
    deliver();
    fb::Ref<fb::SceneObject> phone = gm()->phone;
    const int screenW = e().screenWidth(), screenH = e().screenHeight();

    seconds(0.9f);
    EXPECT_TRUE(phone);  // the phone stays until the completion panel opens, 1 s after Deliver
    EXPECT_FALSE(gm()->completion()->refs.completePanel->activeInHierarchy());
    seconds(0.2f);
    EXPECT_FALSE(phone);
    EXPECT_TRUE(gm()->completion()->refs.completePanel->activeInHierarchy());
    EXPECT_EQ(RunState::jobCounter, 2);
    EXPECT_EQ(RunState::completedLevels(), 4);
    EXPECT_FALSE(RunState::noLevelCompletedYet);
    // Saved at once: the file on disk already has it.
    {
        std::ifstream in(dir / "settings.json");
        auto j = nlohmann::json::parse(in);
        EXPECT_EQ(j["CurrentLvlNo"], 4);
    }
    auto ev = events();
    ASSERT_FALSE(ev.empty());
    EXPECT_EQ(ev.back(), "Fixbench:Level Complete:3");

    // The captured picture: 80 % of the screen's width, 45 % of its height.
    ASSERT_TRUE(gm()->completion()->refs.picture->texture);
    EXPECT_EQ(gm()->completion()->refs.picture->texture->width, int(screenW * 0.8f));
    EXPECT_EQ(gm()->completion()->refs.picture->texture->height, int(screenH * 0.45f));

    // Stars pop in one after the other, 0.3 s apart (each over 0.3 s).
    fb::SceneObject* stars = gm()->completion()->refs.stars.get();
    ASSERT_GE(stars->childCount(), 3);
    seconds(0.25f);  // 1.35 s after Deliver
    EXPECT_NEAR(stars->child(0)->localScale().x, 1.0f, 1e-3f);
    EXPECT_LT(stars->child(2)->localScale().x, 0.5f);
    seconds(3.0f);  // 4.35 s: the praise is growing, the buttons have not come
    EXPECT_TRUE(gm()->completion()->refs.praise->object().activeInHierarchy());
    auto& praise = fixbench::LevelCompletion::kPraise;
    EXPECT_NE(std::find(praise.begin(), praise.end(), gm()->completion()->refs.praise->text), praise.end());
    EXPECT_LT(gm()->completion()->refs.buttons->child(0)->localScale().x, 0.1f);
    seconds(1.0f);  // 5.35 s: praise gone, buttons grown
    EXPECT_FALSE(gm()->completion()->refs.praise->object().activeInHierarchy());
    for (int i = 0; i < gm()->completion()->refs.buttons->childCount(); ++i)
        EXPECT_NEAR(gm()->completion()->refs.buttons->child(i)->localScale().x, 1.0f, 1e-3f);
}

// A count at the largest int stays there: wrapping to a negative count would play the guided levels
// for ever (and is undefined behaviour).
TEST_F(Workshop, TheSavedLevelCountStopsAtTheLargestIntInsteadOfWrapping) {
    launchPastDisassembly(1, INT_MAX);
    ASSERT_TRUE(gm()->phone);
    closeTicket();
    finishJob();
    deliver();
    seconds(1.2f);
    ASSERT_TRUE(gm()->completion()->refs.completePanel->activeInHierarchy());
    EXPECT_EQ(RunState::completedLevels(), INT_MAX);
    std::ifstream in(dir / "settings.json");
    EXPECT_EQ(nlohmann::json::parse(in)["CurrentLvlNo"], INT_MAX);
}

TEST_F(Workshop, TheRateUsPanelComesOnlyForARepeatedLevelAtSlotThree) {
    struct Case {
        bool noLevelCompletedYet;
        int jobCounter;
        bool rated;
        bool expectPanel;
    };
    const Case cases[] = {{false, 3, false, true},
                          {true, 3, false, false},  // the run's first completion
                          {false, 4, false, false},
                          {false, 3, true, false}};  // Rate was pressed earlier this run
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.noLevelCompletedYet << " " << c.jobCounter << " " << c.rated);
        launchPastDisassembly(1);
        closeTicket();
        RunState::noLevelCompletedYet = c.noLevelCompletedYet;
        RunState::jobCounter = c.jobCounter;
        RunState::rated = c.rated;
        finishJob();
        deliver();
        seconds(0.2f);
        EXPECT_EQ(gm()->completion()->refs.ratePanel->activeInHierarchy(), c.expectPanel);
        seconds(1.0f);
        EXPECT_EQ(gm()->completion()->refs.completePanel->activeInHierarchy(), !c.expectPanel);
        EXPECT_FALSE(RunState::noLevelCompletedYet);
        if (c.expectPanel) {
            // Closing the panel goes on with the completion as if it had not been shown.
            gm()->completion()->closeRatePanel();
            seconds(0.3f);
            EXPECT_TRUE(gm()->completion()->refs.completePanel->activeInHierarchy());
            EXPECT_FALSE(RunState::rated);
        }
    }
}

TEST_F(Workshop, RateOpensTheStorePageAndIsNotOfferedAgain) {
    launchPastDisassembly(1);
    closeTicket();
    RunState::noLevelCompletedYet = false;
    RunState::jobCounter = 3;
    finishJob();
    deliver();
    seconds(1.8f);
    ASSERT_TRUE(gm()->completion()->refs.ratePanel->activeInHierarchy());
    gm()->completion()->rate();
    EXPECT_TRUE(RunState::rated);
    auto* urls = e().services().localUrls();
    ASSERT_NE(urls, nullptr);
    ASSERT_FALSE(urls->opened().empty());
    EXPECT_NE(urls->opened().back().find("/store/apps/details?id=com.fixbench.game"), std::string::npos);
    seconds(0.3f);
    EXPECT_TRUE(gm()->completion()->refs.completePanel->activeInHierarchy());
}

TEST_F(Workshop, SwitchesMuteExactlyTheirSourcesAndSurviveARestart) {
    launchPastDisassembly(1);
    closeTicket();
    auto* music = fixbench::SoundPlayer::instance.get();
    ASSERT_NE(music, nullptr);
    tap(gm()->settings()->refs.button.get());  // the switches are on the drop-down panel
    seconds(0.6f);
    EXPECT_FALSE(gm()->settings()->collapsed);
    tap(gm()->settings()->refs.soundSwitch.get());
    EXPECT_EQ(e().settings().getInt("Sound", 1), 0);
    EXPECT_EQ(gm()->settings()->refs.soundSwitch->getComponent<fb::Image>()->sprite,
              gm()->settings()->refs.soundIcons[0]);
    // Effects the sound switch covers are muted; the emoji, passcode and disassembly sounds not.
    EXPECT_TRUE(music->source(fixbench::Sound::Click)->mute);
    EXPECT_TRUE(music->source(fixbench::Sound::Completion)->mute);
    EXPECT_TRUE(music->source(fixbench::Sound::ClothWipe)->mute);
    EXPECT_FALSE(music->source(fixbench::Sound::EmojiPop)->mute);
    EXPECT_FALSE(music->source(fixbench::Sound::KeyDial)->mute);
    EXPECT_FALSE(music->source(fixbench::Sound::ScrewPick)->mute);
    EXPECT_FALSE(music->source(fixbench::Sound::Music)->mute);

    tap(gm()->settings()->refs.musicSwitch.get());
    EXPECT_TRUE(music->source(fixbench::Sound::Music)->mute);
    EXPECT_EQ(gm()->settings()->refs.musicSwitch->getComponent<fb::Image>()->sprite,
              gm()->settings()->refs.musicIcons[0]);

    launchPastDisassembly(1);  // a new run of the app on the same data
    music = fixbench::SoundPlayer::instance.get();
    ASSERT_NE(music, nullptr);
    EXPECT_TRUE(music->source(fixbench::Sound::Click)->mute);
    EXPECT_TRUE(music->source(fixbench::Sound::Music)->mute);
    EXPECT_EQ(gm()->settings()->refs.soundSwitch->getComponent<fb::Image>()->sprite,
              gm()->settings()->refs.soundIcons[0]);
    closeTicket();
    tap(gm()->settings()->refs.button.get());
    seconds(0.6f);
    tap(gm()->settings()->refs.soundSwitch.get());
    EXPECT_FALSE(music->source(fixbench::Sound::Click)->mute);
    EXPECT_EQ(e().settings().getInt("Sound", 0), 1);
}

TEST_F(Workshop, TheSettingsPanelRollsDownAndUpAndItsLinksAndToastWork) {
    launchPastDisassembly(1);
    closeTicket();
    fb::SceneObject* panel = gm()->settings()->refs.panel.get();
    EXPECT_EQ(panel->localScale().y, 0.0f);
    EXPECT_TRUE(gm()->settings()->collapsed);
    tap(gm()->settings()->refs.button.get());
    seconds(0.3f);
    EXPECT_GT(panel->localScale().y, 0.0f);
    EXPECT_LT(panel->localScale().y, 1.0f);  // still rolling down: 0.5 s
    seconds(0.3f);
    EXPECT_EQ(panel->localScale().y, 1.0f);
    EXPECT_FALSE(gm()->settings()->collapsed);
    tap(gm()->settings()->refs.button.get());
    seconds(0.6f);
    EXPECT_EQ(panel->localScale().y, 0.0f);
    EXPECT_TRUE(gm()->settings()->collapsed);

    // The like-us link: no social app here, so the web page.
    gm()->settings()->likeUs();
    auto* urls = e().services().localUrls();
    ASSERT_FALSE(urls->opened().empty());
    EXPECT_EQ(urls->opened().back(),
              e().settings().getString("social.webPage", "https://www.facebook.com/fixbench"));

    // No rewarded ad at all: the toast says so for one second and nothing else happens.
    e().settings().setInt("ads.rewardedAvailable", 0);
    e().settings().setInt("ads.rewardedInterstitialAvailable", 0);
    gm()->watchAdToSkip();
    ASSERT_TRUE(gm()->settings()->refs.toast->activeInHierarchy());
    EXPECT_EQ(gm()->settings()->refs.toast->child(0)->getComponent<fb::Text>()->text, "Ad not Available !");
    seconds(1.1f);
    EXPECT_FALSE(gm()->settings()->refs.toast->activeInHierarchy());
    EXPECT_FALSE(waitForReload(3.0f));
}

TEST_F(Workshop, ThePracticeLockOpensFromTheDropDownKeepsPressesFromTheLevelAndSavesNothing) {
    launchPastDisassembly(1, 3, fixbench::Job::Repair, 1);  // phone 1 opens through its cover screws
    closeTicket();
    fixbench::SettingsMenu& menu = *gm()->settings();
    fixbench::PatternLock* lock = menu.refs.patternLock.get();
    ASSERT_NE(lock, nullptr);
    fb::SceneObject* overlay = menu.refs.patternLockOverlay.get();
    auto* screw = gm()->phone->child(fixbench::phone::kCoverScrews)
                      ->child(fixbench::phone::kFirstScrew)
                      ->getComponent<fixbench::Screw>();
    ASSERT_NE(screw, nullptr);
    ASSERT_TRUE(screw->isActiveAndEnabled()) << "the first cover screw waits for a swipe";
    const auto savedFile = [&] {
        std::ifstream in(dir / "settings.json", std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    e().settings().save();  // the file exists, so that any change to it shows
    const std::string before = savedFile();
    ASSERT_FALSE(before.empty());
    const int jobCounter = RunState::jobCounter;
    const uint64_t loads = e().sceneLoadCount();
    fb::Ref<fb::SceneObject> phone = gm()->phone;
    auto& script = e().input().script();
    const auto along = [&](std::vector<int> nodes) {
        std::vector<fb::Vec2> path;
        for (int i : nodes) path.push_back(lock->nodes[size_t(i)]->screenCentre());
        fbtest::tracePath(script, script.later(0.0), path, 6, true);
        while (!script.idle()) frames(1);
        frames(1);
    };
    const auto open = [&] {
        tap(menu.refs.button.get());
        seconds(0.6f);
        tap(menu.refs.patternLockSwitch.get());
    };

    open();
    ASSERT_TRUE(overlay->activeInHierarchy());
    seconds(0.6f);
    EXPECT_TRUE(menu.collapsed) << "the drop-down rolls up behind the lock";

    // The pattern drawn over the real grid.
    along({fixbench::PatternLock::kUnlockPattern.begin(), fixbench::PatternLock::kUnlockPattern.end()});
    EXPECT_EQ(lock->feedback->text, fixbench::kPatternCorrectText);

    // Nothing of the level below hears the pointer: a stroke along the top row is a rightward
    // swipe, which would turn the waiting screw out; the HUD's buttons are under the lock.
    along({0, 1, 2});
    EXPECT_EQ(lock->feedback->text, fixbench::kPatternIncorrectText);
    EXPECT_FALSE(screw->busy);
    tap(menu.refs.button.get());
    seconds(0.6f);
    EXPECT_TRUE(menu.collapsed);
    EXPECT_EQ(menu.refs.panel->localScale().y, 0.0f);
    tap(gm()->refs.homeButton.get());
    EXPECT_FALSE(waitForReload(1.0f));
    EXPECT_TRUE(overlay->activeInHierarchy());

    // Two taps wait for more; closed and opened again, the grid is fresh.
    tap(&lock->nodes[0]->object());
    tap(&lock->nodes[3]->object());
    EXPECT_EQ(lock->selected, (std::vector<int>{0, 3}));
    tap(fbtest::GameTest::button(overlay));
    EXPECT_FALSE(overlay->activeInHierarchy());
    EXPECT_FALSE(RunState::settingsPopupOpen);
    open();
    EXPECT_TRUE(lock->selected.empty());
    EXPECT_FALSE(lock->nodes[0]->selected());
    EXPECT_EQ(lock->feedback->text, "");
    tap(fbtest::GameTest::button(overlay));
    seconds(0.6f);  // the drop-down has rolled up behind the lock

    // Closed, the same swipe turns the screw; the level, its counters and the saved file are as
    // they were.
    EXPECT_EQ(e().sceneLoadCount(), loads);
    EXPECT_EQ(gm()->phone, phone);
    EXPECT_EQ(RunState::jobCounter, jobCounter);
    EXPECT_EQ(savedFile(), before);
    along({0, 1, 2});
    EXPECT_TRUE(screw->busy);
}

TEST_F(Workshop, TheSoundSwitchCoversExactlyFourteenSources) {
    seconds(0.2f);
    auto* m = fixbench::SoundPlayer::instance.get();
    ASSERT_NE(m, nullptr);
    m->muteEffects(true);
    std::vector<std::pair<int, fb::Ref<fb::AudioSource>*>> all;
    for (int i = 0; i < fixbench::kSoundCount; ++i) all.emplace_back(i, &m->source(fixbench::Sound(i)));
    int muted = 0;
    for (auto& [name, source] : all) {
        ASSERT_TRUE(*source) << name;
        if ((*source)->mute) ++muted;
    }
    EXPECT_EQ(muted, 14);
    EXPECT_FALSE(m->source(fixbench::Sound::Music)->mute);
    m->muteEffects(false);
    for (auto& [name, source] : all) EXPECT_FALSE((*source)->mute) << name;
}

TEST_F(Workshop, ToolSequenceOfACleaningJob) {
    launchPastDisassembly(1);
    closeTicket();
    fb::SceneObject* rack = gm()->tools()->refs.rack.get();
    fb::SceneObject* point = rack->child(rack->childCount() - 1);
    fb::SceneObject* first = rack->child(8);
    // Called in when the level was set up, before the ticket closed.
    ASSERT_EQ(gm()->tools()->calledTool.get(), first);
    const fb::Vec3 home = gm()->tools()->toolHome;
    seconds(1.6f);  // sideways, then forward and up: there 1.5 s after the call
    EXPECT_NEAR(first->position().x, point->position().x, 1e-4f);
    EXPECT_NEAR(first->position().y, point->position().y + 0.05f, 1e-4f);
    EXPECT_NEAR(first->position().z, point->position().z, 1e-4f);

    gm()->toolDone();
    EXPECT_TRUE(gm()->tools()->refs.emoji->isPlaying());
    seconds(0.85f);  // back in 0.8 s, and the next tool called
    EXPECT_NEAR(glm::length(first->position() - home), 0.0f, 1e-4f);
    EXPECT_EQ(gm()->tools()->turn, 9);
    seconds(1.6f);
    EXPECT_NEAR(rack->child(9)->position().z, point->position().z, 1e-4f);
    gm()->toolDone();
    seconds(2.5f);
    EXPECT_EQ(gm()->tools()->turn, 10);  // the last one comes too
    EXPECT_NEAR(rack->child(10)->position().z, point->position().z, 1e-4f);
}

TEST_F(Workshop, ALaserToolStopsFurtherAlongX) {
    launchPastDisassembly(1);
    closeTicket();
    fb::SceneObject* rack = gm()->tools()->refs.rack.get();
    fb::SceneObject* point = rack->child(rack->childCount() - 1);
    gm()->tools()->turn = 3;
    gm()->callTool(3);
    seconds(1.6f);
    ASSERT_TRUE(rack->child(3)->compareTag("LaserGun"));
    EXPECT_NEAR(rack->child(3)->position().x, point->position().x + 0.03f, 1e-4f);
}

TEST_F(Workshop, SkipNeedsTheRewardAndKeepsTheJobSlot) {
    launchPastDisassembly(1);
    closeTicket();
    seconds(6.0f);  // the skip button slides in after the ticket closes
    auto* ads = e().services().localAds();
    ASSERT_NE(ads, nullptr);
    // Refused: nothing happens.
    e().settings().setInt("ads.playerClosesEarly", 1);
    tap(&gm()->refs.skipTab->object());
    seconds(5.0f);
    if (ads->isShowing()) ads->dismiss();
    EXPECT_FALSE(waitForReload(3.0f));
    // Earned: the level is left for a new phone in the same job slot.
    e().settings().setInt("ads.playerClosesEarly", 0);
    tap(&gm()->refs.skipTab->object());
    ASSERT_TRUE(waitForReload(8.0f));
    EXPECT_EQ(RunState::jobCounter, 1);
    ASSERT_TRUE(gm()->phone);
    EXPECT_EQ(jobOf(*gm()), "cleaning");
}

TEST_F(Workshop, ARewardedAdClosedWithItsCloseMarkSkipsNothingAndOneWatchedToItsEndSkips) {
    struct Case {
        const char* name;
        int videoAvailable;
        fb::AdFormat format;
    };
    const Case cases[] = {{"rewarded video", 1, fb::AdFormat::RewardedVideo},
                          {"no video: rewarded interstitial", 0, fb::AdFormat::RewardedInterstitial}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        launchPastDisassembly(1);
        e().settings().setInt("ads.rewardedAvailable", c.videoAvailable);
        closeTicket();
        seconds(6.0f);  // the skip button slides in after the ticket closes
        auto* ads = e().services().localAds();
        ASSERT_NE(ads, nullptr);

        // Closed by the player at once: the ad was up, the level stays.
        tap(&gm()->refs.skipTab->object());
        ASSERT_TRUE(ads->isShowing());
        EXPECT_EQ(ads->overlay().fullScreen, std::optional<fb::AdFormat>(c.format));
        closeAd();
        EXPECT_FALSE(ads->isShowing()) << "the close mark closes it";
        EXPECT_FALSE(waitForReload(3.0f));

        // Left to run its time: the level is skipped.
        tap(&gm()->refs.skipTab->object());
        ASSERT_TRUE(ads->isShowing());
        ASSERT_TRUE(waitForReload(8.0f));
        EXPECT_EQ(RunState::jobCounter, 1);
    }
}

TEST_F(Workshop, TheQueueIsRefilledWhenARepairOnPhoneZeroEmptiesIt) {
    launchPastDisassembly();
    // Only phone 0 is left in the run's queue: the repair drawn for it is thrown away, and the
    // second choice must still find a phone.
    WorkshopController::phoneQueue.clear();
    WorkshopController::phoneQueue.push_back(gm()->refs.phoneTemplates[0]);
    RunState::jobCounter = 2;
    size_t startsBefore = events().size();
    pressPlay();
    frames(2);
    ASSERT_TRUE(gm()->phone);
    EXPECT_NE(gm()->phoneNumber, 0);
    EXPECT_NE(gm()->repairComponent, 0);
    // The start event and the ticket came again for the replacement phone.
    EXPECT_EQ(events().size() - startsBefore, 2u);
    EXPECT_TRUE(gm()->ticket()->refs.panel->activeInHierarchy());
}

}  // namespace

namespace {

// At the end of a job the Skip tab leaves at once, before the "Job Done!" ribbon comes over it.
TEST_F(Workshop, TheSkipTabLeavesBeforeTheJobDoneRibbon) {
    launchPastDisassembly(1);
    closeTicket();
    seconds(5.5f);  // the tab has slid in
    fb::RectTransform* skip = gm()->refs.skipTab.get();
    ASSERT_NE(skip, nullptr);
    EXPECT_EQ(skip->anchoredPosition.x, 0.0f);
    gm()->cosmeticJobFinished();
    seconds(0.4f);
    EXPECT_LE(skip->anchoredPosition.x, -349.0f);
}

}  // namespace
