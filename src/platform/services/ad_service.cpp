/*
 * Simulates an ad provider with labelled placeholders and keeps a journal of the requests. A
 * full-screen request goes through `whyNotShown`; a refusal is journalled with its reason, while
 * an accepted ad fills `showing_` and starts a chain of per-frame ticks. The chain ends in
 * `close`, reached from `tick` at the deadline or from `dismiss` on a press, which clears the
 * state before any reward callback runs. Posted actions that need the service hold `self_` and do
 * nothing once it is gone. App-state changes take a separate path through the same main-thread
 * queue, and drawing code reads the state through `overlay` or `overlayShapes`.
 */
#include "platform/services/ad_service.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <nlohmann/json.hpp>

#include "platform/core/engine.h"
#include "platform/schedule/main_thread_queue.h"
#include "platform/services/services.h"
#include "platform/store/settings_store.h"
#include "platform/ui/ui.h"

namespace fb {

namespace {

// Null means the format has no availability setting, and `whyNotAvailable` then skips that check.
const char* settingFor(AdFormat format) {
    switch (format) {
        case AdFormat::Interstitial:
            return "ads.interstitialAvailable";
        case AdFormat::AppOpen:
            return "ads.appOpenAvailable";
        case AdFormat::RewardedVideo:
            return "ads.rewardedAvailable";
        case AdFormat::RewardedInterstitial:
            return "ads.rewardedInterstitialAvailable";
        case AdFormat::Banner:
            break;
    }
    return nullptr;
}

// Decides whether `showFullScreen` keeps the close callback with the ad.
bool rewarded(AdFormat f) {
    return f == AdFormat::RewardedVideo || f == AdFormat::RewardedInterstitial;
}

constexpr const char* kBannerLabel = "PLACEHOLDER AD: banner (local stand-in)";

// The full-screen placeholder's panel and close mark, in reference-canvas pixels.
constexpr Vec2 kPanelMin{90, 310}, kPanelMax{990, 1610};
// The canvas origin is at the lower left, so this is the panel's upper right corner. The mark ends
// at 970 and 1590, 20 inside the panel's edges at 990 and 1610; the wider reach of 65 still stays
// inside the panel.
constexpr Vec2 kCloseCentre{920, 1540};
constexpr float kCloseRadius = 50;
// A finger is less precise than the drawn mark: presses a little outside it still count.
constexpr float kCloseReach = kCloseRadius * 1.3f;

// The fill draws' own stream, apart from the game's generator of the same seed.
constexpr uint64_t kFillStream = 0xad5f111ULL;

std::string secondsText(double s) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f s", s);
    return buf;
}

}  // namespace

// These names appear both in journalled reasons and on the placeholder, so a change here alters
// both texts.
const char* LocalAdService::formatName(AdFormat format) {
    switch (format) {
        case AdFormat::Banner:
            return "banner";
        case AdFormat::Interstitial:
            return "interstitial";
        case AdFormat::AppOpen:
            return "app-open ad";
        case AdFormat::RewardedVideo:
            return "rewarded video";
        case AdFormat::RewardedInterstitial:
            return "rewarded interstitial";
    }
    return "ad";
}

// The fill generator's seed depends on the engine's seed alone, so the same seed and the same
// sequence of requests give the same fills.
LocalAdService::LocalAdService(Engine& engine, Services& services)
    : engine_(engine),
      services_(services),
      journal_(engine.config().dataDir, kFileName),
      self_(this),
      fill_(engine.config().seed ^ kFillStream) {}

// Deadlines, pacing and the countdown must share this one clock, as they are compared by
// subtraction.
double LocalAdService::now() const {
    return engine_.time().unscaledTime;
}

void LocalAdService::record(const char* operation, std::optional<bool> shown, std::optional<bool> available,
                            const std::string& reason) {
    // The ordered type keeps keys in insertion order; the plain json type would sort them by name.
    nlohmann::ordered_json entry;
    entry["operation"] = operation;
    // An empty optional leaves the key out, which keeps "not applicable" distinct from false.
    if (shown) entry["shown"] = *shown;
    if (available) entry["available"] = *available;
    if (!reason.empty()) entry["reason"] = reason;
    entry["time"] = services_.timestamp();
    // Indent -1 puts the entry on one line, as the journal format needs. Invalid UTF-8 is
    // replaced, since the default handler would throw.
    journal_.append(entry.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace));
}

void LocalAdService::initialise(std::function<void()> onReady) {
    record("initialise", std::nullopt, std::nullopt, {});
    engine_.mainThread().post([self = self_, onReady = std::move(onReady)] {
        LocalAdService* s = self.get();
        if (!s) return;  // replaced before it was ready: that service never becomes ready
        // Set before the callback, so `onReady` can itself request an ad.
        s->ready_ = true;
        if (onReady) onReady();
    });
}

// Only readiness is checked: a banner has no pacing, fill or setting, and may appear while a
// full-screen ad is up. A repeated call replaces position and type.
void LocalAdService::showBanner(BannerPosition position, BannerType type) {
    if (!ready_) {
        record("showBanner", false, std::nullopt, kRefusedNotInitialised);
        return;
    }
    banner_ = true;
    bannerPosition_ = position;
    bannerType_ = type;
    record("showBanner", true, std::nullopt, {});
    overlayChanged();
}

std::optional<std::string> LocalAdService::whyNotAvailable(AdFormat format) const {
    if (!ready_) return std::string(kRefusedNotInitialised);
    if (showing_) return std::string(kRefusedAnotherAd) + " (" + formatName(showing_->format) + ")";
    // Only the value 0 disables a format; the fallback of 1 leaves it enabled.
    if (const char* key = settingFor(format); key && engine_.settings().getInt(key, 1) == 0)
        return std::string(kRefusedUnavailable) + ": setting " + key + " is 0";
    return std::nullopt;
}

// Not const, because the fill check advances `fill_`. That check comes last, so requests refused
// earlier use up no draw and leave later results unchanged.
std::optional<std::string> LocalAdService::whyNotShown(AdFormat format) {
    if (auto why = whyNotAvailable(format)) return why;
    const SettingsStore& settings = engine_.settings();
    // Refused while less than `key`'s seconds have passed since `since` (when `what` happened).
    auto pacedByTime = [&](const std::optional<double>& since, const char* key,
                           const char* what) -> std::optional<std::string> {
        // A negative setting becomes 0, which turns this pacing off.
        const double minimum = std::max(0, settings.getInt(key, 90));
        // Without an earlier event there is nothing to wait for. With a minimum of 90 and an event
        // at 100, a request at 189 is refused and one at 190 passes.
        if (!since || now() - *since >= minimum) return std::nullopt;
        return std::string(kRefusedPacedByTime) + ": " + secondsText(now() - *since) + " since " + what +
               ", minimum " + secondsText(minimum);
    };
    if (format == AdFormat::Interstitial) {
        // The count already includes this request. With a setting of 3, requests 1 and 2 are
        // refused and the third passes; 1 or less refuses none.
        const int every = std::max(1, settings.getInt("ads.interstitialEveryRequests", 2));
        if (interstitialRequests_ < every)
            return std::string(kRefusedPacedByRequests) + ": request " +
                   std::to_string(interstitialRequests_) + " since " +
                   (lastInterstitialShown_ ? "the last interstitial" : "the launch") + ", one in " +
                   std::to_string(every) + " may show";
        // Measured from when the last interstitial opened, whereas app-open pacing below starts at
        // the close of a full-screen ad of any format.
        if (auto why =
                pacedByTime(lastInterstitialShown_, "ads.interstitialMinSeconds", "the last interstitial"))
            return why;
    }
    if (format == AdFormat::AppOpen) {
        if (auto why =
                pacedByTime(lastFullScreenClosed_, "ads.appOpenMinSeconds", "the last full-screen ad closed"))
            return why;
    }
    // Rewarded formats skip this block, so they also leave the fill stream untouched.
    if (format == AdFormat::Interstitial || format == AdFormat::AppOpen) {
        const int percent = std::clamp(settings.getInt("ads.fillPercent", 100), 0, 100);
        // The draw must fall below the percentage: at 30, a draw of 29 fills and a draw of 30 is
        // refused.
        if (fill_.range(0, 100) >= percent)
            return std::string(kRefusedNoFill) + ": ads.fillPercent is " + std::to_string(percent);
    }
    return std::nullopt;
}

// Journals the query whatever the answer. The answer holds only for the moment: another ad opening
// afterwards makes a show request fail.
bool LocalAdService::available(AdFormat format, const char* operation) {
    auto why = whyNotAvailable(format);
    record(operation, std::nullopt, !why, why.value_or(std::string()));
    return !why;
}

bool LocalAdService::rewardedVideoAvailable() {
    return available(AdFormat::RewardedVideo, "rewardedVideoAvailable");
}

bool LocalAdService::rewardedInterstitialAvailable() {
    return available(AdFormat::RewardedInterstitial, "rewardedInterstitialAvailable");
}

void LocalAdService::showInterstitial() {
    // Counted before the checks, so refused requests move the count on too.
    ++interstitialRequests_;
    showFullScreen(AdFormat::Interstitial, "showInterstitial", {});
}

void LocalAdService::showAppOpenAd() {
    showFullScreen(AdFormat::AppOpen, "showAppOpenAd", {});
}

void LocalAdService::showRewardedVideo(std::function<void(bool)> onClosed) {
    showFullScreen(AdFormat::RewardedVideo, "showRewardedVideo", std::move(onClosed));
}

void LocalAdService::showRewardedInterstitial(std::function<void(bool)> onClosed) {
    showFullScreen(AdFormat::RewardedInterstitial, "showRewardedInterstitial", std::move(onClosed));
}

// Because `whyNotShown` refuses while an ad is up, `showing_` is never overwritten here and a
// pending reward callback can't be lost.
void LocalAdService::showFullScreen(AdFormat format, const char* operation,
                                    std::function<void(bool)> onClosed) {
    if (auto why = whyNotShown(format)) {
        record(operation, false, std::nullopt, *why);
        // The caller still hears back once, as it would after a closed ad, and not before the call
        // has returned.
        if (onClosed) engine_.mainThread().post([cb = std::move(onClosed)] { cb(false); });
        return;
    }
    // The clamp keeps a bad setting from holding an ad up for ever. The default 2000 gives a
    // deadline 2.0 seconds from now; 0 closes the ad at its first tick.
    const int ms = std::clamp(engine_.settings().getInt("ads.showMilliseconds", 2000), 0, 60000);
    showing_ = Showing{format, now() + ms / 1000.0, rewarded(format) ? std::move(onClosed) : nullptr};
    // Pacing restarts only when an ad really opens. After a no-fill refusal at count 2, the next
    // request arrives with count 3 and still passes a setting of 2.
    if (format == AdFormat::Interstitial) {
        lastInterstitialShown_ = now();
        interstitialRequests_ = 0;
    }
    record(operation, true, std::nullopt, {});
    overlayChanged();
    scheduleTick();
}

// The flag allows one queued tick at a time. If an ad is dismissed and another opens before the
// queued tick runs, the new ad uses that tick instead of starting a second chain.
void LocalAdService::scheduleTick() {
    if (tickPosted_) return;
    tickPosted_ = true;
    // One posted action per frame while an ad is up; it re-posts itself, so it runs once a frame.
    engine_.mainThread().post([self = self_] {
        if (LocalAdService* s = self.get()) {
            // Cleared before `tick`, which could not post the next one otherwise.
            s->tickPosted_ = false;
            s->tick();
        }
    });
}

void LocalAdService::tick() {
    // The ad may have been dismissed since this was posted; returning without re-posting ends the
    // chain.
    if (!showing_) return;
    // The small tolerance absorbs floating-point error in the times, which could otherwise keep
    // the ad up one frame longer.
    if (now() + 1e-9 >= showing_->closesAt) {
        // Read at the deadline, so a change made while the ad is up still counts.
        const bool closesEarly = engine_.settings().getInt("ads.playerClosesEarly", 0) != 0;
        // Direct delivery is fine here: `tick` already runs from the queue, after the show call
        // has returned.
        close(!closesEarly, true);
        return;
    }
    scheduleTick();
}

// Harmless with no ad up. The callback is posted, since this can run in the middle of input
// handling.
void LocalAdService::dismiss() {
    if (showing_) close(false, false);
}

// Requires `showing_` to be set, as it is dereferenced at once.
void LocalAdService::close(bool earned, bool deliverNow) {
    // Moved out first because the reset destroys the stored callback. With the ad cleared and the
    // close time noted before `cb` runs, the callback can request another ad.
    std::function<void(bool)> cb = std::move(showing_->onClosed);
    showing_.reset();
    lastFullScreenClosed_ = now();
    overlayChanged();
    if (!cb) return;
    if (deliverNow)
        cb(earned);
    else
        engine_.mainThread().post([cb = std::move(cb), earned] { cb(earned); });
}

AppStateSubscription LocalAdService::addHandler(std::function<void(AppState)> handler, Ref<Object> owner,
                                                bool owned) {
    // Ids count up from 1 and are not reused, so an old id can't remove a newer subscription.
    const AppStateSubscription id = nextHandler_++;
    // `owned` is needed because an empty `owner` alone could mean either "never had one" or
    // "destroyed since".
    handlers_.push_back({id, std::move(handler), owner, owned});
    return id;
}

AppStateSubscription LocalAdService::subscribeAppState(std::function<void(AppState)> handler) {
    return addHandler(std::move(handler), {}, false);
}

AppStateSubscription LocalAdService::subscribeAppState(Ref<Object> owner,
                                                       std::function<void(AppState)> handler) {
    return addHandler(std::move(handler), owner, true);
}

void LocalAdService::unsubscribeAppState(AppStateSubscription id) {
    std::erase_if(handlers_, [id](const Handler& h) { return h.id == id; });
}

void LocalAdService::notifyAppState(AppState state) {
    // Any thread: only the queue is touched here, and `self_` is a copy of fields set at
    // construction.
    engine_.mainThread().post([self = self_, state] {
        if (LocalAdService* s = self.get()) s->deliverAppState(state);
    });
}

void LocalAdService::deliverAppState(AppState state) {
    // Compared here, on the main thread, in the order the notifications were posted.
    if (state == appState_) return;
    // Stored before the handlers run, so one that asks `appState` gets the new state.
    appState_ = state;
    std::erase_if(handlers_, [](const Handler& h) { return h.owned && !h.owner; });
    // A handler may subscribe or unsubscribe; those changes apply from the next notification.
    std::vector<Handler> current = handlers_;
    // Walks the copy, because a handler that subscribes may reallocate `handlers_` and invalidate
    // its iterators.
    for (const Handler& h : current) {
        if (h.owned && !h.owner) continue;  // destroyed by an earlier handler of this round
        if (h.handler) h.handler(state);
    }
}

void LocalAdService::runOnMainThread(std::function<void()> action) {
    // Posted without `self_`, so the action does not depend on this service still existing.
    engine_.mainThread().post(std::move(action));
}

// Returns an independent snapshot. Position and type are filled in even with no banner up, so
// readers must check `banner` first.
LocalAdService::Overlay LocalAdService::overlay() const {
    Overlay o;
    o.banner = banner_;
    o.bannerPosition = bannerPosition_;
    o.bannerType = bannerType_;
    if (banner_) o.bannerLabel = kBannerLabel;
    if (showing_) {
        o.fullScreen = showing_->format;
        fullScreenLabel(showing_->format, o.fullScreenLabel);
        o.secondsLeft = secondsLeft();
    }
    return o;
}

double LocalAdService::secondsLeft() const {
    // A frame can pass the deadline before `tick` closes the ad, hence the floor at 0.
    return showing_ ? std::max(0.0, showing_->closesAt - now()) : 0.0;
}

void LocalAdService::fullScreenLabel(AdFormat format, std::string& out) {
    out.assign("PLACEHOLDER AD: ");
    out.append(formatName(format));
    out.append(" (local stand-in)");
}

void LocalAdService::overlayShapes(std::vector<OverlayShape>& out) const {
    // The shapes are written over the ones already in `out`, so that their strings keep their
    // storage: a backend asking every frame allocates nothing while the overlay stays the same.
    using Kind = OverlayShape::Kind;
    size_t n = 0;
    // Resets every field, since a reused shape still holds the values of its earlier role. The
    // returned reference lasts only until the next call, when `emplace_back` may move the shapes.
    auto next = [&out, &n](Kind kind, Vec2 min, Vec2 max, Color color) -> OverlayShape& {
        if (n == out.size()) out.emplace_back();
        OverlayShape& s = out[n++];
        s.kind = kind;
        s.min = min;
        s.max = max;
        s.color = color;
        s.cornerRadius = 0;
        s.text.clear();
        s.textSize = 0;
        s.bold = false;
        return s;
    };
    auto box = [&next](Vec2 min, Vec2 max, Color color, float radius) {
        next(Kind::Box, min, max, color).cornerRadius = radius;
    };
    // Returns the text for the caller to fill in, which must happen before another shape is added.
    auto label = [&next](Vec2 min, Vec2 max, float size, Color color, bool bold) -> std::string& {
        OverlayShape& s = next(Kind::Label, min, max, color);
        s.textSize = size;
        s.bold = bold;
        return s.text;
    };
    const Color ink = Color::rgb8(60, 64, 72), grey = Color::rgb8(120, 126, 136);
    const Color badge = Color::rgb8(255, 204, 64);
    const float width = float(kReferenceWidth), height = float(kReferenceHeight);
    if (banner_) {
        // A light strip along its edge, a hairline towards the game, the badge and the label.
        const float h = bannerType_ == BannerType::Standard ? 130.0f : 160.0f;
        const bool top = bannerPosition_ == BannerPosition::Top;
        // With y pointing up, a standard banner at the top spans 1790 to 1920, and one at the
        // bottom 0 to 130.
        const Vec2 min{0, top ? height - h : 0}, max{width, top ? height : h};
        const Vec2 badgeMin{min.x + 24, min.y + h * 0.5f - 30}, badgeMax{min.x + 114, min.y + h * 0.5f + 30};
        box(min, max, Color::rgb8(246, 247, 249), 0);
        // The 4-pixel line lies on the side facing the game: 1790 to 1794 for a standard top
        // banner, 126 to 130 for a bottom one.
        box({min.x, top ? min.y : max.y - 4}, {max.x, top ? min.y + 4 : max.y}, Color::rgb8(210, 214, 220),
            0);
        box(badgeMin, badgeMax, badge, 14);
        label(badgeMin, badgeMax, 38, ink, true).assign("Ad");
        label({min.x + 130, min.y}, {max.x - 20, max.y}, 40, ink, false).assign(kBannerLabel);
    }
    if (showing_) {
        // The game dimmed, the panel with its badge, what it is, when it closes, and the close mark.
        const Vec2 badgeMin{kPanelMin.x + 60, kPanelMax.y - 150},
            badgeMax{kPanelMin.x + 200, kPanelMax.y - 70};
        // Covers the whole canvas and comes after the banner's shapes, so the banner is dimmed
        // too.
        box({0, 0}, {width, height}, Color(0.08f, 0.09f, 0.11f, 0.82f), 0);
        box(kPanelMin, kPanelMax, Color::rgb8(250, 250, 252), 48);
        box(badgeMin, badgeMax, badge, 18);
        label(badgeMin, badgeMax, 48, ink, true).assign("Ad");
        fullScreenLabel(showing_->format,
                        label({kPanelMin.x + 40, 900}, {kPanelMax.x - 40, 1150}, 64, ink, true));
        label({kPanelMin.x + 40, 780}, {kPanelMax.x - 40, 880}, 40, grey, false)
            .assign("A stand-in: no real ad is shown");
        std::string& closes = label({kPanelMin.x + 40, 420}, {kPanelMax.x - 40, 520}, 40, grey, false);
        closes.assign("Closes in ");
        // Rounded up, so 1.2 seconds left reads 2 and 0 appears only once the time has run out.
        closes.append(std::to_string(int(std::ceil(secondsLeft()))));
        closes.append(" s");
        const Vec2 closeMin = kCloseCentre - Vec2(kCloseRadius), closeMax = kCloseCentre + Vec2(kCloseRadius);
        // A corner radius of half the box's side makes it a circle.
        box(closeMin, closeMax, ink, kCloseRadius);
        label(closeMin, closeMax, 64, Color::white(), true).assign("\xC3\x97");
    }
    // Drops shapes left from a fuller overlay: a banner gives 5 and a full-screen ad 9, so closing
    // the ad over a banner shrinks the list from 14 to 5.
    out.resize(n);
}

Vec2 LocalAdService::closeMarkCentre() {
    return kCloseCentre;
}

bool LocalAdService::closeMarkContains(Vec2 canvasPoint) {
    // The reach is 65: a press offset by (50, 40) is about 64 away and counts, while (50, 45) is
    // about 67 away and does not.
    return glm::length(canvasPoint - kCloseCentre) <= kCloseReach;
}

bool LocalAdService::takesPress(Vec2 screenPoint) {
    if (!showing_) return false;
    // The mark is defined in canvas pixels, so the screen point is converted first. The press that
    // closes the ad still returns true, which keeps it from the game.
    if (closeMarkContains(screenToCanvas(engine_, screenPoint))) dismiss();
    return true;
}

// Call this after the state has changed, since the listener gets a fresh snapshot. It runs
// synchronously, and the snapshot lives only for that call, so a listener must copy what it keeps.
void LocalAdService::overlayChanged() {
    if (onOverlayChanged) onOverlayChanged(overlay());
}

}  // namespace fb
