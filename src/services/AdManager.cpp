/*
 * Starts the ad service and reacts to its two notifications: ready shows the bottom banner, and a
 * change to the foreground asks for an app-open ad. The callbacks hold a Ref and do nothing once
 * the component is gone.
 */
#include "services/AdManager.h"

#include "platform/core/engine.h"
#include "platform/services/services.h"

namespace fixbench {

void AdManager::awake() {
    auto& ads = engine().services().ads();
    fb::Ref<AdManager> self(this);
    ads.initialise([self] {
        if (AdManager* m = self.get()) m->OnInitialized();
    });
    subscription_ = ads.subscribeAppState(fb::Ref<fb::Object>(this), [self](fb::AppState state) {
        if (AdManager* m = self.get()) m->OnAppStateChanged(state);
    });
}

void AdManager::onDestroy() {
    // Ends the subscription taken in awake(), whose handle is kept for this.
    engine().services().ads().unsubscribeAppState(subscription_);
}

void AdManager::OnInitialized() {
    engine().services().ads().showBanner(fb::BannerPosition::Bottom, fb::BannerType::Adaptive);
}

void AdManager::OnAppStateChanged(fb::AppState state) {
    // The notification may come from outside the frame loop; the reaction waits for the next frame.
    engine().services().ads().runOnMainThread([state] {
        // `state` is captured by value because this runs after the notification has returned.
        if (state == fb::AppState::Foreground) fb::engine().services().ads().showAppOpenAd();
    });
}

}  // namespace fixbench
