#pragma once
// Opening web pages and store deep links.
//
// Only URLs of an allowed scheme are opened: http, https and the store's "market" links, plus any
// a platform port adds. A URL must be printable ASCII without spaces (percent-encode the rest),
// at most `kMaxLength` bytes, and name a host (http, https) or a target ("market://details?...").
// A refused URL is reported on stderr and nothing starts.
//
// The local opener starts `xdg-open` with the URL as its one argument through posix_spawnp: no
// shell ever sees the URL, so quotes, ';', '$(...)' and the like in it stay plain characters. It
// does that only when launching is switched on (the desktop game does so); by default, as in
// headless runs and tests, it only records what it would open. Started programs are reaped
// without waiting, at later calls and when the opener goes.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <sys/types.h>

#include "platform/core/ref.h"

namespace fb {

class UrlOpener : public Object {
  public:
    // True when the URL was accepted and handed on.
    virtual bool open(std::string_view url) = 0;
    // Whether `open` would accept the URL (nothing is opened, nothing reported).
    virtual bool canOpen(std::string_view url) const = 0;
};

class LocalUrlOpener : public UrlOpener {
  public:
    static constexpr size_t kMaxLength = 8192;

    LocalUrlOpener();
    ~LocalUrlOpener() override;

    bool open(std::string_view url) override;
    bool canOpen(std::string_view url) const override { return !checkUrl(url, schemes_); }

    // Why `url` is refused under `schemes` (lower case), or nothing when it may be opened.
    static std::optional<std::string> checkUrl(std::string_view url, const std::vector<std::string>& schemes);

    void setLaunching(bool on) { launching_ = on; }
    bool launching() const { return launching_; }
    // The program started with the URL; looked up in PATH unless it contains a '/'.
    void setProgram(std::string program) { program_ = std::move(program); }
    void allowScheme(std::string scheme);
    const std::vector<std::string>& schemes() const { return schemes_; }

    // Every accepted URL, in order, whether launched or only recorded.
    const std::vector<std::string>& opened() const { return opened_; }
    // Collects started programs that have ended; with `wait`, waits for all of them (tests only:
    // never on the game's main thread). Returns how many were collected.
    int reapChildren(bool wait);
    // The process ids of the programs started so far and not yet collected.
    const std::vector<pid_t>& children() const { return children_; }

  private:
    bool launch(const std::string& url);

    bool launching_ = false;
    std::string program_ = "xdg-open";
    std::vector<std::string> schemes_{"http", "https", "market"};
    std::vector<std::string> opened_;
    std::vector<pid_t> children_;
};

}  // namespace fb
