/*
 * Settles which application identifier the program reports and whether a given app is among the
 * installed ones. The identifier is read from settings at each request and passes a syntax check
 * before it is returned.
 */
#include "platform/services/app_info.h"

#include "platform/core/log.h"
#include "platform/store/settings_store.h"
#include "platform/store/text_encoding.h"

namespace fb {

bool AppInfo::isValidIdentifier(std::string_view id) {
    if (id.empty() || id.size() > 255) return false;
    bool partStart = true;
    for (char c : id) {
        const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        const bool digit = c >= '0' && c <= '9';
        if (c == '.') {
            if (partStart) return false;  // empty part
            partStart = true;
            continue;
        }
        // A letter must open each part, so "com.9game" fails while "com.game9" passes.
        if (partStart && !letter) return false;
        if (!letter && !digit && c != '_') return false;
        partStart = false;
    }
    // True here means the last character was a dot, as in "com.game.".
    return !partStart;
}

std::string AppInfo::applicationId() const {
    std::string id = settings_.getString(kIdentifierKey, kDefaultIdentifier);
    if (isValidIdentifier(id)) return id;
    // The flag lives as long as this object, so repeated calls with a bad setting log once.
    if (!warned_)
        logWarning("setting \"%s\" holds '%s', which is not an application identifier; using %s",
                   kIdentifierKey, printable(id).c_str(), kDefaultIdentifier);
    warned_ = true;
    return kDefaultIdentifier;
}

bool InstalledPackages::isInstalled(std::string_view id) {
    for (const std::string& p : installed())
        if (p == id) return true;
    return false;
}

}  // namespace fb
