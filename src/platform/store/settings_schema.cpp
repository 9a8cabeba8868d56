/*
 * Builds a map from key to rule through chainable calls; naming a key again replaces its earlier
 * rule.
 */
#include "platform/store/settings_schema.h"

#include <utility>

#include "platform/core/log.h"

namespace fb {

SettingsSchema& SettingsSchema::intKey(std::string key, int min, int max) {
    // A reversed range such as (10, 1) is stored as 1..10, since std::clamp in `applySchema` needs
    // min <= max.
    if (!expect(min <= max, "an int key's range that is not empty")) std::swap(min, max);
    rules_[std::move(key)] = SettingRule{SettingRule::Kind::Int, min, max};
    return *this;
}

SettingsSchema& SettingsSchema::stringKey(std::string key) {
    rules_[std::move(key)] = SettingRule{SettingRule::Kind::String};
    return *this;
}

const SettingRule* SettingsSchema::find(std::string_view key) const {
    auto it = rules_.find(key);
    return it == rules_.end() ? nullptr : &it->second;
}

}  // namespace fb
