#pragma once
// What the game says its saved keys hold, so that the settings store can repair a file one key at
// a time instead of setting the whole of it aside.
//
// The engine knows no game keys: the game builds its schema and hands it to the engine's
// configuration before the store loads. A key the schema does not name is kept as it is found.
//
// A rule names the kind of a key and, for an int, the range it must lie in. The store applies the
// rules when it loads (see SettingsStore); the game's readers keep their own defaults, which is
// what a key gets when its value cannot be used at all.

#include <climits>
#include <map>
#include <string>
#include <string_view>

namespace fb {

struct SettingRule {
    enum class Kind { Int, String };
    Kind kind = Kind::Int;
    int min = INT_MIN;  // ints only; min <= max
    int max = INT_MAX;
};

class SettingsSchema {
  public:
    // An int key whose values lie in [min, max].
    SettingsSchema& intKey(std::string key, int min = INT_MIN, int max = INT_MAX);
    SettingsSchema& stringKey(std::string key);

    // The rule of `key`, or null when the schema does not name it.
    const SettingRule* find(std::string_view key) const;
    size_t size() const { return rules_.size(); }

  private:
    std::map<std::string, SettingRule, std::less<>> rules_;
};

}  // namespace fb
