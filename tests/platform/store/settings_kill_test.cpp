// A process killed at any moment while saving leaves a settings file that holds a complete set of
// values: the old one or the new one, never a mix, never a damaged file.

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <nlohmann/json.hpp>
#include <random>
#include <thread>

#include "platform/store/settings_store.h"
#include "platform/store/store_test_support.h"

namespace {

namespace fs = std::filesystem;

// One consistent set for counter n: every key derives from n, and the padding makes each write
// long enough that kills land in the middle of it.
void writeSet(fb::SettingsStore& s, int n) {
    s.setInt("counter", n);
    s.setInt("twice", 2 * n);
    s.setString("text", "set " + std::to_string(n));
    s.setString("padding", std::string(20000 + n % 97, char('a' + n % 26)));
}

// The counter of a consistent set, or -1 (with a failure) when the file mixes sets or is damaged.
int checkSet(const std::string& bytes) {
    auto doc = nlohmann::json::parse(bytes, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        ADD_FAILURE() << "the settings file does not parse (" << bytes.size() << " bytes)";
        return -1;
    }
    int n = doc.value("counter", -1);
    bool whole = doc.value("twice", -1) == 2 * n &&
                 doc.value("text", std::string()) == "set " + std::to_string(n) &&
                 doc.value("padding", std::string()) == std::string(20000 + n % 97, char('a' + n % 26));
    if (!whole) {
        ADD_FAILURE() << "the settings file mixes two sets (counter " << n << ")";
        return -1;
    }
    return n;
}

class SettingsKill : public fbtest::TempDirTest {};

TEST_F(SettingsKill, KilledWhileSavingLeavesTheOldOrTheNewCompleteSet) {
    const fs::path file = dir / "settings.json";
    std::mt19937 rng(20260312);
    std::uniform_int_distribution<int> delayUs(500, 30000);
    int last = 0;
    int kills = 0;
    for (int round = 0; round < 30; ++round) {
        pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            // Each child goes on from what the previous one left, so the counter only grows.
            fb::SettingsStore s(dir);
            int n = s.getInt("counter", 0);
            for (;;) {
                writeSet(s, ++n);
                if (!s.save()) ::_exit(3);
            }
        }
        std::this_thread::sleep_for(std::chrono::microseconds(delayUs(rng)));
        ::kill(pid, SIGKILL);
        int status = 0;
        ::waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the saving child stopped by itself, status " << status;
        ++kills;

        if (!fs::exists(file)) {
            EXPECT_EQ(last, 0) << "the file vanished after round " << round;
            continue;
        }
        int n = checkSet(readAll(file));
        ASSERT_GE(n, 0);
        EXPECT_GE(n, last) << "an older set came back";
        last = n;
    }
    EXPECT_EQ(kills, 30);
    EXPECT_GT(last, 0) << "no save completed in any round";

    // The store reads the survivor as it is, and cleans up temporaries the kills left.
    testing::internal::CaptureStderr();
    fb::SettingsStore s(dir);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(s.loadResult(), fb::SettingsStore::LoadResult::Loaded);
    EXPECT_EQ(s.getInt("counter"), last);
    EXPECT_EQ(entries(), std::vector<std::string>{"settings.json"});
}

}  // namespace
