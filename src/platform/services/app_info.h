#pragma once
// What the build says about itself, and what else is installed on the device.
//
// The application identifier is read from the settings store (key "app.identifier", default
// "com.fixbench.game") each time it is asked for. The game puts it into store links, so only a
// well-formed identifier is used: dot-separated parts of letters, digits and '_', each starting
// with a letter. Anything else falls back to the default with one warning.

#include <string>
#include <string_view>
#include <vector>

#include "platform/core/ref.h"

namespace fb {

class SettingsStore;

class AppInfo {
  public:
    static constexpr const char* kProductName = "Fixbench";
    static constexpr const char* kDefaultIdentifier = "com.fixbench.game";
    static constexpr const char* kIdentifierKey = "app.identifier";

    explicit AppInfo(SettingsStore& settings) : settings_(settings) {}

    std::string productName() const { return kProductName; }
    std::string applicationId() const;

    static bool isValidIdentifier(std::string_view id);

  private:
    SettingsStore& settings_;
    mutable bool warned_ = false;
};

// The identifiers of the installed apps (Android package names).
class InstalledPackages : public Object {
  public:
    virtual std::vector<std::string> installed() = 0;
    // An exact match against each installed identifier.
    bool isInstalled(std::string_view id);
};

// On the desktop nothing is installed, unless a test says otherwise.
class LocalInstalledPackages : public InstalledPackages {
  public:
    std::vector<std::string> installed() override { return packages_; }
    void setInstalled(std::vector<std::string> packages) { packages_ = std::move(packages); }

  private:
    std::vector<std::string> packages_;
};

}  // namespace fb
