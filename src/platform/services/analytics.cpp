#include "platform/services/analytics.h"

#include <nlohmann/json.hpp>

#include "platform/core/log.h"
#include "platform/services/services.h"
#include "platform/store/text_encoding.h"

namespace fb {

LocalAnalytics::LocalAnalytics(const std::filesystem::path& dataDir, Services& services)
    : journal_(dataDir, kFileName), services_(services) {}

void LocalAnalytics::initialise() {
    initialised_ = true;
}

void LocalAnalytics::designEvent(std::string_view eventId) {
    nlohmann::ordered_json entry;
    entry["event"] = std::string(eventId);
    entry["time"] = services_.timestamp();
    if (!initialised_) {
        entry["beforeInitialise"] = true;
        if (!warnedEarly_)
            logWarning("analytics event '%s' sent before the service was initialised",
                       printable(eventId).c_str());
        warnedEarly_ = true;
    }
    // Event texts are the game's own ASCII; a stray invalid byte becomes U+FFFD rather than
    // losing the event.
    journal_.append(entry.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace));
}

}  // namespace fb
