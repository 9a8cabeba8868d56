#pragma once
// The component that talks to the ad service on its own: it initialises the service, shows the
// banner once it is ready, and asks for an app-open ad each time the app comes back to the front.
// One per run, on the kept-alive ads object.

#include "platform/core/component.h"
#include "platform/services/ad_service.h"

namespace fixbench {

class AdManager : public fb::Component {
  public:
    void awake() override;
    void onDestroy() override;
    void OnInitialized();
    void OnAppStateChanged(fb::AppState state);

  private:
    fb::AppStateSubscription subscription_{};
};

}  // namespace fixbench
