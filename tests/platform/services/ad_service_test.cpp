// The local ad service: callbacks only on the main thread in a later frame, availability and
// pacing from settings, the app-state notification from any thread, and the request journal.

#include "platform/services/ad_service.h"

#include <atomic>
#include <optional>

#include "services_fixture.h"

namespace {

using fb::AdFormat;
using fb::AppState;

// Where and when a callback ran.
struct Delivery {
    bool earned = false;
    uint64_t frame = 0;
    int phase = 0;
    bool mainThread = false;
};

class LocalAds : public fbtest::ServicesTest {
  protected:
    void SetUp() override {
        ServicesTest::SetUp();
        boot(false);
        settings().setInt("ads.showMilliseconds", 500);
    }
    fb::AdService& ads() { return svc().ads(); }
    fb::LocalAdService& local() { return *svc().localAds(); }
    void ready() {
        ads().initialise({});
        frames(1);
        ASSERT_TRUE(local().initialised());
    }
    // A rewarded-style callback that records its delivery in `out`.
    std::function<void(bool)> recorder(std::vector<Delivery>& out) {
        return [this, &out](bool earned) {
            out.push_back({earned, frame(), e().framePhase(), std::this_thread::get_id() == mainThread});
        };
    }
    std::vector<std::string> journal() const { return engine->services().localAds()->journal().lines(); }
    std::string lastLine() const {
        auto l = journal();
        return l.empty() ? std::string() : l.back();
    }
};

TEST_F(LocalAds, InitialiseCompletesOnceOnTheMainThreadInTheNextFrame) {
    int calls = 0;
    uint64_t calledIn = 0;
    frames(2);
    const uint64_t askedIn = frame();
    ads().initialise([&] {
        ++calls;
        calledIn = frame();
        EXPECT_EQ(std::this_thread::get_id(), mainThread);
    });
    EXPECT_EQ(calls, 0);
    EXPECT_FALSE(local().initialised());
    frames(3);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(calledIn, askedIn + 1);
    EXPECT_TRUE(local().initialised());
}

struct ShowCase {
    const char* name;
    AdFormat format;
    const char* availableKey;  // null for formats without an availability query
};

const std::vector<ShowCase> kFullScreen = {
    {"interstitial", AdFormat::Interstitial, "ads.interstitialAvailable"},
    {"app-open", AdFormat::AppOpen, "ads.appOpenAvailable"},
    {"rewarded video", AdFormat::RewardedVideo, "ads.rewardedAvailable"},
    {"rewarded interstitial", AdFormat::RewardedInterstitial, "ads.rewardedInterstitialAvailable"},
};

void show(fb::AdService& ads, AdFormat f, std::function<void(bool)> cb) {
    switch (f) {
        case AdFormat::Interstitial:
            ads.showInterstitial();
            break;
        case AdFormat::AppOpen:
            ads.showAppOpenAd();
            break;
        case AdFormat::RewardedVideo:
            ads.showRewardedVideo(std::move(cb));
            break;
        case AdFormat::RewardedInterstitial:
            ads.showRewardedInterstitial(std::move(cb));
            break;
        case AdFormat::Banner:
            break;
    }
}

std::optional<bool> availableNow(fb::AdService& ads, AdFormat f) {
    if (f == AdFormat::RewardedVideo) return ads.rewardedVideoAvailable();
    if (f == AdFormat::RewardedInterstitial) return ads.rewardedInterstitialAvailable();
    return std::nullopt;
}

TEST_F(LocalAds, NothingShowsBeforeInitialiseAndRewardedCallersStillHearBackLater) {
    for (const auto& c : kFullScreen) {
        SCOPED_TRACE(c.name);
        if (auto a = availableNow(ads(), c.format)) {
            EXPECT_FALSE(*a);
        }
        std::vector<Delivery> got;
        const uint64_t askedIn = frame();
        show(ads(), c.format, recorder(got));
        EXPECT_FALSE(ads().isShowing());
        EXPECT_TRUE(got.empty()) << "delivered inside the call";
        EXPECT_NE(lastLine().find("\"shown\":false,\"reason\":\"not initialised\""), std::string::npos)
            << lastLine();
        frames(1);
        if (c.format == AdFormat::RewardedVideo || c.format == AdFormat::RewardedInterstitial) {
            ASSERT_EQ(got.size(), 1u);
            EXPECT_FALSE(got[0].earned);
            EXPECT_EQ(got[0].frame, askedIn + 1);
            EXPECT_TRUE(got[0].mainThread);
        }
    }
}

TEST_F(LocalAds, ASettingOfZeroMakesAFormatUnavailable) {
    ready();
    for (const auto& c : kFullScreen) {
        SCOPED_TRACE(c.name);
        settings().setInt(c.availableKey, 0);
        if (auto a = availableNow(ads(), c.format)) {
            EXPECT_FALSE(*a);
        }
        std::vector<Delivery> got;
        show(ads(), c.format, recorder(got));
        EXPECT_FALSE(ads().isShowing());
        EXPECT_NE(lastLine().find(c.availableKey), std::string::npos) << lastLine();
        frames(1);
        if (c.format == AdFormat::RewardedVideo || c.format == AdFormat::RewardedInterstitial) {
            ASSERT_EQ(got.size(), 1u);
            EXPECT_FALSE(got[0].earned);
        }
        settings().setInt(c.availableKey, 1);
        if (auto a = availableNow(ads(), c.format)) {
            EXPECT_TRUE(*a);
        }
    }
}

struct CloseCase {
    const char* name;
    int closesEarly;
    bool dismiss;
    bool earned;
};

TEST_F(LocalAds, ARewardedAdReportsOnceAfterItClosesAndEarnsOnlyWhenWatched) {
    const std::vector<CloseCase> cases = {
        {"watched to the end", 0, false, true},
        {"player closes early (setting)", 1, false, false},
        {"player dismisses it", 0, true, false},
    };
    ready();
    for (AdFormat format : {AdFormat::RewardedVideo, AdFormat::RewardedInterstitial}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(fb::LocalAdService::formatName(format)) + ": " + c.name);
            settings().setInt("ads.playerClosesEarly", c.closesEarly);
            std::vector<Delivery> got;
            const uint64_t askedIn = frame();
            show(ads(), format, recorder(got));
            EXPECT_TRUE(ads().isShowing());
            EXPECT_EQ(availableNow(ads(), format), std::optional<bool>(false))
                << "one full-screen ad at a time";
            frames(10);
            EXPECT_TRUE(got.empty()) << "closed before its time";
            if (c.dismiss) local().dismiss();
            EXPECT_TRUE(got.empty()) << "delivered inside dismiss()";
            seconds(0.6f);
            ASSERT_EQ(got.size(), 1u);
            EXPECT_EQ(got[0].earned, c.earned);
            EXPECT_TRUE(got[0].mainThread);
            EXPECT_GT(got[0].frame, askedIn);
            EXPECT_FALSE(ads().isShowing());
            seconds(1);
            EXPECT_EQ(got.size(), 1u) << "reported twice";
        }
    }
}

TEST_F(LocalAds, InterstitialsArePacedByRealTimeFromSettings) {
    ready();
    e().time().timeScale = 0;  // pacing runs on real time even while the game is paused
    ads().showInterstitial();
    EXPECT_TRUE(ads().isShowing());
    seconds(1);
    EXPECT_FALSE(ads().isShowing());
    ads().showInterstitial();
    EXPECT_FALSE(ads().isShowing());
    EXPECT_NE(lastLine().find("paced"), std::string::npos) << lastLine();
    seconds(29.5f);
    ads().showInterstitial();
    EXPECT_TRUE(ads().isShowing());
    seconds(1);

    settings().setInt("ads.interstitialMinSeconds", 0);
    ads().showInterstitial();
    EXPECT_TRUE(ads().isShowing());
}

TEST_F(LocalAds, AppStateFromAnotherThreadReachesTheHandlerOnTheMainThreadNextFrame) {
    ready();
    struct Seen {
        AppState state;
        uint64_t frame;
        int phase;
        bool mainThread;
    };
    std::vector<Seen> seen;
    ads().subscribeAppState([&](AppState s) {
        seen.push_back({s, frame(), e().framePhase(), std::this_thread::get_id() == mainThread});
    });
    const uint64_t before = frame();
    const size_t linesBefore = journal().size();
    std::thread other([this] {
        ads().notifyAppState(AppState::Background);
        ads().notifyAppState(AppState::Foreground);
    });
    other.join();
    EXPECT_TRUE(seen.empty());
    frames(1);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].state, AppState::Background);
    EXPECT_EQ(seen[1].state, AppState::Foreground);
    for (const auto& s : seen) {
        EXPECT_TRUE(s.mainThread);
        EXPECT_EQ(s.frame, before + 1);
        EXPECT_EQ(s.phase, 1);
    }
    // Coming back asks for nothing by itself: the game decides what to show.
    frames(2);
    EXPECT_FALSE(ads().isShowing());
    EXPECT_EQ(journal().size(), linesBefore);
}

struct Holder : fb::Component {};

TEST_F(LocalAds, AHandlerOwnedByADestroyedComponentIsDroppedAndUnsubscribeWorks) {
    auto& owner = e().createObject("Ads");
    auto& holder = owner.addComponent<Holder>();
    int owned = 0, plain = 0;
    ads().subscribeAppState(fb::Ref<fb::Object>(&holder), [&](AppState) { ++owned; });
    auto id = ads().subscribeAppState([&](AppState) { ++plain; });
    ads().notifyAppState(AppState::Foreground);
    frames(1);
    EXPECT_EQ(owned, 1);
    EXPECT_EQ(plain, 1);

    fb::destroy(&owner);
    ads().unsubscribeAppState(id);
    frames(1);
    ads().notifyAppState(AppState::Foreground);
    frames(1);
    EXPECT_EQ(owned, 1);
    EXPECT_EQ(plain, 1);
}

TEST_F(LocalAds, ActionsQueuedFromAnyThreadRunOnTheMainThreadNextFrame) {
    std::atomic<int> ran{0};
    bool onMain = false;
    std::thread other([&] {
        ads().runOnMainThread([&] {
            onMain = std::this_thread::get_id() == mainThread;
            ++ran;
        });
    });
    other.join();
    EXPECT_EQ(ran.load(), 0);
    frames(1);
    EXPECT_EQ(ran.load(), 1);
    EXPECT_TRUE(onMain);
}

TEST_F(LocalAds, EveryRequestIsOneJournalLine) {
    boot(true);
    settings().setInt("ads.showMilliseconds", 500);
    fixClock();
    ads().initialise({});
    frames(1);
    ads().showBanner(fb::BannerPosition::Bottom, fb::BannerType::Adaptive);
    ads().rewardedVideoAvailable();
    ads().showInterstitial();
    ads().showRewardedVideo([](bool) {});
    const std::string t = std::string(",\"time\":\"") + kStamp + "\"}";
    const std::string expected =
        "{\"operation\":\"initialise\"" + t + "\n" + "{\"operation\":\"showBanner\",\"shown\":true" + t +
        "\n" + "{\"operation\":\"rewardedVideoAvailable\",\"available\":true" + t + "\n" +
        "{\"operation\":\"showInterstitial\",\"shown\":true" + t + "\n" +
        "{\"operation\":\"showRewardedVideo\",\"shown\":false,\"reason\":\"another ad is "
        "showing (interstitial)\"" +
        t + "\n";
    EXPECT_EQ(readAll(dir / "ads.jsonl"), expected);
}

TEST_F(LocalAds, TheOverlayHookSeesEachPlaceholderOpenAndClose) {
    std::vector<fb::LocalAdService::Overlay> seen;
    local().onOverlayChanged = [&](const fb::LocalAdService::Overlay& o) { seen.push_back(o); };
    ready();
    ads().showBanner(fb::BannerPosition::Bottom, fb::BannerType::Adaptive);
    ads().showRewardedVideo([](bool) {});
    seconds(1);
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_TRUE(seen[0].banner);
    EXPECT_FALSE(seen[0].fullScreen);
    EXPECT_NE(seen[0].bannerLabel.find("PLACEHOLDER"), std::string::npos);
    ASSERT_TRUE(seen[1].fullScreen);
    EXPECT_EQ(*seen[1].fullScreen, AdFormat::RewardedVideo);
    EXPECT_NE(seen[1].fullScreenLabel.find("PLACEHOLDER AD: rewarded video"), std::string::npos);
    EXPECT_NEAR(seen[1].secondsLeft, 0.5, 1e-6);
    EXPECT_FALSE(seen[2].fullScreen);
    EXPECT_TRUE(seen[2].banner);
}

TEST_F(LocalAds, ReplacingTheServiceWithWorkQueuedDropsThatWorkSafely) {
    int ready = 0;
    ads().initialise([&] { ++ready; });
    ads().notifyAppState(AppState::Foreground);
    svc().setAds(nullptr);  // a fresh local service; the old one had work queued
    frames(2);
    EXPECT_EQ(ready, 0);
    EXPECT_FALSE(local().initialised());
}

}  // namespace
