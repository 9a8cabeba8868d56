#include "workshop/settings_schema.h"

#include <climits>

#include "game/contract.h"
#include "platform/services/app_info.h"
#include "promo/house_ad.h"
#include "workshop/job_ticket.h"

namespace fixbench {

fb::SettingsSchema settingsSchema() {
    fb::SettingsSchema schema;
    // Switches: 1 on, 0 off.
    schema.intKey(keys::kSound, 0, 1).intKey(keys::kMusic, 0, 1);
    schema.intKey(keys::kCaptions, 0, 1).intKey(keys::kReducedMotion, 0, 1);
    // Counters that only grow (RunState::countCompletedLevel, DisassemblyManager::nextLevel, the
    // tutorial): never below 0. "level" may lie past the guided levels; the scene falls back then.
    for (const char* counter :
         {keys::kCompletedLevels, keys::kGuidedLevel, keys::kTutorialStep, keys::kGuidedLevelIndex})
        schema.intKey(counter, 0, INT_MAX);
    // The repaired component is phone child 1..4, or 0 for the other jobs.
    schema.intKey(keys::kCurrentComponent, 0, phone::kLastComponent);
    schema.intKey(keys::kCurrentMobile, 0, int(JobTicket::kModelNames.size()) - 1);
    for (const char* text : {keys::kSticker, keys::kStoreWebHost, keys::kSocialPageId, keys::kSocialWebPage,
                             HouseAd::kStoreIdsKey, fb::AppInfo::kIdentifierKey})
        schema.stringKey(text);
    return schema;
}

}  // namespace fixbench
