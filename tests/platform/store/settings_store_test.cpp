// The settings store: values, the file format, damaged files and folders that cannot be written.

#include "platform/store/settings_store.h"

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <nlohmann/json.hpp>
#include <optional>
#include <variant>

#include "platform/store/atomic_file.h"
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
    {"invalid utf-8 in a string", "{\"Sound\": \"\xff\"}"},
    {"deep nesting", std::string(100000, '[')},
    {"cut short inside a skipped value", "{\"Sound\": [1, [2"},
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
    {
        // Closed before the next one opens: two stores at once on a folder are two copies of
        // the game, and the second one writes nothing.
        testing::internal::CaptureStderr();
        SettingsStore s(dir);
        testing::internal::GetCapturedStderr();
        ASSERT_EQ(s.loadResult(), Load::SetAside);
        EXPECT_EQ(readAll(s.setAsidePath() / "inner"), "keep me");
        ASSERT_TRUE(s.save());
    }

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

// --- two copies of the game on one folder

TEST_F(SettingsStoreTest, ASecondStoreOnAFolderInUseReadsButNeverWrites) {
    fbtest::ExpectLog expected("another copy of the game holds");
    SettingsStore first(dir);
    first.setInt("CurrentLvlNo", 12);
    ASSERT_TRUE(first.save());
    // The first copy's save in progress, as a kill or a slow disk leaves it for a moment.
    const fs::path inFlight = dir / ".settings.json.tmp-Ab12Cd";
    writeAll(inFlight, "{\"CurrentLvlNo\": 16}");
    first.setInt("CurrentLvlNo", 16);
    ASSERT_TRUE(first.save());

    testing::internal::CaptureStderr();
    SettingsStore second(dir);
    EXPECT_EQ(second.loadResult(), Load::InUse);
    EXPECT_EQ(second.getInt("CurrentLvlNo"), 16);  // it reads what is there
    EXPECT_TRUE(fs::exists(inFlight)) << "the other copy's temporary file was deleted";
    second.setInt("CurrentLvlNo", 12);
    EXPECT_FALSE(second.save());
    EXPECT_FALSE(second.saveIfChanged());
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(countOf(err, "fixbench:"), 1u) << err;
    EXPECT_EQ(nlohmann::json::parse(readAll(file()))["CurrentLvlNo"], 16) << "progress went backwards";

    // A damaged file is the holder's to set aside, not the second copy's.
    writeAll(file(), "not json");
    SettingsStore third(dir);
    EXPECT_EQ(third.loadResult(), Load::InUse);
    EXPECT_EQ(readAll(file()), "not json");
    EXPECT_TRUE(damagedFiles().empty());
}

TEST_F(SettingsStoreTest, TheFolderIsFreeOnceTheHolderIsGoneAndItsStrayTemporariesAreCleared) {
    fs::path stray = dir / ".settings.json.tmp-Xy34Zw";
    {
        SettingsStore first(dir);
        writeAll(stray, "half a save");
    }
    // Also when the holder dies without closing anything.
    pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        SettingsStore inChild(dir);
        ::_exit(inChild.folderLock().held() ? 9 : 1);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 9) << "the child could not lock the folder";
    SettingsStore next(dir);
    EXPECT_TRUE(next.folderLock().held());
    EXPECT_EQ(next.loadResult(), Load::Fresh);
    next.setInt("a", 1);
    EXPECT_TRUE(next.save());
    EXPECT_EQ(entries(), std::vector<std::string>{"settings.json"});
}

// --- repairs key by key

// A few keys as a game would describe them.
fb::SettingsSchema gameLikeSchema() {
    fb::SettingsSchema schema;
    schema.intKey("Sound", 0, 1).intKey("CurrentLvlNo", 0, INT_MAX).stringKey("stiker");
    return schema;
}

using Expected = std::variant<std::monostate, int, std::string>;  // monostate: the key is gone

struct RepairCase {
    std::string key;    // as written in the file (JSON)
    std::string value;  // JSON text
    Expected after;
};

const std::vector<RepairCase> kRepairs = {
    // Kinds the store never writes: the key goes, whatever its name.
    {"Sound", "true", {}},
    {"Sound", "null", {}},
    {"Sound", "1.5", {}},
    {"Sound", "[1, [2, {\"a\": 3}]]", {}},
    {"Sound", "{\"on\": 1}", {}},
    {"Sound", "{}", {}},
    {"Sound", "{\"base64\": \"!!!!\"}", {}},
    {"Sound", "{\"base64\": 1}", {}},
    {"Sound", "{\"base64\": \"MQ==\", \"extra\": [1]}", {}},
    {"unknown", "false", {}},
    {"deep", std::string(100000, '[') + std::string(100000, ']'), {}},
    {"\\u0000%%%%", "1", {}},  // a key in broken base64
    // Integers beyond an int saturate; the schema then clamps them into range.
    {"unknown", "4294967296", INT_MAX},
    {"unknown", "-2147483649", INT_MIN},
    {"CurrentLvlNo", "4294967296", INT_MAX},
    {"CurrentLvlNo", "-2147483649", 0},
    {"CurrentLvlNo", "-5", 0},
    {"Sound", "7", 1},
    // A number written as text is read when it is exactly a decimal int, and nothing else.
    {"CurrentLvlNo", "\"12\"", 12},
    {"CurrentLvlNo", "\"-12\"", 0},
    {"CurrentLvlNo", "\"99999999999\"", INT_MAX},
    {"CurrentLvlNo", "\" 12\"", {}},
    {"CurrentLvlNo", "\"+12\"", {}},
    {"CurrentLvlNo", "\"12.0\"", {}},
    {"CurrentLvlNo", "\"0x10\"", {}},
    {"CurrentLvlNo", "\"\"", {}},
    {"CurrentLvlNo", "\"twelve\"", {}},
    // A number where text belongs.
    {"stiker", "3", {}},
};

std::vector<std::string> repairedCopies(const std::vector<std::string>& names) {
    std::vector<std::string> out;
    for (auto& n : names)
        if (n.rfind("settings.json.repaired-", 0) == 0) out.push_back(n);
    return out;
}

TEST_F(SettingsStoreTest, ABadValueCostsOnlyItsOwnKeyAndTheOriginalIsKept) {
    fbtest::ExpectLog expected("repaired");
    for (const auto& c : kRepairs) {
        SCOPED_TRACE(c.key + ": " + c.value.substr(0, 40));
        // The good keys around the bad one must come through untouched.
        const std::string bytes = "{\"Music\": 0, \"" + c.key + "\": " + c.value + ", \"name\": \"kept\"}";
        writeAll(file(), bytes);
        testing::internal::CaptureStderr();
        std::optional<SettingsStore> s;
        s.emplace(dir, gameLikeSchema());
        const std::string err = testing::internal::GetCapturedStderr();

        ASSERT_EQ(s->loadResult(), Load::Repaired);
        EXPECT_FALSE(s->repairs().empty());
        EXPECT_EQ(s->getInt("Music", 1), 0);
        EXPECT_EQ(s->getString("name"), "kept");
        const std::string key = c.key == "\\u0000%%%%" ? std::string("\0%%%%", 5) : c.key;
        if (const int* v = std::get_if<int>(&c.after)) {
            EXPECT_EQ(s->getInt(key, -7), *v);
            EXPECT_EQ(s->size(), 3u);
        } else {
            EXPECT_FALSE(s->hasKey(key));
            EXPECT_EQ(s->size(), 2u);
        }
        // One line, naming the key, the file and the copy, which holds the original bytes.
        EXPECT_EQ(countOf(err, "fixbench:"), 1u) << err;
        EXPECT_EQ(countOf(err, "\n"), 1u) << err;
        EXPECT_NE(err.find(file().string()), std::string::npos) << err;
        EXPECT_NE(err.find(s->setAsidePath().string()), std::string::npos) << err;
        EXPECT_EQ(readAll(s->setAsidePath()), bytes);

        // The repaired values are saved at once: the next start loads them with nothing to say.
        EXPECT_FALSE(s->hasUnsavedChanges());
        s.reset();
        testing::internal::CaptureStderr();
        SettingsStore again(dir, gameLikeSchema());
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        EXPECT_EQ(again.loadResult(), Load::Loaded);
        EXPECT_EQ(again.getInt("Music", 1), 0);
        EXPECT_EQ(again.getString("name"), "kept");
    }
    // Every repair kept its own copy.
    EXPECT_EQ(repairedCopies(entries()).size(), kRepairs.size());
}

TEST_F(SettingsStoreTest, ManyBadKeysAreRepairedTogetherInOneLine) {
    fbtest::ExpectLog expected("repaired");
    writeAll(file(),
             "{\"Sound\": true, \"Music\": null, \"CurrentLvlNo\": \"16\", \"a\": [], \"b\": {}, \"c\": 1.0, "
             "\"stiker\": \"\"}");
    testing::internal::CaptureStderr();
    SettingsStore s(dir, gameLikeSchema());
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(s.loadResult(), Load::Repaired);
    EXPECT_EQ(s.repairs().size(), 6u);
    EXPECT_EQ(countOf(err, "\n"), 1u) << err;
    EXPECT_NE(err.find("and 2 more"), std::string::npos) << err;
    // Progress survives a wrongly typed switch.
    EXPECT_EQ(s.getInt("CurrentLvlNo"), 16);
    EXPECT_EQ(s.getInt("Sound", 1), 1);
    EXPECT_TRUE(s.hasKey("stiker"));
    EXPECT_EQ(s.size(), 2u);
}

TEST_F(SettingsStoreTest, AValidFileLoadsExactlyAsItIsWithTheSchema) {
    const std::string bytes =
        "{\n  \"CurrentLvlNo\": 2147483647,\n  \"Music\": 0,\n  \"Sound\": 1,\n  \"digits\": \"12\",\n"
        "  \"stiker\": \"\",\n  \"stiker3\": 0\n}\n";
    writeAll(file(), bytes);
    testing::internal::CaptureStderr();
    SettingsStore s(dir, gameLikeSchema());
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(s.loadResult(), Load::Loaded);
    EXPECT_TRUE(s.repairs().empty());
    EXPECT_EQ(s.getInt("CurrentLvlNo"), INT_MAX);
    EXPECT_EQ(s.getString("digits"), "12");  // not in the schema: text stays text
    EXPECT_EQ(s.getInt("digits", -1), -1);
    EXPECT_FALSE(s.hasUnsavedChanges());
    EXPECT_EQ(readAll(file()), bytes);
    EXPECT_EQ(entries(), std::vector<std::string>{"settings.json"});
    // What the store writes is what it read.
    s.setInt("Sound", 0);
    s.setInt("Sound", 1);
    ASSERT_TRUE(s.save());
    EXPECT_EQ(readAll(file()), bytes);
}

TEST_F(SettingsStoreTest, AFileThatNeedsRepairButCannotBeCopiedIsNeverSavedOver) {
    fbtest::ExpectLog expected{"no copy of it could be kept", "settings not saved"};
    const std::string bytes = "{\"CurrentLvlNo\": \"12\", \"Sound\": true}";
    writeAll(file(), bytes);
    fb::simulateWriteFailures(dir, EROFS);
    testing::internal::CaptureStderr();
    SettingsStore s(dir, gameLikeSchema());
    s.setInt("Music", 0);
    EXPECT_FALSE(s.save());
    EXPECT_FALSE(s.save());
    const std::string err = testing::internal::GetCapturedStderr();
    fb::simulateWriteFailures(dir, 0);
    EXPECT_EQ(s.loadResult(), Load::Untouchable);
    EXPECT_EQ(s.getInt("CurrentLvlNo"), 12);  // repaired in memory for this run
    EXPECT_EQ(readAll(file()), bytes);
    EXPECT_EQ(countOf(err, "fixbench:"), 2u) << err;  // the repair, then the first refused save
    EXPECT_FALSE(s.save()) << "the original would be lost";
    EXPECT_EQ(readAll(file()), bytes);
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

// The read-only cases go through the store's write seam, so they run whoever runs them (folder
// permissions do not bind root, and CI runs as root).
TEST_F(SettingsStoreTest, AReadOnlyFolderKeepsValuesInMemoryWithOneWarning) {
    fbtest::ExpectLog expected("settings could not be saved");
    const fs::path ro = dir / "ro";
    fs::create_directory(ro);
    fb::simulateWriteFailures(ro, EROFS);
    testing::internal::CaptureStderr();
    SettingsStore s(ro);
    s.setInt("a", 1);
    EXPECT_FALSE(s.save());
    EXPECT_FALSE(s.save());
    std::string err = testing::internal::GetCapturedStderr();
    fb::simulateWriteFailures(ro, 0);
    EXPECT_EQ(countOf(err, "fixbench:"), 1u) << err;
    EXPECT_EQ(s.getInt("a"), 1);
    EXPECT_TRUE(fs::is_empty(ro));
}

TEST_F(SettingsStoreTest, ADamagedFileThatCannotBeMovedAsideIsNeverSavedOver) {
    fbtest::ExpectLog expected{"could not be moved aside", "settings not saved"};
    writeAll(file(), "not json");
    fb::simulateWriteFailures(dir, EROFS);
    testing::internal::CaptureStderr();
    SettingsStore s(dir);
    s.setInt("Sound", 0);
    EXPECT_FALSE(s.save());
    EXPECT_FALSE(s.save());
    std::string err = testing::internal::GetCapturedStderr();
    fb::simulateWriteFailures(dir, 0);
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
