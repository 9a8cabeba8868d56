// The settings store: values, the file format, damaged files and folders that cannot be written.

#include "platform/store/settings_store.h"

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <nlohmann/json.hpp>

#include "platform/store/store_test_support.h"
#include "support/log_watch.h"

namespace {

using fb::SettingsStore;
using Load = fb::SettingsStore::LoadResult;
namespace fs = std::filesystem;

class SettingsStoreTest : public fbtest::TempDirTest {
  protected:
    fs::path file() const { return dir / "settings.json"; }
    std::vector<std::string> damagedFiles() const {
        std::vector<std::string> out;
        for (auto& n : entries())
            if (n.rfind("settings.json.damaged-", 0) == 0) out.push_back(n);
        return out;
    }
};

// Keys are JSON keys, never paths; any bytes go and come back.
const std::vector<std::string> kOddKeys = {
    "",
    "../../escape",
    "/etc/passwd",
    "a/b\\c",
    std::string("nul\0inside", 10),
    std::string("\0leading", 8),
    "\xff\xfe not utf-8",
    "Gr\xc3\xb6\xc3\x9f"
    "e",
    "quote\" and \\ and \n newline",
};

TEST_F(SettingsStoreTest, ValuesOfBothKindsSurviveARoundTripThroughTheFile) {
    {
        SettingsStore s(dir);
        EXPECT_EQ(s.loadResult(), Load::Fresh);
        s.setInt("Sound", 0);
        s.setInt("min", INT_MIN);
        s.setInt("max", INT_MAX);
        s.setString("stiker", "");
        s.setString("digits", "42");
        s.setString("bytes", std::string("\x00\x01\xff\xc3(", 5));
        for (size_t i = 0; i < kOddKeys.size(); ++i) s.setInt(kOddKeys[i], int(i) * 10 - 3);
        ASSERT_TRUE(s.save());
    }
    SettingsStore t(dir);
    EXPECT_EQ(t.loadResult(), Load::Loaded);
    EXPECT_EQ(t.getInt("Sound", 1), 0);
    EXPECT_EQ(t.getInt("min"), INT_MIN);
    EXPECT_EQ(t.getInt("max"), INT_MAX);
    EXPECT_TRUE(t.hasKey("stiker"));
    EXPECT_EQ(t.getString("stiker", "x"), "");
    EXPECT_EQ(t.getString("digits"), "42");
    EXPECT_EQ(t.getInt("digits", -1), -1);  // a string that looks like a number stays a string
    EXPECT_EQ(t.getString("bytes"), std::string("\x00\x01\xff\xc3(", 5));
    for (size_t i = 0; i < kOddKeys.size(); ++i) EXPECT_EQ(t.getInt(kOddKeys[i], 999), int(i) * 10 - 3) << i;
    EXPECT_EQ(t.size(), 6 + kOddKeys.size());

    // Nothing but the settings file was written, wherever the keys pointed.
    EXPECT_EQ(entries(), std::vector<std::string>{"settings.json"});
    // The file is a readable JSON object in which ints and strings keep their kinds.
    auto doc = nlohmann::json::parse(readAll(file()));
    ASSERT_TRUE(doc.is_object());
    EXPECT_TRUE(doc["Sound"].is_number_integer());
    EXPECT_TRUE(doc["digits"].is_string());
    EXPECT_EQ(doc["../../escape"], 7);
}

TEST_F(SettingsStoreTest, MissingKeysAndKindMismatchesGiveTheDefault) {
    SettingsStore s(dir);
    EXPECT_FALSE(s.hasKey("Music"));
    EXPECT_EQ(s.getInt("Music", 1), 1);
    EXPECT_EQ(s.getString("Music", "def"), "def");

    s.setString("k", "5");
    EXPECT_TRUE(s.hasKey("k"));
    EXPECT_EQ(s.getInt("k", 3), 3);
    s.setInt("k", 5);  // a write replaces the kind
    EXPECT_EQ(s.getInt("k", 3), 5);
    EXPECT_EQ(s.getString("k", "none"), "none");

    s.setInt("gone", 1);
    s.deleteKey("gone");
    EXPECT_FALSE(s.hasKey("gone"));
    ASSERT_TRUE(s.save());
    EXPECT_FALSE(SettingsStore(dir).hasKey("gone"));

    s.deleteAll();
    EXPECT_EQ(s.size(), 0u);
    ASSERT_TRUE(s.save());
    EXPECT_EQ(SettingsStore(dir).size(), 0u);
}

TEST_F(SettingsStoreTest, SaveIfChangedWritesOnlyAfterARealChange) {
    SettingsStore s(dir);
    s.setInt("a", 1);
    ASSERT_TRUE(s.save());
    fs::remove(file());
    s.setInt("a", 1);  // same value: nothing to save
    EXPECT_FALSE(s.hasUnsavedChanges());
    EXPECT_TRUE(s.saveIfChanged());
    EXPECT_FALSE(fs::exists(file()));
    s.setInt("a", 2);
    EXPECT_TRUE(s.saveIfChanged());
    EXPECT_EQ(SettingsStore(dir).getInt("a"), 2);
}

TEST(SettingsStoreMemory, AnEmptyFolderMeansMemoryOnly) {
    SettingsStore s{fs::path()};
    EXPECT_EQ(s.loadResult(), Load::MemoryOnly);
    s.setInt("a", 4);
    EXPECT_TRUE(s.save());
    EXPECT_EQ(s.getInt("a"), 4);
    EXPECT_TRUE(s.filePath().empty());
}

struct DamagedCase {
    const char* name;
    std::string bytes;
};

std::string garbage() {
    std::string g;
    uint32_t x = 12345;
    for (int i = 0; i < 3000; ++i) {
        x = x * 1103515245u + 12345u;
        g += char(x >> 24);
    }
    return g;
}

const std::vector<DamagedCase> kDamaged = {
    {"empty", ""},
    {"cut short", "{\"Sound\": 1, \"Mus"},
    {"not json", "Sound=1\nMusic=0\n"},
    {"binary garbage", garbage()},
    {"array", "[1, 2, 3]"},
    {"bare string", "\"Sound\""},
    {"trailing data", "{\"Sound\": 1} {}"},
    {"fraction", "{\"Sound\": 1.5}"},
    {"boolean", "{\"Sound\": true}"},
    {"null", "{\"Sound\": null}"},
    {"nested array", "{\"Sound\": [1]}"},
    {"foreign object", "{\"Sound\": {\"on\": 1}}"},
    {"broken base64 value", "{\"Sound\": {\"base64\": \"!!!!\"}}"},
    {"broken base64 key", "{\"\\u0000%%%%\": 1}"},
    {"int out of range", "{\"Sound\": 4294967296}"},
    {"negative out of range", "{\"Sound\": -2147483649}"},
    {"invalid utf-8 in a string", "{\"Sound\": \"\xff\"}"},
    {"deep nesting", std::string(100000, '[')},
};

TEST_F(SettingsStoreTest, ADamagedFileIsSetAsideWithItsBytesAndTheStoreStartsFromDefaults) {
    fbtest::ExpectLog expected("is unusable");
    for (const auto& c : kDamaged) {
        SCOPED_TRACE(c.name);
        writeAll(file(), c.bytes);
        testing::internal::CaptureStderr();
        SettingsStore s(dir);
        std::string err = testing::internal::GetCapturedStderr();

        EXPECT_EQ(s.loadResult(), Load::SetAside);
        EXPECT_EQ(s.size(), 0u);
        EXPECT_EQ(s.getInt("Sound", 1), 1);
        EXPECT_FALSE(fs::exists(file()));
        ASSERT_TRUE(fs::exists(s.setAsidePath()));
        EXPECT_EQ(readAll(s.setAsidePath()), c.bytes);
        // Said once, with both paths.
        EXPECT_EQ(countOf(err, "fixbench:"), 1u) << err;
        EXPECT_NE(err.find(file().string()), std::string::npos) << err;
        EXPECT_NE(err.find(s.setAsidePath().string()), std::string::npos) << err;

        // The next save writes a fresh file and leaves the set-aside one alone.
        s.setInt("Sound", 0);
        ASSERT_TRUE(s.save());
        EXPECT_EQ(readAll(s.setAsidePath()), c.bytes);
        testing::internal::CaptureStderr();
        SettingsStore again(dir);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        EXPECT_EQ(again.getInt("Sound", 1), 0);
        fs::remove(file());
    }
    // Every damaged file got its own name within the same second: none was overwritten.
    EXPECT_EQ(damagedFiles().size(), kDamaged.size());
}

TEST_F(SettingsStoreTest, AFolderOrAPipeInTheFilesPlaceIsSetAsideWithoutWaiting) {
    fbtest::ExpectLog expected("is unusable");
    fs::create_directory(file());
    writeAll(file() / "inner", "keep me");
    testing::internal::CaptureStderr();
    SettingsStore s(dir);
    testing::internal::GetCapturedStderr();
    ASSERT_EQ(s.loadResult(), Load::SetAside);
    EXPECT_EQ(readAll(s.setAsidePath() / "inner"), "keep me");
    ASSERT_TRUE(s.save());

    fs::remove(file());
    ASSERT_EQ(::mkfifo(file().c_str(), 0600), 0);
    testing::internal::CaptureStderr();
    SettingsStore p(dir);  // would hang here if it opened the pipe to read it
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(p.loadResult(), Load::SetAside);
    EXPECT_TRUE(fs::is_fifo(p.setAsidePath()));
}

TEST_F(SettingsStoreTest, AFileLargerThanTheLimitCountsAsDamaged) {
    fbtest::ExpectLog expected("is unusable");
    std::string big = "{\"a\": \"" + std::string(SettingsStore::kMaxFileBytes, 'x') + "\"}";
    writeAll(file(), big);
    testing::internal::CaptureStderr();
    SettingsStore s(dir);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(s.loadResult(), Load::SetAside);
    EXPECT_EQ(fs::file_size(s.setAsidePath()), big.size());
}

TEST_F(SettingsStoreTest, AFolderThatCannotBeCreatedKeepsValuesInMemoryWithOneWarning) {
    fbtest::ExpectLog expected("settings could not be saved");
    writeAll(dir / "plain-file", "x");
    const fs::path blocked = dir / "plain-file" / "data";  // a folder below a file cannot exist
    testing::internal::CaptureStderr();
    SettingsStore s(blocked);
    s.setInt("CurrentLvlNo", 3);
    bool first = s.save();
    s.setInt("CurrentLvlNo", 4);
    bool second = s.save();
    bool third = s.save();
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(s.loadResult(), Load::Fresh);
    EXPECT_FALSE(first);
    EXPECT_FALSE(second);
    EXPECT_FALSE(third);
    EXPECT_EQ(countOf(err, "fixbench:"), 1u) << err;
    EXPECT_EQ(s.getInt("CurrentLvlNo"), 4);
    EXPECT_TRUE(s.hasUnsavedChanges());
}

TEST_F(SettingsStoreTest, AReadOnlyFolderKeepsValuesInMemoryWithOneWarning) {
    fbtest::ExpectLog expected("settings could not be saved");
    if (::geteuid() == 0) GTEST_SKIP() << "permissions do not bind root";
    const fs::path ro = dir / "ro";
    fs::create_directory(ro);
    ::chmod(ro.c_str(), 0500);
    testing::internal::CaptureStderr();
    SettingsStore s(ro);
    s.setInt("a", 1);
    EXPECT_FALSE(s.save());
    EXPECT_FALSE(s.save());
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(countOf(err, "fixbench:"), 1u) << err;
    EXPECT_EQ(s.getInt("a"), 1);
}

TEST_F(SettingsStoreTest, ADamagedFileThatCannotBeMovedAsideIsNeverSavedOver) {
    fbtest::ExpectLog expected{"could not be moved aside", "settings not saved"};
    if (::geteuid() == 0) GTEST_SKIP() << "permissions do not bind root";
    writeAll(file(), "not json");
    ::chmod(dir.c_str(), 0500);
    testing::internal::CaptureStderr();
    SettingsStore s(dir);
    s.setInt("Sound", 0);
    EXPECT_FALSE(s.save());
    EXPECT_FALSE(s.save());
    std::string err = testing::internal::GetCapturedStderr();
    ::chmod(dir.c_str(), 0700);
    EXPECT_EQ(s.loadResult(), Load::Untouchable);
    EXPECT_EQ(readAll(file()), "not json");
    EXPECT_EQ(countOf(err, "fixbench:"), 2u) << err;  // the damaged file, then the first refused save
    EXPECT_EQ(s.getInt("Sound", 1), 0);
}

// A write that fails halfway (here: the file-size limit, as on a full disk) must leave the old
// file whole and say that the save failed. Run in a child so the limit binds only there.
TEST_F(SettingsStoreTest, AWriteThatFailsHalfwayLeavesTheOldFileWhole) {
    {
        SettingsStore s(dir);
        s.setInt("CurrentLvlNo", 7);
        ASSERT_TRUE(s.save());
    }
    const std::string before = readAll(file());
    pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        ::signal(SIGXFSZ, SIG_IGN);
        rlimit lim{64, 64};
        ::setrlimit(RLIMIT_FSIZE, &lim);
        SettingsStore s(dir);
        s.setInt("CurrentLvlNo", 8);
        s.setString("big", std::string(5000, 'b'));
        ::_exit(s.save() ? 1 : 0);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "save() reported success";
    EXPECT_EQ(readAll(file()), before);
    EXPECT_EQ(entries(), std::vector<std::string>{"settings.json"}) << "the temporary file was left behind";
}

}  // namespace
