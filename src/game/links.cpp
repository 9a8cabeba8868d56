#include "game/links.h"

#include <optional>
#include <string_view>

#include "game/contract.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/services/services.h"
#include "platform/store/settings_store.h"
#include "platform/store/text_encoding.h"

namespace fixbench {

namespace {

bool isHostChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.';
}

// What follows the host of an https address ("" or "/path?query"), or nothing when `url` is not
// one the game may open: another scheme, a user name or password before the host ("…@host"), a
// port other than https's own, a host of other characters than letters, digits, '-' and '.', or
// spaces, control characters or backslashes anywhere (a browser reads '\' as '/').
std::optional<std::string_view> afterHttpsHost(std::string_view url) {
    constexpr std::string_view kScheme = "https://";
    if (url.substr(0, kScheme.size()) != kScheme) return std::nullopt;
    for (char c : url)
        if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7F || c == '\\') return std::nullopt;
    url.remove_prefix(kScheme.size());
    const size_t end = url.find_first_of("/?#");
    const std::string_view authority = url.substr(0, end);
    const std::string_view rest = end == std::string_view::npos ? std::string_view() : url.substr(end);
    const size_t colon = authority.find(':');
    const std::string_view host = authority.substr(0, colon);
    if (colon != std::string_view::npos && authority.substr(colon) != ":443") return std::nullopt;
    if (host.empty() || host.front() == '.' || host.front() == '-') return std::nullopt;
    for (char c : host)
        if (!isHostChar(c)) return std::nullopt;
    return rest;
}

bool allDigits(std::string_view s) {
    if (s.empty() || s.size() > 30) return false;
    for (char c : s)
        if (c < '0' || c > '9') return false;
    return true;
}

// The setting under `key` when `valid` accepts it; otherwise the built-in default, with one
// warning per refused value in a run.
template <class Valid>
std::string checkedSetting(fb::SettingsStore& store, const char* key, const char* def, const char* rule,
                           Valid valid) {
    std::string value = store.getString(key, def);
    if (valid(value)) return value;
    const std::string shown = fb::printable(value, 120);
    fb::warnOnce(std::string("link ") + key + "=" + value,
                 "setting \"%s\" holds '%s', which is not %s; using %s", key, shown.c_str(), rule, def);
    return def;
}

}  // namespace

std::string storePageLink(fb::Engine& e) {
    const std::string host =
        checkedSetting(e.settings(), keys::kStoreWebHost, keys::kDefaultStoreWebHost,
                       "https:// and a host alone (no user name, no port but 443, nothing after the host)",
                       [](std::string_view v) {
                           auto rest = afterHttpsHost(v);
                           return rest && rest->empty();
                       });
    return host + "/store/apps/details?id=" + e.services().app().applicationId();
}

std::string socialPageLink(fb::Engine& e) {
    auto& store = e.settings();
    for (const std::string& installed : e.services().packages().installed())
        if (installed == packages::kSocialApp)
            return "fb://page/" + checkedSetting(store, keys::kSocialPageId, keys::kDefaultSocialPageId,
                                                 "a page number", allDigits);
    return socialWebPageLink(e);
}

std::string socialWebPageLink(fb::Engine& e) {
    return checkedSetting(e.settings(), keys::kSocialWebPage, keys::kDefaultSocialWebPage,
                          "an https address (no user name, no port but 443)",
                          [](std::string_view v) { return afterHttpsHost(v).has_value(); });
}

}  // namespace fixbench
