#pragma once
// The ad service: banner, interstitial, app-open, rewarded video and rewarded interstitial ads,
// and the app-state notification.
//
// Every callback the service is given runs on the main thread in a later frame, never inside the
// call that handed it over: the game's callbacks change scene objects. A rewarded callback runs
// exactly once per show request, with false when nothing was shown. Callbacks that touch
// components should capture `Ref`s to them.
//
// `notifyAppState` and `runOnMainThread` may be called from any thread; what they carry runs at
// the start of the next frame on the main thread. The service keeps the app's state, foreground
// from the start, and hands on changes only: a notification that repeats the state is no change
// and reaches nobody (a window's first focus gain is no return to the front). The service shows
// nothing by itself when the app comes back: subscribers decide.
//
// The local stand-in (`LocalAdService`) is a mediation without networks. It shows placeholder ads
// (a window backend draws the shapes of `overlayShapes()`), takes the presses that land on a
// full-screen one, closes each after a while, and journals every request to `ads.jsonl` in the
// data folder (in memory without one), one object per line; a show request says whether it was
// shown and, when not, why (the reason starts with one of the `kRefused...` phrases below):
//
//   {"operation":"showInterstitial","shown":false,"reason":"paced by requests: ...","time":"..."}
//
// Nothing is available before `initialise` has completed, and only one full-screen ad shows at a
// time. Availability, fill and pacing come from the settings store, read at each request:
//
//   "ads.interstitialAvailable"          1     0: interstitials are never ready
//   "ads.interstitialEveryRequests"      2     at most one interstitial shown per this many requests
//   "ads.interstitialMinSeconds"         90    real seconds from one shown interstitial to the next
//   "ads.appOpenAvailable"               1     0: app-open ads are never ready
//   "ads.appOpenMinSeconds"              90    real seconds from the close of the last full-screen ad
//                                              of any format to an app-open ad
//   "ads.fillPercent"                    100   share of interstitial and app-open requests that find
//                                              an ad ready, once pacing lets them through (0 to 100)
//   "ads.rewardedAvailable"              1     rewarded videos
//   "ads.rewardedInterstitialAvailable"  1
//   "ads.showMilliseconds"               2000  how long a full-screen ad stays up (0 to 60000)
//   "ads.playerClosesEarly"              0     1: rewarded ads are closed before the reward
//
// Pacing by requests counts every interstitial request since the last one shown (or since the
// launch), the refused ones included, this one included: with the default of 2 the first request
// of a launch is refused, so no interstitial comes before the player has finished a level, and
// after one is shown the next request is refused again. A request that pacing lets through may
// still find no fill; the count then goes on, and the next request may show. The fill draws come
// from a generator of their own, seeded from the engine's seed: runs repeat, and an ad request
// never changes what the game's own generator draws next. Rewarded ads are offered only after an
// availability query, so they are not subject to fill: their availability settings say it all.
//
// Times are the engine's real (unscaled) time, so headless runs are repeatable.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/math.h"
#include "platform/core/random.h"
#include "platform/core/ref.h"
#include "platform/services/journal.h"

namespace fb {

class Engine;
class Services;

enum class BannerPosition { Bottom, Top };
enum class BannerType { Adaptive, Standard };
enum class AppState { Foreground, Background };
enum class AdFormat { Banner, Interstitial, AppOpen, RewardedVideo, RewardedInterstitial };

using AppStateSubscription = uint64_t;

class AdService : public Object {
  public:
    // `onReady` runs once, when the service can show ads.
    virtual void initialise(std::function<void()> onReady) = 0;
    virtual void showBanner(BannerPosition position, BannerType type) = 0;
    // Shown only when one is ready; the caller never waits for it.
    virtual void showInterstitial() = 0;
    virtual void showAppOpenAd() = 0;
    virtual bool rewardedVideoAvailable() = 0;
    // `onClosed(earned)` runs once after the ad closes (or, when none could be shown, with false).
    virtual void showRewardedVideo(std::function<void(bool earned)> onClosed) = 0;
    virtual bool rewardedInterstitialAvailable() = 0;
    virtual void showRewardedInterstitial(std::function<void(bool earned)> onClosed) = 0;

    virtual AppStateSubscription subscribeAppState(std::function<void(AppState)> handler) = 0;
    // Ends by itself when `owner` is destroyed.
    virtual AppStateSubscription subscribeAppState(Ref<Object> owner,
                                                   std::function<void(AppState)> handler) = 0;
    virtual void unsubscribeAppState(AppStateSubscription id) = 0;
    // Any thread. The platform reports the app coming to the front or leaving it; only a change
    // of the kept state reaches the subscribers.
    virtual void notifyAppState(AppState state) = 0;
    // Any thread. `action` runs on the main thread at the start of the next frame.
    virtual void runOnMainThread(std::function<void()> action) = 0;

    // A full-screen ad is up.
    virtual bool isShowing() const = 0;

    // Asked by the input for every new press (a screen point) before the game hears of it, where
    // the ads are drawn over the game (`Input::adsTakePresses`): true when an ad on top takes that
    // press, and then the game gets neither the press nor its moves and release. A service whose
    // ads take their own presses (a real mediation's native views) keeps this false.
    virtual bool takesPress(Vec2 screenPoint) {
        (void)screenPoint;
        return false;
    }
};

class LocalAdService : public AdService {
  public:
    // `engine` and `services` own this service and outlive it.
    LocalAdService(Engine& engine, Services& services);

    void initialise(std::function<void()> onReady) override;
    void showBanner(BannerPosition position, BannerType type) override;
    void showInterstitial() override;
    void showAppOpenAd() override;
    bool rewardedVideoAvailable() override;
    void showRewardedVideo(std::function<void(bool)> onClosed) override;
    bool rewardedInterstitialAvailable() override;
    void showRewardedInterstitial(std::function<void(bool)> onClosed) override;
    AppStateSubscription subscribeAppState(std::function<void(AppState)> handler) override;
    AppStateSubscription subscribeAppState(Ref<Object> owner, std::function<void(AppState)> handler) override;
    void unsubscribeAppState(AppStateSubscription id) override;
    void notifyAppState(AppState state) override;
    void runOnMainThread(std::function<void()> action) override;
    bool isShowing() const override { return showing_.has_value(); }
    // While a full-screen placeholder is up every press is the ad's, and a press on its close mark
    // closes it (as `dismiss`); a banner takes nothing.
    bool takesPress(Vec2 screenPoint) override;

    // What is up: the banner strip and, above everything, the full-screen ad.
    struct Overlay {
        bool banner = false;
        BannerPosition bannerPosition = BannerPosition::Bottom;
        BannerType bannerType = BannerType::Adaptive;
        std::string bannerLabel;
        std::optional<AdFormat> fullScreen;
        std::string fullScreenLabel;
        double secondsLeft = 0;  // until the full-screen ad closes by itself
    };
    Overlay overlay() const;

    // One piece of the placeholder overlay, in reference-canvas pixels (1080 x 1920, origin at
    // the lower left): a filled box with rounded corners, or a label centred in its box.
    struct OverlayShape {
        enum class Kind { Box, Label };
        Kind kind = Kind::Box;
        Vec2 min{0, 0}, max{0, 0};
        Color color = Color::white();
        float cornerRadius = 0;  // boxes
        std::string text;        // labels
        float textSize = 0;
        bool bold = false;
    };
    // What a window backend draws for `overlay()`, over everything, in drawing order (later shapes
    // on top): each placeholder labelled so that nobody takes it for a real ad. Replaces the
    // contents of `out`; empty while nothing is up.
    void overlayShapes(std::vector<OverlayShape>& out) const;
    // Where the close mark of the full-screen placeholder sits (a reference-canvas point), whether
    // or not one is up.
    static bool closeMarkContains(Vec2 canvasPoint);
    // Where the full-screen placeholder's close mark sits, in reference-canvas pixels.
    static Vec2 closeMarkCentre();
    // Runs on the main thread whenever `overlay()` changes (an ad opens or closes, the banner
    // appears).
    std::function<void(const Overlay&)> onOverlayChanged;
    // The player closes the full-screen ad now (a click on its close mark). A rewarded ad closed
    // this way earns nothing.
    void dismiss();

    bool initialised() const { return ready_; }
    const Journal& journal() const { return journal_; }

    // The app's state as the subscribers last heard it (foreground at the start).
    AppState appState() const { return appState_; }

    static constexpr const char* kFileName = "ads.jsonl";
    static const char* formatName(AdFormat format);

    // How the reason of a refused show request starts.
    static constexpr const char* kRefusedNotInitialised = "not initialised";
    static constexpr const char* kRefusedAnotherAd = "another ad is showing";
    static constexpr const char* kRefusedUnavailable = "unavailable";
    static constexpr const char* kRefusedPacedByRequests = "paced by requests";
    static constexpr const char* kRefusedPacedByTime = "paced by time";
    static constexpr const char* kRefusedNoFill = "no fill";

  private:
    struct Showing {
        AdFormat format;
        double closesAt;
        std::function<void(bool)> onClosed;  // rewarded formats only
    };
    struct Handler {
        AppStateSubscription id;
        std::function<void(AppState)> handler;
        Ref<Object> owner;
        bool owned;
    };

    double now() const;
    double secondsLeft() const;
    static void fullScreenLabel(AdFormat format, std::string& out);
    // Why `format` cannot show now, in the order a mediation asks: ready, free, enabled, then (for
    // a show request) paced and filled. Empty when it can.
    std::optional<std::string> whyNotAvailable(AdFormat format) const;
    std::optional<std::string> whyNotShown(AdFormat format);
    bool available(AdFormat format, const char* operation);
    void showFullScreen(AdFormat format, const char* operation, std::function<void(bool)> onClosed);
    void scheduleTick();
    void tick();
    void close(bool earned, bool deliverNow);
    void deliverAppState(AppState state);
    AppStateSubscription addHandler(std::function<void(AppState)> handler, Ref<Object> owner, bool owned);
    void record(const char* operation, std::optional<bool> shown, std::optional<bool> available,
                const std::string& reason);
    void overlayChanged();

    Engine& engine_;
    Services& services_;
    Journal journal_;
    Ref<LocalAdService> self_;  // captured by posted actions, which may outlive the service
    bool ready_ = false;
    bool initialising_ = false;
    bool banner_ = false;
    BannerPosition bannerPosition_ = BannerPosition::Bottom;
    BannerType bannerType_ = BannerType::Adaptive;
    std::optional<Showing> showing_;
    bool tickPosted_ = false;
    // Pacing: interstitial requests since the last one shown (this one included), when that one
    // opened, and when the last full-screen ad of any format closed.
    int interstitialRequests_ = 0;
    std::optional<double> lastInterstitialShown_;
    std::optional<double> lastFullScreenClosed_;
    Random fill_;
    AppState appState_ = AppState::Foreground;
    std::vector<Handler> handlers_;
    AppStateSubscription nextHandler_ = 1;
};

}  // namespace fb
