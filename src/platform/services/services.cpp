/*
 * Owns the platform services and starts each with its local implementation. Most can be swapped
 * through a setter, where null brings the local one back. Several services receive a reference to
 * this object and can reach the others through it, so what they find depends on what is installed
 * at that moment.
 */
#include "platform/services/services.h"

#include "platform/core/engine.h"

namespace fb {

// The engine's generator is looked up at each call, and the bounds are passed on unchanged.
int RandomInts::range(int min, int max) {
    return engine_.random().range(min, max);
}

Services::Services(Engine& engine) : engine_(engine), app_(engine.settings()), random_(engine) {
    // The engine is still being built: only its configuration and settings store exist, and no
    // service may reach for `engine.services()` before this constructor has returned.
    const auto& dir = engine.config().dataDir;
    // The clock, files and packages come first because they need nothing from this object; the
    // services given `*this` follow.
    clock_ = std::make_unique<LocalClock>();
    files_ = std::make_unique<LocalDataFolder>(dir);
    packages_ = std::make_unique<LocalInstalledPackages>();
    analytics_ = std::make_unique<LocalAnalytics>(dir, *this);
    ads_ = std::make_unique<LocalAdService>(engine, *this);
    share_ = std::make_unique<LocalShareSheet>(engine, *this);
    urls_ = std::make_unique<LocalUrlOpener>();
    capture_ = std::make_unique<ScreenCapture>(engine, *this);
}

Services::~Services() = default;

// Goes through the installed clock, so a replacement set with `setClock` also decides the
// timestamps.
std::string Services::timestamp() {
    return clock_->format(kTimestampFormat);
}

void Services::setAnalytics(std::unique_ptr<Analytics> s) {
    // The replacement is complete before the old service is destroyed, so for a moment both exist.
    // References to the old one are invalid afterwards.
    analytics_ = s ? std::move(s) : std::make_unique<LocalAnalytics>(engine_.config().dataDir, *this);
}
void Services::setAds(std::unique_ptr<AdService> s) {
    ads_ = s ? std::move(s) : std::make_unique<LocalAdService>(engine_, *this);
}
void Services::setShare(std::unique_ptr<ShareSheet> s) {
    share_ = s ? std::move(s) : std::make_unique<LocalShareSheet>(engine_, *this);
}
void Services::setUrls(std::unique_ptr<UrlOpener> s) {
    urls_ = s ? std::move(s) : std::make_unique<LocalUrlOpener>();
}
void Services::setPackages(std::unique_ptr<InstalledPackages> s) {
    packages_ = s ? std::move(s) : std::make_unique<LocalInstalledPackages>();
}
void Services::setFiles(std::unique_ptr<DataFolder> s) {
    // The folder is taken from the configuration again, so the restored service uses the
    // configured location but starts with no in-memory files.
    files_ = s ? std::move(s) : std::make_unique<LocalDataFolder>(engine_.config().dataDir);
}
void Services::setClock(std::unique_ptr<Clock> s) {
    clock_ = s ? std::move(s) : std::make_unique<LocalClock>();
}

}  // namespace fb
