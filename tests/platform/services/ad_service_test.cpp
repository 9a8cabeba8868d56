// The local ad service: callbacks only on the main thread in a later frame, availability and
// pacing from settings, the app-state notification from any thread, and the request journal.

#include "platform/services/ad_service.h"

#include <algorithm>
#include <atomic>
#include <optional>

#include "platform/core/random.h"
#include "platform/input/input.h"
#include "platform/physics/scene_helpers.h"
#include "platform/ui/ui.h"
#include "services_fixture.h"

namespace {

using fb::AdFormat;
using fb::AppState;

// Where and when a callback ran.
struct Delivery {
    // Set from the callback's argument: true when the reward was earned, false when the ad was
    // refused or cut short.
    bool earned = false;
    // Compared with the frame of the request: a refusal has to arrive exactly one frame later, and
    // the report of a shown ad in some later frame.
    uint64_t frame = 0;
    int phase = 0;
    bool mainThread = false;
};

// Fixture for the tests below. It starts an engine, turns pacing off and keeps ads short. The
// accessors look the service up on each call, so they stay right after a test boots again or
// replaces the service; a reference kept across either would not.
class LocalAds : public fbtest::ServicesTest {
  protected:
    // The order matters: the settings belong to the engine that boot() starts, so they are written
    // after it. A test that boots again has to write them again, and several below do.
    void SetUp() override {
        ServicesTest::SetUp();
        boot(false);
        // Half a second is long enough for ten frames to pass with the ad still up, and short
        // enough for a wait of 0.6 s or 1 s to outlast it.
        settings().setInt("ads.showMilliseconds", 500);
        unpaced();
    }
    // Every show request that can show does: these tests are about what an ad does once it is up.
    // The pacing tests set what they check.
    void unpaced() {
        // One ad per request means the first request already qualifies. With the default of one in
        // two, the first interstitial of a launch would be refused and most tests here would fail
        // for the wrong reason.
        settings().setInt("ads.interstitialEveryRequests", 1);
        settings().setInt("ads.interstitialMinSeconds", 0);
        settings().setInt("ads.appOpenMinSeconds", 0);
    }
    fb::AdService& ads() { return svc().ads(); }
    // Dereferences the pointer without a check, so it may be used only while the installed service
    // is the local one.
    fb::LocalAdService& local() { return *svc().localAds(); }
    // Initialisation completes in the next frame, not inside the call, hence the one frame before
    // the check. An ASSERT in a helper leaves only the helper: the test goes on after a failure
    // here.
    void ready() {
        ads().initialise({});
        frames(1);
        ASSERT_TRUE(local().initialised());
    }
    // A rewarded-style callback that records its delivery in `out`.
    std::function<void(bool)> recorder(std::vector<Delivery>& out) {
        // The vector is captured by reference, so it must outlive the callback. Tests that declare
        // it inside a loop run enough frames for the delivery to arrive before the iteration ends.
        return [this, &out](bool earned) {
            out.push_back({earned, frame(), e().framePhase(), std::this_thread::get_id() == mainThread});
        };
    }
    std::vector<std::string> journal() const { return engine->services().localAds()->journal().lines(); }
    // An empty journal gives an empty string, so a search in it fails as an ordinary expectation
    // and back() is not called on an empty vector.
    std::string lastLine() const {
        auto l = journal();
        return l.empty() ? std::string() : l.back();
    }
};

TEST_F(LocalAds, InitialiseCompletesOnceOnTheMainThreadInTheNextFrame) {
    int calls = 0;
    uint64_t calledIn = 0;
    // Moves off the first frame, so that the frame number compared below is not just a starting
    // value.
    frames(2);
    const uint64_t askedIn = frame();
    ads().initialise([&] {
        ++calls;
        calledIn = frame();
        EXPECT_EQ(std::this_thread::get_id(), mainThread);
    });
    EXPECT_EQ(calls, 0);
    EXPECT_FALSE(local().initialised());
    // One frame would do for the callback; the further two would show a second call.
    frames(3);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(calledIn, askedIn + 1);
    EXPECT_TRUE(local().initialised());
}

// A row for the tests that go through the full-screen formats. The key names the setting that
// switches the format off, and the refusal's journal line is expected to contain it.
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

// Turns a format into its own call, so one loop can drive them all. The callback is passed on for
// the two rewarded formats and dropped for the others, which take none; a banner is not a
// full-screen ad and does nothing here.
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

// An empty result means the format has no availability query, which differs from a query that
// answers false. Callers therefore test the optional first and then read the value: `if (a)` asks
// whether there is an answer, `*a` is the answer.
std::optional<bool> availableNow(fb::AdService& ads, AdFormat f) {
    if (f == AdFormat::RewardedVideo) return ads.rewardedVideoAvailable();
    if (f == AdFormat::RewardedInterstitial) return ads.rewardedInterstitialAvailable();
    return std::nullopt;
}

TEST_F(LocalAds, NothingShowsBeforeInitialiseAndRewardedCallersStillHearBackLater) {
    for (const auto& c : kFullScreen) {
        SCOPED_TRACE(c.name);
        // Asked before the show request, because the availability query writes a journal line too
        // and lastLine() below must be the line of the show request.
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
        // Only the rewarded formats took the callback. Their callers wait for an answer, so even a
        // refusal has to be delivered, as not earned and one frame late like any other result.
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
        // Written after the service is ready: the setting is read when a request comes, not once
        // at initialisation.
        settings().setInt(c.availableKey, 0);
        if (auto a = availableNow(ads(), c.format)) {
            EXPECT_FALSE(*a);
        }
        std::vector<Delivery> got;
        show(ads(), c.format, recorder(got));
        EXPECT_FALSE(ads().isShowing());
        // The refusal names the setting that caused it, which tells this case apart from pacing or
        // another ad being up.
        EXPECT_NE(lastLine().find(c.availableKey), std::string::npos) << lastLine();
        frames(1);
        if (c.format == AdFormat::RewardedVideo || c.format == AdFormat::RewardedInterstitial) {
            ASSERT_EQ(got.size(), 1u);
            EXPECT_FALSE(got[0].earned);
        }
        // Switching the format back on makes it available at once, with no new initialisation, and
        // leaves the settings as they were for the next format.
        settings().setInt(c.availableKey, 1);
        if (auto a = availableNow(ads(), c.format)) {
            EXPECT_TRUE(*a);
        }
    }
}

// The two ways of ending an ad early are kept apart: closesEarly is written to a setting before
// the ad shows, while dismiss calls the service while the ad is up.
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
            // The same format was available a moment ago, so this false comes from the ad now on
            // screen.
            EXPECT_EQ(availableNow(ads(), format), std::optional<bool>(false))
                << "one full-screen ad at a time";
            // Ten frames stay within the ad's 500 ms, so a report here would have come before the
            // ad ended.
            frames(10);
            EXPECT_TRUE(got.empty()) << "closed before its time";
            if (c.dismiss) local().dismiss();
            EXPECT_TRUE(got.empty()) << "delivered inside dismiss()";
            // Goes past the 500 ms end, so the ad watched to its end and the ones cut short have
            // all closed and reported by now.
            seconds(0.6f);
            ASSERT_EQ(got.size(), 1u);
            EXPECT_EQ(got[0].earned, c.earned);
            EXPECT_TRUE(got[0].mainThread);
            EXPECT_GT(got[0].frame, askedIn);
            EXPECT_FALSE(ads().isShowing());
            // A further second gives a wrong second report time to arrive before the count is
            // checked again.
            seconds(1);
            EXPECT_EQ(got.size(), 1u) << "reported twice";
        }
    }
}

// Walks through one interval: the first ad closes at about 0.5 s, the request at 1 s is refused,
// and the one at 90.5 s shows. Only the time rule is at work, since the fixture lets each request
// count as enough.
TEST_F(LocalAds, InterstitialsArePacedByRealTimeFromSettings) {
    // The fixture set this to 0, and only removing the key brings the default back.
    settings().deleteKey("ads.interstitialMinSeconds");  // the default
    ready();
    e().time().timeScale = 0;  // pacing runs on real time even while the game is paused
    ads().showInterstitial();
    EXPECT_TRUE(ads().isShowing());
    seconds(1);
    EXPECT_FALSE(ads().isShowing());
    ads().showInterstitial();
    EXPECT_FALSE(ads().isShowing());
    EXPECT_NE(lastLine().find("paced"), std::string::npos) << lastLine();
    seconds(89.5f);
    ads().showInterstitial();
    EXPECT_TRUE(ads().isShowing());
    seconds(1);

    // The ad before this closed about half a second ago, far inside the default interval. That
    // this one shows means the new value applies from the next request.
    settings().setInt("ads.interstitialMinSeconds", 0);
    ads().showInterstitial();
    EXPECT_TRUE(ads().isShowing());
}

// Pacing, request by request: when each show request comes (real seconds after the service became
// ready) and what refused it, if anything. An ad that shows closes by itself 0.5 s later.
struct Paced {
    double at;
    AdFormat format;
    const char* refusedBy;  // a `kRefused...` phrase; null: shown
};
struct PacingCase {
    const char* name;
    std::vector<std::pair<const char*, int>> settings;  // the others keep their defaults
    std::vector<Paced> requests;
};

TEST_F(LocalAds, PacingDecidesEachRequestFromTheRequestsAndTheRealTimeSinceTheLastAd) {
    using L = fb::LocalAdService;
    const AdFormat I = AdFormat::Interstitial, A = AdFormat::AppOpen, R = AdFormat::RewardedVideo;
    // In the first case a shown ad restarts the count, and refused requests still add to it. After
    // the ad at 10 s, the request at 20 s is number one: it fails both rules and reports the
    // request rule, so that is checked first. The request at 40 s is number two and fails on time
    // alone, and so does 99 s, 88.5 s after the ad closed. In the last case the interstitial at 2
    // s shows 1.5 s after an app-open ad closed: that ad does not start the interstitials' 90 s.
    const std::vector<PacingCase> cases = {
        {"defaults: one in two requests and 90 s",
         {},
         {{0, I, L::kRefusedPacedByRequests},  // the first of a launch: no level finished yet
          {10, I, nullptr},
          {20, I, L::kRefusedPacedByRequests},
          {40, I, L::kRefusedPacedByTime},  // the second since, but 30 s after
          {99, I, L::kRefusedPacedByTime},
          {100.5, I, nullptr},
          {100.6, I, L::kRefusedAnotherAd},  // counted: the next one is the second since
          {105, I, L::kRefusedPacedByTime},
          {191, I, nullptr}}},
        {"one in three, no minimum",
         {{"ads.interstitialEveryRequests", 3}, {"ads.interstitialMinSeconds", 0}},
         {{0, I, L::kRefusedPacedByRequests},
          {1, I, L::kRefusedPacedByRequests},
          {2, I, nullptr},
          {3, I, L::kRefusedPacedByRequests},
          {4, I, L::kRefusedPacedByRequests},
          {5, I, nullptr}}},
        {"every request, 30 s",
         {{"ads.interstitialEveryRequests", 1}, {"ads.interstitialMinSeconds", 30}},
         {{0, I, nullptr}, {29, I, L::kRefusedPacedByTime}, {31, I, nullptr}}},
        {"values below one request and below no time are no pacing",
         {{"ads.interstitialEveryRequests", 0}, {"ads.interstitialMinSeconds", -5}},
         {{0, I, nullptr}, {1, I, nullptr}, {2, I, nullptr}}},
        {"app-open ads: the first at once, then 90 s after any full-screen ad closed",
         {},
         {{0, A, nullptr},
          {30, A, L::kRefusedPacedByTime},  // 29.5 s after the app-open ad closed
          {91, A, nullptr},
          {95, R, nullptr},
          {95.2, A, L::kRefusedAnotherAd},
          {150, A, L::kRefusedPacedByTime},  // 54.5 s after the rewarded video closed
          {186, A, nullptr}}},
        {"interstitials are paced apart from app-open ads",
         {{"ads.appOpenMinSeconds", 0}},
         {{0, A, nullptr}, {1, I, L::kRefusedPacedByRequests}, {2, I, nullptr}, {3, A, nullptr}}},
    };
    for (const PacingCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new engine for each case clears the request count, the time of the last ad and the
        // settings of the case before. unpaced() is left out on purpose, so that settings a case
        // does not name keep their defaults.
        boot(false);
        settings().setInt("ads.showMilliseconds", 500);
        for (const auto& [key, value] : c.settings) settings().setInt(key, value);
        ready();
        const double start = e().time().unscaledTime;
        for (const Paced& r : c.requests) {
            SCOPED_TRACE(testing::Message() << "request at " << r.at << " s");
            // The wait is worked out from the time that has really passed, not from the gap
            // between two rows, so the overshoot of whole frames does not add up over a long case.
            const double wait = r.at - (e().time().unscaledTime - start);
            if (wait > 0) seconds(float(wait));
            // Taken before the request, since a request refused because of another ad should find
            // that ad up and leave it up.
            const bool upBefore = ads().isShowing();
            const size_t before = journal().size();
            show(ads(), r.format, [](bool) {});
            ASSERT_EQ(journal().size(), before + 1) << "one line per request";
            const std::string line = lastLine();
            if (!r.refusedBy) {
                EXPECT_NE(line.find("\"shown\":true"), std::string::npos) << line;
                EXPECT_TRUE(ads().isShowing());
            } else {
                // The text searched for has no closing quote, so the journal may add detail after
                // the phrase, such as which ad is showing.
                EXPECT_NE(line.find(std::string("\"shown\":false,\"reason\":\"") + r.refusedBy),
                          std::string::npos)
                    << line;
                EXPECT_EQ(ads().isShowing(), upBefore) << "a refused request changes nothing on screen";
            }
        }
    }
}

TEST_F(LocalAds, FillDecidesTheShareOfPacedRequestsThatFindAnAdAndDrawsApartFromTheGame) {
    using L = fb::LocalAdService;
    struct Outcome {
        std::vector<bool> shown;  // interstitials, then app-open ads
        bool rewardedShown = false;
        uint32_t gameDraw = 0;  // what the game's generator gives next
    };
    // Plays one launch at a given fill: 100 interstitials, then 100 app-open ads, then one look at
    // the rewarded format and one draw from the game's generator. Booting each time makes the runs
    // independent and starts them from the same seed.
    auto run = [this](int percent) {
        boot(false);
        settings().setInt("ads.showMilliseconds", 0);  // closes in the next frame
        unpaced();
        settings().setInt("ads.fillPercent", percent);
        ready();
        Outcome o;
        for (AdFormat f : {AdFormat::Interstitial, AdFormat::AppOpen})
            for (int i = 0; i < 100; ++i) {
                show(ads(), f, {});
                // Read straight after the request, since a frame later the ad has closed and a
                // filled request would look like an empty one.
                o.shown.push_back(ads().isShowing());
                if (!ads().isShowing()) {
                    EXPECT_NE(lastLine().find(std::string("\"reason\":\"") + L::kRefusedNoFill),
                              std::string::npos)
                        << lastLine();
                }
                // Lets the zero-length ad close. Without this frame the next request would be
                // refused for another ad showing, not for lack of fill.
                frames(1);
            }
        o.rewardedShown = ads().rewardedVideoAvailable();
        // Drawn last, after all the fill decisions, so a single draw taken from this generator on
        // their behalf would shift the value.
        o.gameDraw = e().random().next();
        return o;
    };
    // The first number of a generator with the engine's default seed: what the game must still get
    // if nothing has drawn before it.
    const uint32_t untouched = fb::Random(fb::EngineConfig{}.seed).next();

    const Outcome none = run(0), all = run(100), half = run(50), again = run(50);
    EXPECT_EQ(std::count(none.shown.begin(), none.shown.end(), true), 0);
    EXPECT_EQ(std::count(all.shown.begin(), all.shown.end(), false), 0);
    // Half of 200 requests is 100. The bounds of 70 and 130 lie about four standard deviations (7
    // each) away, so they catch a wrong share without depending on the exact sequence.
    const auto halfShown = std::count(half.shown.begin(), half.shown.end(), true);
    EXPECT_GT(halfShown, 70);
    EXPECT_LT(halfShown, 130);
    EXPECT_EQ(half.shown, again.shown) << "the same seed, the same fills";
    for (const Outcome* o : {&none, &all, &half}) {
        EXPECT_TRUE(o->rewardedShown) << "rewarded ads are not subject to fill";
        EXPECT_EQ(o->gameDraw, untouched) << "a fill draw moved the game's generator";
    }
}

TEST_F(LocalAds, OnlyAChangeOfTheAppStateReachesTheSubscribers) {
    std::vector<AppState> seen;
    ads().subscribeAppState([&](AppState s) { seen.push_back(s); });
    auto notify = [this](std::initializer_list<AppState> states, bool fromAnotherThread) {
        // Copying an initializer_list copies only a view of its elements. They live until the
        // notify call ends, which is enough because the thread is joined inside that call.
        auto post = [this, states] {
            for (AppState s : states) ads().notifyAppState(s);
        };
        if (fromAnotherThread)
            std::thread(post).join();
        else
            post();
        // Notifications are queued, so the handlers run in this frame and not inside
        // notifyAppState.
        frames(1);
    };
    EXPECT_EQ(local().appState(), AppState::Foreground) << "the app starts in front";
    notify({AppState::Foreground}, false);
    EXPECT_TRUE(seen.empty()) << "a window's first focus gain is no return";
    notify({AppState::Background, AppState::Background}, false);
    EXPECT_EQ(seen, (std::vector<AppState>{AppState::Background}));
    // The state before was Background, so these four hold three changes: to Foreground, to
    // Background and to Foreground again. Each is reported in order; the pair in the middle is not
    // folded away although the state ends where it first changed to.
    notify({AppState::Foreground, AppState::Foreground, AppState::Background, AppState::Foreground}, true);
    EXPECT_EQ(seen, (std::vector<AppState>{AppState::Background, AppState::Foreground, AppState::Background,
                                           AppState::Foreground}));
    EXPECT_EQ(local().appState(), AppState::Foreground);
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
    // Joining first means both notifications are already queued when the main thread looks. The
    // empty list after it shows that the other thread did not run the handler itself.
    other.join();
    EXPECT_TRUE(seen.empty());
    frames(1);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].state, AppState::Background);
    EXPECT_EQ(seen[1].state, AppState::Foreground);
    for (const auto& s : seen) {
        EXPECT_TRUE(s.mainThread);
        EXPECT_EQ(s.frame, before + 1);
        // Fixes the place within the frame as well as the frame: handlers run in phase 1.
        EXPECT_EQ(s.phase, 1);
    }
    // Coming back asks for nothing by itself: the game decides what to show.
    frames(2);
    EXPECT_FALSE(ads().isShowing());
    // The journal has one line per request, so an unchanged length shows that no ad was asked for,
    // not even one that was refused.
    EXPECT_EQ(journal().size(), linesBefore);
}

// An empty component, there only to own a subscription.
struct Holder : fb::Component {};

TEST_F(LocalAds, AHandlerOwnedByADestroyedComponentIsDroppedAndUnsubscribeWorks) {
    auto& owner = e().createObject("Ads");
    auto& holder = owner.addComponent<Holder>();
    int owned = 0, plain = 0;
    // This subscription is tied to a component and ends with it. The second has no owner and ends
    // only through the id it returned, so the test covers both ways out.
    ads().subscribeAppState(fb::Ref<fb::Object>(&holder), [&](AppState) { ++owned; });
    auto id = ads().subscribeAppState([&](AppState) { ++plain; });
    ads().notifyAppState(AppState::Background);
    frames(1);
    EXPECT_EQ(owned, 1);
    EXPECT_EQ(plain, 1);

    // The owner is the object, not the component that holds the subscription: destroying the
    // object has to take its components' handlers along.
    fb::destroy(&owner);
    ads().unsubscribeAppState(id);
    frames(1);
    // The state was Background, so this is a real change and a handler still subscribed would be
    // called. Repeating Background would pass without proving anything.
    ads().notifyAppState(AppState::Foreground);
    frames(1);
    EXPECT_EQ(owned, 1);
    EXPECT_EQ(plain, 1);
}

TEST_F(LocalAds, ActionsQueuedFromAnyThreadRunOnTheMainThreadNextFrame) {
    std::atomic<int> ran{0};
    bool onMain = false;
    std::thread other([&] {
        // The action captures locals by reference, and they outlive it because the frame that runs
        // it comes before the test ends. The counter staying 0 after the join shows that the
        // action was queued, not run on the calling thread.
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
    unpaced();
    // With the clock fixed, each line carries the same stamp, so the whole file can be compared as
    // text.
    fixClock();
    ads().initialise({});
    frames(1);
    ads().showBanner(fb::BannerPosition::Bottom, fb::BannerType::Adaptive);
    // The result is ignored: the call is here because the query itself is a journal line.
    ads().rewardedVideoAvailable();
    ads().showInterstitial();
    // Refused because the interstitial is still up. The banner does not stand in the way: the
    // interstitial showed over it.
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
    // Set before the service is ready, so that an event caused by initialising would be counted as
    // well. The three expected are the banner opening, the video opening and the video closing.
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
    // The time left as the ad opens is its full 500 ms. The hook is told of openings and closings,
    // not of each tick of the countdown.
    EXPECT_NEAR(seen[1].secondsLeft, 0.5, 1e-6);
    EXPECT_FALSE(seen[2].fullScreen);
    EXPECT_TRUE(seen[2].banner);
}

TEST_F(LocalAds, TheOverlayIsLabelledShapesAndItsCloseMarkTakesPressesWhereItIsDrawn) {
    using Shape = fb::LocalAdService::OverlayShape;
    // Starts with one stray shape, so the empty list below shows that overlayShapes replaces what
    // it is given and does not append to it.
    std::vector<Shape> shapes{Shape{}};
    // Gives the index of the first label containing the text, or -1. The index matters as much as
    // the match, since the order of the shapes is the order in which they lie over each other.
    auto labelled = [&shapes](const std::string& part) {
        for (size_t i = 0; i < shapes.size(); ++i)
            if (shapes[i].kind == Shape::Kind::Label && shapes[i].text.find(part) != std::string::npos)
                return int(i);
        return -1;
    };
    ready();
    local().overlayShapes(shapes);
    EXPECT_TRUE(shapes.empty()) << "nothing up";

    ads().showBanner(fb::BannerPosition::Top, fb::BannerType::Standard);
    local().overlayShapes(shapes);
    ASSERT_FALSE(shapes.empty());
    // y grows upwards on a canvas 1920 high, so each shape starts at 1790 or above.
    for (const Shape& sh : shapes) EXPECT_GE(sh.min.y, 1920 - 130) << "a strip along the top edge";
    EXPECT_GE(labelled("PLACEHOLDER AD: banner"), 0);
    // The banner's shapes come first, so this count is also the index where the full-screen ad's
    // shapes begin.
    const size_t bannerShapes = shapes.size();

    ads().showInterstitial();
    local().overlayShapes(shapes);
    ASSERT_GT(shapes.size(), bannerShapes) << "the banner stays under the full-screen ad";
    const Shape& dim = shapes[bannerShapes];
    EXPECT_EQ(dim.kind, Shape::Kind::Box);
    EXPECT_EQ(dim.min, fb::Vec2(0, 0));
    EXPECT_EQ(dim.max, fb::Vec2(1080, 1920));
    EXPECT_LT(dim.color.a, 1.0f) << "the game shows dimmed through it";
    EXPECT_GT(labelled("PLACEHOLDER AD: interstitial"), int(bannerShapes));
    // Half a second is left, and the label rounds it up to 1, so it does not read 0 while the ad
    // is still up.
    EXPECT_GE(labelled("Closes in 1 s"), 0);
    // The close mark: a round box with a cross on it, last, where a press closes the ad.
    const int cross = labelled("\xC3\x97");
    // Being last puts the cross above everything else. The assertion also rules out -1 before the
    // index is used to reach the box just ahead of it.
    ASSERT_EQ(cross, int(shapes.size()) - 1);
    const Shape& mark = shapes[size_t(cross) - 1];
    EXPECT_EQ(mark.kind, Shape::Kind::Box);
    EXPECT_EQ(mark.min, shapes[size_t(cross)].min);
    const fb::Vec2 centre = (mark.min + mark.max) * 0.5f;
    const float radius = (mark.max.x - mark.min.x) * 0.5f;
    EXPECT_FLOAT_EQ(mark.cornerRadius, radius) << "round";
    EXPECT_TRUE(fb::LocalAdService::closeMarkContains(centre));
    // A point exactly on the rim still counts as a press on the mark; two radii from the centre is
    // clearly outside.
    EXPECT_TRUE(fb::LocalAdService::closeMarkContains(centre + fb::Vec2(radius, 0)));
    EXPECT_FALSE(fb::LocalAdService::closeMarkContains(centre + fb::Vec2(0, -2 * radius)));

    seconds(1);
    local().overlayShapes(shapes);
    EXPECT_EQ(shapes.size(), bannerShapes) << "closed: the banner alone";
}

TEST_F(LocalAds, ReplacingTheServiceWithWorkQueuedDropsThatWorkSafely) {
    int ready = 0;
    // Neither this callback nor the notification has had a frame to run in when the service is
    // replaced. Two frames later the callback is still uncalled, and the new service has not taken
    // over the request to initialise.
    ads().initialise([&] { ++ready; });
    ads().notifyAppState(AppState::Foreground);
    svc().setAds(nullptr);  // a fresh local service; the old one had work queued
    frames(2);
    EXPECT_EQ(ready, 0);
    EXPECT_FALSE(local().initialised());
}

// --- presses: a full-screen placeholder sits on top of the game and takes every press

// A game under the ad: a button over the upper half of the screen and a box collider in the lower
// half, on a 540 x 960 screen (half the reference canvas).
class AdPresses : public LocalAds {
  protected:
    // The base class has already booted the engine, so the game is built into that one. Tests with
    // several cases call fresh() for each and get a new engine.
    void SetUp() override {
        LocalAds::SetUp();
        build();
    }
    // A fresh engine with the game and a ready ad service.
    void fresh() {
        // Booting discards the old engine with its camera and objects. build() then sets the
        // camera pointer again, and the log and the flag are cleared so that nothing from the case
        // before is counted.
        boot(false);
        settings().setInt("ads.showMilliseconds", 500);
        unpaced();
        log.clear();
        gameSawPress = false;
        build();
    }
    void build() {
        // Set before anything is built or measured: the points below are turned into pixels of
        // this screen.
        e().setScreenSize(540, 960);
        e().input().adsTakePresses = true;  // as in the window
        camera = &fbtest::mainCameraAt(e(), {0, 0, -10});
        fbtest::boxAt(e(), "box", {0, -2, 0}).addComponent<fbtest::Recorder>(log, "box");
        auto& canvas = e().createObject("canvas");
        canvas.addComponent<fb::Canvas>();
        canvas.addComponent<fb::RectTransform>();
        auto& play = e().createObject("play", &canvas);
        auto& rt = play.addComponent<fb::RectTransform>();
        // Anchors from (0, 0.5) to (1, 1) with no extra size stretch the button over exactly the
        // upper half, so the ad's close mark lies above it and a press that got through would
        // click it.
        rt.anchorMin = {0, 0.5f};
        rt.anchorMax = {1, 1};
        rt.sizeDelta = {0, 0};
        play.addComponent<fb::Image>();
        play.addComponent<fb::Button>().addListener([this] { log.push_back("play.click"); });
        ready();
    }
    // Asks the camera where the box's centre lands on screen, so the tap hits the collider without
    // a pixel position written here by hand.
    fb::Vec2 boxPoint() const {
        const fb::Vec3 s = camera->worldToScreenPoint({0, -2, 0});
        return {s.x, s.y};
    }
    // Canvas units become pixels: at half the reference size, (920, 1540) is (460, 770), in the
    // button's half of the screen.
    fb::Vec2 closeMark() const { return fb::canvasToScreen(*engine, {920, 1540}); }
    // Runs frames, noting whether the game ever saw the pointer down.
    void run(int n) {
        // One frame at a time, because a release or a short touch can be visible for a single
        // frame and a check after the last would miss it. The flag stays set once raised, until
        // fresh() clears it.
        for (int i = 0; i < n; ++i) {
            frames(1);
            gameSawPress = gameSawPress || e().input().pointerHeld() || e().input().pointerUp() ||
                           e().input().touchCount() > 0;
        }
    }

    fb::Camera* camera = nullptr;
    std::vector<std::string> log;
    bool gameSawPress = false;
};

TEST_F(AdPresses, AScriptedTapMeetsTheAdAsTheMouseWould) {
    enum class Up { Nothing, Banner, Interstitial, RewardedVideo };
    struct Case {
        const char* name;
        Up up;
        fb::Vec2 canvasPoint;  // where the tap lands; (-1, -1): on the box
        std::vector<std::string> game;
        bool stillShowing;
    };
    // The two points near the mark bracket its size: 60 units to the side of its centre closes the
    // ad, 70 units does not. A tap that misses the mark is still swallowed, so the game's log
    // stays empty while the ad stays up.
    const Case cases[] = {
        {"nothing up: the button", Up::Nothing, {920, 1540}, {"play.click"}, false},
        {"nothing up: the box", Up::Nothing, {-1, -1}, {"box.down", "box.up"}, false},
        {"a banner is not modal", Up::Banner, {920, 1540}, {"play.click"}, false},
        {"interstitial: the close mark closes it", Up::Interstitial, {920, 1540}, {}, false},
        {"interstitial: the edge of the close mark", Up::Interstitial, {920 + 60, 1540}, {}, false},
        {"interstitial: beside the close mark", Up::Interstitial, {920 - 70, 1540}, {}, true},
        {"interstitial: over the box", Up::Interstitial, {-1, -1}, {}, true},
        {"rewarded video: the close mark closes it", Up::RewardedVideo, {920, 1540}, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fresh();
        std::vector<Delivery> rewards;
        if (c.up == Up::Banner) ads().showBanner(fb::BannerPosition::Top, fb::BannerType::Standard);
        if (c.up == Up::Interstitial) ads().showInterstitial();
        if (c.up == Up::RewardedVideo) ads().showRewardedVideo(recorder(rewards));
        auto& script = e().input().useScript(fb::ScriptedInput::Clock::Frame);
        const fb::Vec2 at = c.canvasPoint.x < 0 ? boxPoint() : fb::canvasToScreen(*engine, c.canvasPoint);
        // The tap starts one frame from now, after the ad is up, and the five frames leave room
        // for the press, the release and a rewarded ad's report.
        script.tap(script.later(1), at);
        run(5);
        EXPECT_EQ(log, c.game);
        // Stricter than the log: the game must not see the pointer at all under an ad, even where
        // nothing would have reacted to it.
        EXPECT_EQ(gameSawPress, !c.game.empty());
        EXPECT_EQ(ads().isShowing(), c.stillShowing);
        if (c.up == Up::RewardedVideo) {
            ASSERT_EQ(rewards.size(), 1u);
            EXPECT_FALSE(rewards[0].earned) << "closed before the reward";
        }
    }
}

TEST_F(AdPresses, APressTheAdTookStaysItsUntilItLifts) {
    // The mouse: a press on the close mark closes the ad, and its moves and its release, which
    // come once the ad is gone, still do not reach the game.
    ads().showInterstitial();
    fb::LiveInput& live = e().input().live();
    // The position before the press, compared at the end to show that a press the ad took leaves
    // the game's pointer where it was.
    const fb::Vec2 before = e().input().pointerPosition();
    live.pointerPress(closeMark());
    // The press alone closes the ad, before any release, so the move and the release that follow
    // find no ad on screen. They must be kept from the game because of who took the press.
    run(1);
    EXPECT_FALSE(ads().isShowing());
    live.pointerMove(closeMark() + fb::Vec2(10, -10));
    run(1);
    live.pointerRelease(closeMark() + fb::Vec2(20, -20));
    run(1);
    EXPECT_FALSE(gameSawPress);
    EXPECT_EQ(e().input().pointerPosition(), before) << "the taken press moved the pointer";
    EXPECT_TRUE(log.empty());

    // A touch that lands on the ad stays the ad's after the ad closed by itself.
    ads().showAppOpenAd();
    ASSERT_TRUE(ads().isShowing());
    // Lands away from the close mark, so the ad stays up and closes by its own time while the
    // finger is still down. The same id on the later move and release ties them to this touch.
    live.touchBegin(77, boxPoint());
    run(60);
    EXPECT_FALSE(ads().isShowing());
    live.touchMove(77, boxPoint() + fb::Vec2(5, 5));
    run(1);
    live.touchEnd(77, boxPoint() + fb::Vec2(5, 5));
    run(2);
    EXPECT_FALSE(gameSawPress);
    EXPECT_TRUE(log.empty());

    // The next press is the game's again.
    live.pointerPress(closeMark());
    run(1);
    live.pointerRelease(closeMark());
    run(2);
    EXPECT_EQ(log, (std::vector<std::string>{"play.click"}));
}

}  // namespace
