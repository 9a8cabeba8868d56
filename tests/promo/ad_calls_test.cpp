// The game's calls to the ad and analytics services over whole runs of the built-in player, read
// back from the two journals in the data folder. What the game asked for, in order across both
// services, is checked against the call sites' rules; what the stand-in then showed is checked
// apart, against its pacing.

#include <algorithm>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/services/date_time.h"
#include "support/autoplay_fixture.h"

namespace {

using fixbench::LevelRecord;
using fixbench::RunState;

// Moves on one second at every reading. Every journal line takes one reading, so the lines' times
// order the lines of both journals.
class TickingClock : public fb::Clock {
  public:
    fb::LocalDateTime now() override {
        const int s = kStart + readings_++;
        return {2026, 3, 7, s / 3600, s / 60 % 60, s % 60};
    }

  private:
    static constexpr int kStart = 9 * 3600;
    int readings_ = 0;
};

// One line of either journal: an ad operation with its outcome, or a design event.
struct Call {
    std::string time;
    std::string what;  // the ad operation or the event text
    bool ad = false;
    bool shown = false;
    std::string reason;
};

// What the player did, as the call sites see it.
struct Level {
    enum class Kind { Guided, Workshop, Passcode } kind;
    int restarts = 0;  // a wrong passcode restarts the level
};

class AdCalls : public fbtest::AutoplayTest {
  protected:
    // A launch with the ticking clock, a record of when each interstitial opened (real seconds),
    // and the player.
    fb::Ref<fixbench::AutoPlayer> launchPlayer(int levels, std::function<void(fb::Engine&)> before = {}) {
        // The fixture's own launch has journalled already: this launch starts the journals anew.
        engine.reset();
        for (const char* file : {fb::LocalAdService::kFileName, fb::LocalAnalytics::kFileName})
            std::filesystem::remove(dir / file);
        fb::Ref<fixbench::AutoPlayer> player;
        launch(0, [&](fb::Engine& en) {
            en.services().setClock(std::make_unique<TickingClock>());
            en.services().localAds()->onOverlayChanged = [this, &en](const fb::LocalAdService::Overlay& o) {
                const bool opened = o.fullScreen && *o.fullScreen == fb::AdFormat::Interstitial;
                if (opened && !interstitialUp) interstitialsOpened.push_back(en.time().unscaledTime);
                interstitialUp = opened;
            };
            if (before) before(en);
            player = startPlayer(en, levels);
        });
        return player;
    }

    // Both journals from the data folder, merged in the order their lines were written.
    std::vector<Call> journals() {
        std::vector<Call> calls;
        auto read = [&](const char* file, bool ad) {
            std::ifstream in(dir / file);
            EXPECT_TRUE(in) << file;
            for (std::string line; std::getline(in, line);) {
                const auto j = nlohmann::json::parse(line);
                Call c;
                c.time = j.at("time").get<std::string>();
                c.what = j.at(ad ? "operation" : "event").get<std::string>();
                c.ad = ad;
                c.shown = j.value("shown", false);
                c.reason = j.value("reason", std::string());
                EXPECT_FALSE(j.contains("beforeInitialise")) << line;
                calls.push_back(c);
            }
        };
        read(fb::LocalAdService::kFileName, true);
        read(fb::LocalAnalytics::kFileName, false);
        std::stable_sort(calls.begin(), calls.end(),
                         [](const Call& a, const Call& b) { return a.time < b.time; });
        for (size_t i = 1; i < calls.size(); ++i)
            EXPECT_NE(calls[i - 1].time, calls[i].time) << "order unknown";
        return calls;
    }

    // What the game's call sites ask for over `levels`, from a saved level number of `first`:
    // initialise and the banner first; a start event at each start with the saved number then; a
    // completion event with the number before its increase; an interstitial at each Next, restart
    // and guided Next that stays in the guided levels. The last workshop level ends at its panel.
    static std::vector<std::string> expectedCalls(const std::vector<Level>& levels, int first) {
        std::vector<std::string> out = {"initialise", "showBanner"};
        int n = first;
        auto start = [&] { out.push_back("Fixbench:Level_Start:" + std::to_string(n)); };
        auto complete = [&] { out.push_back("Fixbench:Level Complete:" + std::to_string(n++)); };
        for (size_t i = 0; i < levels.size(); ++i) {
            const Level& l = levels[i];
            const bool last = i + 1 == levels.size();
            start();
            for (int r = 0; r < l.restarts; ++r) {
                out.push_back("showInterstitial");
                start();
            }
            if (l.kind == Level::Kind::Guided) {
                complete();
                if (n < 3) out.push_back("showInterstitial");
                continue;
            }
            if (l.kind == Level::Kind::Workshop) complete();  // the passcode level is not counted
            if (!last) out.push_back("showInterstitial");
        }
        return out;
    }

    static std::vector<std::string> operations(const std::vector<Call>& calls) {
        std::vector<std::string> out;
        for (const Call& c : calls) out.push_back(c.what);
        return out;
    }

    // What was shown, request by request, against the default pacing: one in two requests
    // counted from the launch, 90 s between shown ones, full fill.
    void expectDefaultPacing(const std::vector<Call>& calls) {
        int sinceShown = 0;
        size_t opened = 0;
        for (const Call& c : calls) {
            if (c.what != "showInterstitial") continue;
            ++sinceShown;
            SCOPED_TRACE(testing::Message() << "interstitial request at " << c.time);
            if (sinceShown < 2) {
                EXPECT_FALSE(c.shown);
                EXPECT_EQ(c.reason.rfind(fb::LocalAdService::kRefusedPacedByRequests, 0), 0u) << c.reason;
                continue;
            }
            if (c.shown) {
                sinceShown = 0;
                ++opened;
                continue;
            }
            // Refused with the requests counted: only the time since the last one can refuse it.
            EXPECT_EQ(c.reason.rfind(fb::LocalAdService::kRefusedPacedByTime, 0), 0u) << c.reason;
            ASSERT_GE(opened, 1u) << "paced by time with no interstitial before it";
            const double since = std::stod(c.reason.substr(c.reason.find(':') + 1));
            EXPECT_LT(since, 90.0) << c.reason;
        }
        EXPECT_EQ(opened, interstitialsOpened.size()) << "the journal and the screen disagree";
        for (size_t i = 1; i < interstitialsOpened.size(); ++i)
            EXPECT_GE(interstitialsOpened[i] - interstitialsOpened[i - 1], 90.0 - 1e-6);
    }

    static std::vector<Level> levelsOf(const std::vector<LevelRecord>& records) {
        std::vector<Level> out;
        for (const LevelRecord& r : records)
            out.push_back({r.scene == "disassembly" ? Level::Kind::Guided
                           : r.job == "passcode"    ? Level::Kind::Passcode
                                                    : Level::Kind::Workshop});
        return out;
    }

    std::vector<double> interstitialsOpened;
    bool interstitialUp = false;
};

TEST_F(AdCalls, AFreshInstallThroughTheGuidedLevelsIntoTheWorkshop) {
    fb::Ref<fixbench::AutoPlayer> player = launchPlayer(4);
    ASSERT_TRUE(playUntilFinished(player, 240.0f));
    ASSERT_FALSE(player->gaveUp());
    ASSERT_EQ(records.size(), 4u);
    EXPECT_EQ(records[3].scene, "workshop");
    const std::vector<Call> calls = journals();

    // Requests: none as the third guided level hands over to the workshop.
    EXPECT_EQ(operations(calls), expectedCalls(levelsOf(records), 0));

    // Shown: the first request of the launch is paced; the second, after the second guided level,
    // is the first interstitial the player sees.
    std::vector<bool> shown;
    for (const Call& c : calls)
        if (c.what == "showInterstitial") shown.push_back(c.shown);
    EXPECT_EQ(shown, (std::vector<bool>{false, true}));
    expectDefaultPacing(calls);
    EXPECT_EQ(RunState::completedLevels(), 4);
}

TEST_F(AdCalls, AWholeJobCycleWithAWrongPasscodeFirst) {
    fb::Ref<fixbench::AutoPlayer> player =
        launchPlayer(10, [](fb::Engine& en) { en.settings().setInt("CurrentLvlNo", 3); });
    player->mistypePasscodeOnce = true;
    ASSERT_TRUE(playUntilFinished(player, 900.0f));
    ASSERT_FALSE(player->gaveUp());
    ASSERT_EQ(records.size(), 10u);
    std::vector<Level> levels = levelsOf(records);
    for (Level& l : levels)
        if (l.kind == Level::Kind::Passcode) l.restarts = 1;
    ASSERT_EQ(std::count_if(levels.begin(), levels.end(),
                            [](const Level& l) { return l.kind == Level::Kind::Passcode; }),
              1);
    const std::vector<Call> calls = journals();

    // Requests: nine Next presses and the restart.
    const std::vector<std::string> expected = expectedCalls(levels, 3);
    EXPECT_EQ(operations(calls), expected);
    EXPECT_EQ(std::count(expected.begin(), expected.end(), "showInterstitial"), 10);

    // Shown: paced, and not refused all the time.
    expectDefaultPacing(calls);
    EXPECT_GE(interstitialsOpened.size(), 2u);
    EXPECT_EQ(RunState::completedLevels(), 12);
}

}  // namespace
