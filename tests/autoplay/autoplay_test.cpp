// The built-in player plays through the pointer path only: a repair on every phone, the passcode
// level (also after a wrong code), a whole job cycle, and a fresh install's road from the title
// through the guided levels to the workshop.

#include <ostream>
#include <string>

#include "autoplay/auto_player.h"
#include "lockscreen/passcode_keyboard.h"
#include "support/autoplay_fixture.h"
#include "support/log_watch.h"

namespace {

using fixbench::AutoPlayer;
using fixbench::RunState;
using fixbench::WorkshopController;
using Autoplay = fbtest::AutoplayTest;

TEST_F(Autoplay, FinishesARepairOnEveryPhone) {
    // Phones 1 to 4 have bottom cover screws, the others none; some parts have screws and some
    // not: every combination is met on the way. Phone 0's repair is chosen again on another phone.
    for (int phone = 0; phone <= 14; ++phone) {
        SCOPED_TRACE(testing::Message() << "phone " << phone);
        records.clear();
        fb::Ref<AutoPlayer> player;
        launch(0, [&](fb::Engine& en) {
            en.settings().setInt("CurrentLvlNo", 3);
            WorkshopController::requestedJob = fixbench::Job::Repair;
            WorkshopController::requestedPhone = phone;
            player = startPlayer(en, 1);
        });
        ASSERT_TRUE(playUntilFinished(player, 120.0f));
        ASSERT_EQ(records.size(), 1u);
        EXPECT_EQ(records[0].job, "repair");
        if (phone != 0) {
            EXPECT_EQ(records[0].phone, phone);
        }
        EXPECT_TRUE(gm()->completion()->refs.completePanel->activeInHierarchy());
        EXPECT_FALSE(player->gaveUp());
        auto ev = events();
        ASSERT_GE(ev.size(), 2u);
        EXPECT_EQ(ev.front(), "Fixbench:Level_Start:3");
        EXPECT_EQ(ev.back(), "Fixbench:Level Complete:3");
        EXPECT_EQ(RunState::completedLevels(), 4);
    }
}

TEST_F(Autoplay, UnlocksThePasscodePhoneByReadingTheCodeAndTypingIt) {
    struct Case {
        uint64_t seed;
        bool mistype;
    };
    const Case cases[] = {{1, false}, {2, false}, {3, true}, {4, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "seed " << c.seed << (c.mistype ? ", one wrong code first" : ""));
        seed = c.seed;
        records.clear();
        std::filesystem::remove(dir / "analytics.jsonl");
        fb::Ref<AutoPlayer> player;
        launch(0, [&](fb::Engine& en) {
            en.settings().setInt("CurrentLvlNo", 3);
            WorkshopController::requestedJob = fixbench::Job::Passcode;
            player = startPlayer(en, 1);
            player->mistypePasscodeOnce = c.mistype;
        });
        const uint64_t loads = e().sceneLoadCount();
        ASSERT_TRUE(playUntilFinished(player, 60.0f));
        ASSERT_EQ(records.size(), 1u);
        EXPECT_EQ(records[0].job, "passcode");
        EXPECT_FALSE(player->gaveUp());
        // A wrong code restarts the level once, and the restart starts it again.
        EXPECT_EQ(e().sceneLoadCount() - loads, c.mistype ? 1u : 0u);
        EXPECT_EQ(events().size(), c.mistype ? 2u : 1u);
        EXPECT_EQ(RunState::completedLevels(), 3) << "the passcode level is not counted";
    }
}

TEST_F(Autoplay, PlaysAWholeJobCycle) {
    fb::Ref<AutoPlayer> player;
    launch(0, [&](fb::Engine& en) {
        en.settings().setInt("CurrentLvlNo", 3);
        player = startPlayer(en, 10);
    });
    ASSERT_TRUE(playUntilFinished(player, 900.0f));
    EXPECT_FALSE(player->gaveUp());
    std::vector<std::string> jobs;
    for (const auto& r : records) jobs.push_back(r.job);
    EXPECT_EQ(jobs, (std::vector<std::string>{"spray", "cleaning", "repair", "passcode", "spray", "protector",
                                              "cleaning", "spray", "protector", "repair"}));
    EXPECT_EQ(RunState::completedLevels(), 12) << "every level but the passcode one counts";
}

// On the phone-sized screen and in a window of half its size: what snaps by screen distance (a bowl
// screw over the third level's speaker screw, next to the shield's) must snap alike in both.
struct Screen {
    int width, height;
    friend void PrintTo(const Screen& s, std::ostream* out) { *out << s.width << " x " << s.height; }
};
class AutoplayOnScreen : public Autoplay, public ::testing::WithParamInterface<Screen> {
  protected:
    void SetUp() override {
        screenWidth = GetParam().width;
        screenHeight = GetParam().height;
        Autoplay::SetUp();
    }
};
INSTANTIATE_TEST_SUITE_P(Screens, AutoplayOnScreen,
                         ::testing::Values(Screen{fb::kReferenceWidth, fb::kReferenceHeight},
                                           Screen{540, 960}),
                         [](const auto& info) {
                             return std::to_string(info.param.width) + "x" +
                                    std::to_string(info.param.height);
                         });

TEST_P(AutoplayOnScreen, AFreshInstallGoesFromTheTitleThroughTheGuidedLevelsToTheWorkshop) {
    fb::Ref<AutoPlayer> player;
    launch(0, [&](fb::Engine& en) { player = startPlayer(en, 3); });
    ASSERT_TRUE(playUntilFinished(player, 150.0f));
    ASSERT_EQ(records.size(), 3u);
    for (auto& r : records) EXPECT_EQ(r.scene, "disassembly");
    EXPECT_EQ(RunState::completedLevels(), 3);
    EXPECT_FALSE(player->gaveUp());
    const std::vector<std::string> guided = {"Fixbench:Level_Start:0", "Fixbench:Level Complete:0",
                                             "Fixbench:Level_Start:1", "Fixbench:Level Complete:1",
                                             "Fixbench:Level_Start:2", "Fixbench:Level Complete:2"};
    EXPECT_EQ(events(), guided);
    // An interstitial between the first and second and the second and third, none before the
    // workshop.
    int interstitials = 0;
    for (const std::string& line : e().services().localAds()->journal().lines())
        interstitials += line.find("showInterstitial") != std::string::npos;
    EXPECT_EQ(interstitials, 2);
    // After the third guided level the main scene is back, and the next Play starts a workshop job.
    seconds(2.0f);
    ASSERT_NE(gm(), nullptr);
    EXPECT_EQ(e().activeScene().index(), 0);
}

}  // namespace

namespace {

TEST_F(Autoplay, GivesUpOnALevelItHasNoStepForAndSaysWhichOne) {
    fb::Ref<AutoPlayer> player;
    std::vector<std::string> reasons;
    launch(0, [&](fb::Engine& en) {
        en.settings().setInt("CurrentLvlNo", 3);
        WorkshopController::requestedJob = fixbench::Job::Passcode;
        player = startPlayer(en, 2);
        player->onGiveUp = [&](const std::string& why) { reasons.push_back(why); };
    });
    // A passcode level whose keyboard has gone: the code can be read but never typed.
    frames(1);
    auto* keyboard = e().findObjectOfType<fixbench::PasscodeKeyboard>(true);
    ASSERT_NE(keyboard, nullptr);
    e().destroy(&keyboard->object());
    fbtest::ExpectLog expected("giving up");
    seconds(29.0f);
    EXPECT_FALSE(player->finished()) << "it keeps trying for 30 s";
    seconds(2.0f);
    EXPECT_TRUE(player->gaveUp());
    EXPECT_TRUE(player->finished());
    ASSERT_EQ(reasons.size(), 1u);
    EXPECT_NE(reasons[0].find("level 1 (workshop, job passcode"), std::string::npos) << reasons[0];
    EXPECT_EQ(expected.count(), 1);
    seconds(40.0f);
    EXPECT_EQ(reasons.size(), 1u) << "one line, once";
}

TEST_F(Autoplay, GivesUpOnALevelThatTakesTooLongEvenWhileItKeepsActing) {
    // Steps that change nothing would otherwise go on for ever; a short limit stands in for them.
    fb::Ref<AutoPlayer> player;
    std::vector<std::string> reasons;
    launch(0, [&](fb::Engine& en) {
        en.settings().setInt("CurrentLvlNo", 1);
        en.settings().setInt("level", 1);
        player = startPlayer(en, 1);
        player->levelTimeLimit = 6.0f;
        player->onGiveUp = [&](const std::string& why) { reasons.push_back(why); };
    });
    fbtest::ExpectLog expected("not done after");
    seconds(10.0f);
    EXPECT_TRUE(player->gaveUp());
    ASSERT_EQ(reasons.size(), 1u);
    EXPECT_NE(reasons[0].find("level 1 (disassembly, guided level 2) not done after"), std::string::npos)
        << reasons[0];
}

}  // namespace
