// The game's saved keys as the store checks them: a wrongly typed switch or a hand-edited level
// costs only that key, and a file the game wrote itself loads untouched.

#include "workshop/settings_schema.h"

#include <gtest/gtest.h>

#include <climits>
#include <variant>

#include "game/contract.h"
#include "platform/store/settings_store.h"
#include "platform/store/store_test_support.h"
#include "support/log_watch.h"

namespace {

using fb::SettingsStore;
using Load = fb::SettingsStore::LoadResult;
namespace keys = fixbench::keys;

class GameSettingsSchema : public fbtest::TempDirTest {};

struct Case {
    const char* key;
    std::string json;
    std::variant<std::monostate, int> after;  // monostate: gone, the reader's default applies
};

// Each case puts one bad key beside a good one and loads the file through the real schema, so both
// the repair and its limits are checked.
TEST_F(GameSettingsSchema, EachBadKeyIsRepairedAndTheRestOfTheProgressKept) {
    fbtest::ExpectLog expected("repaired");
    // Whole numbers written as text are converted, and numbers out of range move to the nearest
    // limit: -5 becomes 0 and 3 becomes 1. Values of the wrong kind that cannot be converted, such
    // as "twelve" or true for a switch, are dropped.
    const Case cases[] = {
        {keys::kCompletedLevels, "\"12\"", 12},
        {keys::kCompletedLevels, "-5", 0},
        {keys::kCompletedLevels, "\"twelve\"", {}},
        {keys::kSound, "true", {}},
        {keys::kMusic, "3", 1},
        {keys::kGuidedLevel, "-1", 0},
        {keys::kTutorialStep, "\"2\"", 2},
        {keys::kCurrentComponent, "9", fixbench::phone::kLastComponent},
        {keys::kSticker, "5", {}},
        {keys::kStoreWebHost, "1", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + ": " + c.json);
        // The good key must differ from the bad one, or the file would name the same key twice.
        // Converting to std::string makes this compare the text and not the pointers.
        const std::string other =
            c.key == std::string(keys::kCompletedLevels) ? keys::kGuidedLevel : keys::kCompletedLevels;
        writeAll(dir / "settings.json", "{\"" + other + "\": 16, \"" + c.key + "\": " + c.json + "}");
        testing::internal::CaptureStderr();
        SettingsStore s(dir, fixbench::settingsSchema());
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(s.loadResult(), Load::Repaired);
        EXPECT_EQ(s.getInt(other), 16);
        // get_if gives null for monostate, which selects the hasKey check. The default of -7
        // matches no expected value, so a dropped key cannot pass as a repaired one.
        if (const int* v = std::get_if<int>(&c.after))
            EXPECT_EQ(s.getInt(c.key, -7), *v);
        else
            EXPECT_FALSE(s.hasKey(c.key));
    }
}

TEST_F(GameSettingsSchema, AFileTheGameWroteLoadsUntouched) {
    // The level count sits at the largest int and one text is empty, so valid extremes must not be
    // repaired. The final byte comparison also fails if loading rewrites the file in another
    // layout.
    const std::string bytes =
        "{\"CurrentComponent\": 4, \"CurrentLvlNo\": 2147483647, \"CurrentMobile\": 0, \"LevelIndex\": 0, "
        "\"Music\": 0, \"ScrewDriver\": 1, \"Sound\": 1, \"TutIndex\": 5, \"level\": 3, \"stiker\": \"\", "
        "\"stiker2\": 0, \"store.webHost\": \"https://play.google.com\"}";
    writeAll(dir / "settings.json", bytes);
    SettingsStore s(dir, fixbench::settingsSchema());
    EXPECT_EQ(s.loadResult(), Load::Loaded);
    EXPECT_TRUE(s.repairs().empty());
    EXPECT_EQ(s.size(), 12u);
    EXPECT_EQ(readAll(dir / "settings.json"), bytes);
}

}  // namespace
