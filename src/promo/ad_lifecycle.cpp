/*
 * Ties the component to the ad service: waking starts the service and subscribes to app-state
 * changes, and destruction ends the subscription. The callbacks hold a Ref and test it, so one
 * that arrives after the component is gone does nothing.
 */
#include "promo/ad_lifecycle.h"

#include "platform/core/engine.h"
#include "platform/services/services.h"

namespace fixbench {

void AdLifecycle::awake() {
    auto& ads = engine().services().ads();
    fb::Ref<AdLifecycle> self(this);
    ads.initialise([self] {
        if (AdLifecycle* m = self.get()) m->onInitialised();
    });
    subscription_ = ads.subscribeAppState(fb::Ref<fb::Object>(this), [self](fb::AppState state) {
        if (AdLifecycle* m = self.get()) m->onAppStateChanged(state);
    });
}

void AdLifecycle::onDestroy() {
    engine().services().ads().unsubscribeAppState(subscription_);
}

void AdLifecycle::onInitialised() {
    engine().services().ads().showBanner(fb::BannerPosition::Bottom, fb::BannerType::Adaptive);
}

void AdLifecycle::onAppStateChanged(fb::AppState state) {
    // The notification may come from outside the frame loop; the reaction waits for the next frame.
    engine().services().ads().runOnMainThread([state] {
        // Captures the state alone, so the queued call needs no live component.
        if (state == fb::AppState::Foreground) fb::engine().services().ads().showAppOpenAd();
    });
}

}  // namespace fixbench
