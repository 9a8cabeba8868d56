#pragma once
// The platform services the game calls, in one place: `engine().services()`.
//
// Each service is an interface with a local implementation that works with nothing installed and
// keeps its records in the data folder (`EngineConfig::dataDir`) or, without one, in memory. Tests
// and platform ports swap an implementation with the `set...` calls; null puts the local one back.
// Swap before the game starts using a service: callers look a service up at each use and keep no
// reference to it across frames, and work a replaced service still had queued is dropped.
//
//   analytics()  design events                  -> analytics.jsonl
//   ads()        mediation stand-in, app state  -> ads.jsonl
//   share()      share sheet                    -> shared/share-<n>.*
//   urls()       web pages and store links (records only, until launching is switched on)
//   app()        product name, application identifier
//   packages()   installed apps
//   capture()    screen capture, PNG
//   files()      the data folder by file name
//   resources()  sprites by folder
//   random()     integers in [min, max) from the engine's seeded generator
//   clock()      local date and time, custom formats
//
// Owned by the engine, created after the settings store and destroyed before it. Main thread
// only, except where a service says otherwise.

#include <memory>
#include <string>

#include "platform/services/ad_service.h"
#include "platform/services/analytics.h"
#include "platform/services/app_info.h"
#include "platform/services/data_folder.h"
#include "platform/services/date_time.h"
#include "platform/services/packed_resources.h"
#include "platform/services/screen_capture.h"
#include "platform/services/share_sheet.h"
#include "platform/services/url_opener.h"

namespace fb {

class Engine;

class RandomInts {
  public:
    explicit RandomInts(Engine& engine) : engine_(engine) {}
    // An integer in [min, max); `min` when the range is empty.
    int range(int min, int max);

  private:
    Engine& engine_;
};

class Services {
  public:
    explicit Services(Engine& engine);
    ~Services();
    Services(const Services&) = delete;
    Services& operator=(const Services&) = delete;

    Analytics& analytics() { return *analytics_; }
    AdService& ads() { return *ads_; }
    ShareSheet& share() { return *share_; }
    UrlOpener& urls() { return *urls_; }
    AppInfo& app() { return app_; }
    InstalledPackages& packages() { return *packages_; }
    ScreenCapture& capture() { return *capture_; }
    DataFolder& files() { return *files_; }
    PackedResources& resources() { return resources_; }
    RandomInts& random() { return random_; }
    Clock& clock() { return *clock_; }

    void setAnalytics(std::unique_ptr<Analytics> s);
    void setAds(std::unique_ptr<AdService> s);
    void setShare(std::unique_ptr<ShareSheet> s);
    void setUrls(std::unique_ptr<UrlOpener> s);
    void setPackages(std::unique_ptr<InstalledPackages> s);
    void setFiles(std::unique_ptr<DataFolder> s);
    void setClock(std::unique_ptr<Clock> s);

    // The local implementations while they are in place, else null. For the window backend (URL
    // launching, ad overlay) and for tests.
    LocalAdService* localAds() { return dynamic_cast<LocalAdService*>(ads_.get()); }
    LocalAnalytics* localAnalytics() { return dynamic_cast<LocalAnalytics*>(analytics_.get()); }
    LocalShareSheet* localShare() { return dynamic_cast<LocalShareSheet*>(share_.get()); }
    LocalUrlOpener* localUrls() { return dynamic_cast<LocalUrlOpener*>(urls_.get()); }
    LocalInstalledPackages* localPackages() { return dynamic_cast<LocalInstalledPackages*>(packages_.get()); }
    LocalClock* localClock() { return dynamic_cast<LocalClock*>(clock_.get()); }

    // The clock's time as journals write it: "2026-03-12T09:41:07".
    std::string timestamp();
    static constexpr const char* kTimestampFormat = "yyyy-MM-dd'T'HH:mm:ss";

  private:
    Engine& engine_;
    AppInfo app_;
    PackedResources resources_;
    RandomInts random_;
    std::unique_ptr<Clock> clock_;
    std::unique_ptr<DataFolder> files_;
    std::unique_ptr<InstalledPackages> packages_;
    std::unique_ptr<Analytics> analytics_;
    std::unique_ptr<AdService> ads_;
    std::unique_ptr<ShareSheet> share_;
    std::unique_ptr<UrlOpener> urls_;
    std::unique_ptr<ScreenCapture> capture_;
};

}  // namespace fb
