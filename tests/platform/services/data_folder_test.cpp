// The data folder: names are confined to it, files behave the same on disk and in memory.

#include "platform/services/data_folder.h"

#include <unistd.h>

#include "platform/store/text_encoding.h"
#include "services_fixture.h"
#include "support/log_watch.h"

namespace {

using fb::DataFolder;
namespace fs = std::filesystem;

// Checks that the data folder refuses names that could lead out of it, treats files alike on disk
// and in memory, and matches list patterns. Most tests boot an engine and go through its file
// service; the name check and the pattern matcher are static and can be called without one. Where
// the state of the disk matters, files, folders and links are made directly with the filesystem
// library and compared with what the service reports. Refusals and failed writes are logged, so
// the tests that cause them declare the expected text first.
std::vector<uint8_t> bytesOf(const std::string& s) {
    return {s.begin(), s.end()};
}

class DataFolderTest : public fbtest::ServicesTest {
  protected:
    DataFolder& files() { return svc().files(); }
};

// The list covers the empty name, dot names, absolute paths, both kinds of slash, control bytes
// and a name one byte over the limit. The name with a zero byte is built with an explicit length
// of 8, because a plain C string would end at that byte and become the harmless "nul".
const std::vector<std::string> kBadNames = {
    "",
    ".",
    "..",
    "../escape.png",
    "../../etc/passwd",
    "/etc/passwd",
    "/tmp/x.png",
    "sub/file.png",
    "file.png/",
    "./file.png",
    "a//b",
    "..\\escape.png",
    "a\\b",
    std::string("nul\0.png", 8),
    "line\nbreak.png",
    "tab\t.png",
    "del\x7f.png",
    "esc\x1b[2J.png",
    std::string(DataFolder::kMaxNameBytes + 1, 'a'),
};

TEST_F(DataFolderTest, NamesThatCouldReachOutsideAreRefusedAndWriteNothing) {
    fbtest::ExpectLog expected("data folder: refused");
    const fs::path outside = dir / "outside";
    fs::create_directories(outside);
    // The data folder sits two levels below the temporary folder, so "../escape.png" and
    // "../../etc/passwd" would still land where the count at the end finds them. The existing
    // "sub" makes "sub/file.png" a path that could really be written if the slash were let
    // through.
    fs::create_directories(outside / "data" / "sub");
    boot(outside / "data");
    for (const auto& name : kBadNames) {
        // The names hold control bytes, so they are made printable before they go into the test's
        // own output.
        SCOPED_TRACE("name '" + fb::printable(name) + "'");
        EXPECT_TRUE(DataFolder::checkName(name).has_value());
        testing::internal::CaptureStderr();
        EXPECT_FALSE(files().writeBytes(name, bytesOf("x")));
        EXPECT_FALSE(files().exists(name));
        EXPECT_FALSE(files().remove(name));
        EXPECT_FALSE(files().readBytes(name));
        std::string err = testing::internal::GetCapturedStderr();
        // Write, exists, remove and read each refuse the name and log it once, which gives four
        // for every name.
        EXPECT_EQ(countOf(err, "refused"), 4u) << err;
        // Newlines are allowed because they end the log lines; other bytes must be printable
        // ASCII, so a raw 0x1b or 0x7f from a name fails here.
        for (char c : err)
            EXPECT_TRUE(c == '\n' || (c >= 0x20 && c < 0x7F))
                << "a control byte of the name reached the terminal";
    }
    // Nothing was written anywhere: not in the folder, not next to it, not in its subfolder.
    size_t count = 0;
    for (auto it = fs::recursive_directory_iterator(dir); it != fs::recursive_directory_iterator(); ++it)
        if (!it->is_directory()) ++count;
    EXPECT_EQ(count, 0u);
}

TEST_F(DataFolderTest, PlainNamesAreAccepted) {
    // These sit just inside the rules: "..." is an ordinary name although "." and ".." are not,
    // bytes above 0x7F are accepted, and the last name has exactly the greatest length allowed.
    const std::vector<std::string> names = {"screenshot.png",
                                            "12-03-2026_09:41:07_screenshot.png",
                                            ".hidden",
                                            "...",
                                            "with space.png",
                                            "-starts-with-dash",
                                            "\xc3\xbcml\xc3\xa4ut.png",
                                            std::string(DataFolder::kMaxNameBytes, 'a')};
    // The check returns a value only for a refused name, so an empty result means accepted.
    for (const auto& name : names) EXPECT_FALSE(DataFolder::checkName(name)) << name;
}

TEST_F(DataFolderTest, FilesBehaveTheSameOnDiskAndInMemory) {
    for (bool withFolder : {true, false}) {
        SCOPED_TRACE(withFolder ? "data folder" : "memory");
        boot(withFolder);
        EXPECT_FALSE(files().exists("screenshot.png"));
        EXPECT_FALSE(files().remove("screenshot.png"));
        ASSERT_TRUE(files().writeBytes("screenshot.png", bytesOf("first")));
        // Writing to an existing name replaces the whole content, so the later read gives
        // "second".
        ASSERT_TRUE(files().writeBytes("screenshot.png", bytesOf("second")));
        ASSERT_TRUE(files().writeBytes("03-12-2026_07:05:09_screenshot.png", bytesOf("dated")));
        ASSERT_TRUE(files().writeBytes("notes.txt", {}));
        EXPECT_TRUE(files().exists("screenshot.png"));
        EXPECT_EQ(files().readBytes("screenshot.png"), bytesOf("second"));
        // An empty file must read back as a present but empty vector, which differs from the empty
        // result a missing file gives.
        EXPECT_EQ(files().readBytes("notes.txt"), std::vector<uint8_t>{});
        // The list comes back sorted by name: the dated file was written after screenshot.png but
        // is listed before it.
        EXPECT_EQ(files().list("*.png"),
                  (std::vector<std::string>{"03-12-2026_07:05:09_screenshot.png", "screenshot.png"}));
        for (const auto& name : files().list("*.png")) EXPECT_TRUE(files().remove(name));
        EXPECT_EQ(files().list("*"), std::vector<std::string>{"notes.txt"});
        EXPECT_EQ(files().root(), withFolder ? dir : fs::path());
        files().remove("notes.txt");
    }
}

TEST_F(DataFolderTest, ListingOnDiskSkipsFoldersTheirContentsAndLinks) {
    fbtest::ExpectLog expected("data folder: cannot write");
    boot();
    writeAll(dir / "a.png", "a");
    writeAll(dir / "b.png", "b");
    fs::create_directory(dir / "shared");
    writeAll(dir / "shared" / "c.png", "c");
    fs::create_directory(dir / "folder.png");
    fs::create_symlink(dir / "a.png", dir / "link.png");
    // The names folder.png and link.png also match the pattern but are not regular files, and
    // c.png lies one level down, so only two names remain.
    EXPECT_EQ(files().list("*.png"), (std::vector<std::string>{"a.png", "b.png"}));
    EXPECT_FALSE(files().exists("folder.png"));
    EXPECT_FALSE(files().remove("folder.png"));
    EXPECT_TRUE(fs::is_directory(dir / "folder.png"));
    testing::internal::CaptureStderr();
    // The name itself is valid, so this fails at the write and not at the name check; the folder
    // must survive the attempt.
    EXPECT_FALSE(files().writeBytes("folder.png", bytesOf("x")));
    testing::internal::GetCapturedStderr();
    EXPECT_TRUE(fs::is_directory(dir / "folder.png"));
}

TEST_F(DataFolderTest, ALinkInTheFolderIsNeverFollowed) {
    const fs::path target = dir / "precious.txt";
    writeAll(target, "keep");
    // The data folder is a subfolder here, which puts the link's target outside it.
    fs::create_directory(dir / "data");
    fs::create_symlink(target, dir / "data" / "screenshot.png");
    boot(dir / "data");
    // To exists, read and remove, the link counts as no file at all, even though its target exists
    // and can be read.
    EXPECT_FALSE(files().exists("screenshot.png"));
    EXPECT_FALSE(files().readBytes("screenshot.png"));
    EXPECT_FALSE(files().remove("screenshot.png"));
    ASSERT_TRUE(files().writeBytes("screenshot.png", bytesOf("new")));  // replaces the link itself
    EXPECT_EQ(readAll(target), "keep");
    EXPECT_FALSE(fs::is_symlink(dir / "data" / "screenshot.png"));
    EXPECT_EQ(files().readBytes("screenshot.png"), bytesOf("new"));
}

TEST(DataFolderPattern, StarMatchesAnyRunAndEverythingElseIsLiteral) {
    struct Case {
        const char* pattern;
        const char* name;
        bool match;
    };
    // Only the star is special; "?" and brackets match themselves, and case counts. "*ab" against
    // "aab" needs a retry: with the star empty, "a" matches but "b" meets the second "a", so the
    // star has to take one character before the rest fits. "a*a" against "a" fails because one
    // letter can't serve both ends.
    const std::vector<Case> cases = {
        {"*.png", "screenshot.png", true},
        {"*.png", "screenshot.png.bak", false},
        {"*.png", ".png", true},
        {"*.png", "png", false},
        {"*", "", true},
        {"*", "anything", true},
        {"", "", true},
        {"", "a", false},
        {"shot*", "shot", true},
        {"a*b*c", "axxbyyc", true},
        {"a*b*c", "axxbyy", false},
        {"a*a", "a", false},
        {"**.png", "x.png", true},
        {"*.PNG", "x.png", false},
        {"?.png", "x.png", false},
        {"[a].png", "[a].png", true},
        {"*ab", "aab", true},
        {"*aab", "aaab", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DataFolder::matches(c.pattern, c.name), c.match) << c.pattern << " ~ " << c.name;
}

}  // namespace
