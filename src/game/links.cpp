#include "game/links.h"

#include "game/contract.h"
#include "platform/core/engine.h"
#include "platform/services/services.h"
#include "platform/store/settings_store.h"

namespace fixbench {

std::string storePageLink(fb::Engine& e) {
    std::string host = e.settings().getString(keys::kStoreWebHost, keys::kDefaultStoreWebHost);
    return host + "/store/apps/details?id=" + e.services().app().applicationId();
}

std::string socialPageLink(fb::Engine& e) {
    auto& store = e.settings();
    for (const std::string& installed : e.services().packages().installed())
        if (installed == packages::kSocialApp)
            return "fb://page/" + store.getString(keys::kSocialPageId, keys::kDefaultSocialPageId);
    return socialWebPageLink(e);
}

std::string socialWebPageLink(fb::Engine& e) {
    return e.settings().getString(keys::kSocialWebPage, keys::kDefaultSocialWebPage);
}

}  // namespace fixbench
