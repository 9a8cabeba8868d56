#pragma once
// The ad service's own rhythm, apart from the level flow: it initialises the service, shows the
// banner once the service is ready, and asks for an app-open ad each time the app comes back to
// the front. One per run, on the kept-alive ads object.

#include "platform/core/component.h"
#include "platform/services/ad_service.h"

namespace fixbench {

class AdLifecycle : public fb::Component {
  public:
    void awake() override;
    void onDestroy() override;
    void onInitialised();
    void onAppStateChanged(fb::AppState state);

  private:
    fb::AppStateSubscription subscription_{};
};

}  // namespace fixbench
