// The local share sheet: the shared file and the request land in "shared", the result arrives on
// the main thread in a later frame.

#include "platform/services/share_sheet.h"

#include <functional>
#include <nlohmann/json.hpp>

#include "services_fixture.h"
#include "support/log_watch.h"

namespace {

using fb::ShareResult;
namespace fs = std::filesystem;

// Shares a picture through the local share sheet and checks the copy, the JSON request and the
// reported result. A test boots an engine, puts screenshot.png into the data folder, calls share
// and runs a frame, because the result arrives later although the copy is already written when the
// call returns. The last tests put links or a plain file where the shared folder or its numbered
// files belong, and check that nothing outside the data folder changes.
class LocalShare : public fbtest::ServicesTest {
  protected:
    struct Heard {
        ShareResult result;
        std::string target;
        uint64_t frame;
    };
    // The callback keeps a reference to the list, so the list must outlive the frame that delivers
    // the result. Each entry also notes the frame in which it arrived.
    fb::ShareCallback recorder(std::vector<Heard>& out) {
        return [this, &out](ShareResult r, const std::string& t) { out.push_back({r, t, frame()}); };
    }
    void putScreenshot(const std::string& bytes) {
        // A failed ASSERT leaves only this helper; the calling test is marked as failed but runs
        // on.
        ASSERT_TRUE(
            svc().files().writeBytes("screenshot.png", std::vector<uint8_t>(bytes.begin(), bytes.end())));
    }
};

TEST_F(LocalShare, TheFileAndTheRequestAreWrittenAndTheResultComesNextFrame) {
    boot();
    fixClock();
    putScreenshot("png bytes 1");
    const std::string text =
        "Explore and release your Inner artist as did I\nhttps://example.com/details?id=x\n";
    std::vector<Heard> heard;
    const uint64_t askedIn = frame();
    // The file is given by its full path here and by its plain name further down; both are
    // accepted.
    svc().share().share({(svc().files().root() / "screenshot.png").string(), "Fixbench", text, ""},
                        recorder(heard));
    EXPECT_TRUE(heard.empty()) << "reported inside the call";
    frames(1);
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].result, ShareResult::Shared);
    // The result comes exactly one frame after the request, neither in the same frame nor later.
    EXPECT_EQ(heard[0].frame, askedIn + 1);

    EXPECT_EQ(readAll(dir / "shared" / "share-1.png"), "png bytes 1");
    auto request = nlohmann::json::parse(readAll(dir / "shared" / "share-1.json"));
    EXPECT_EQ(request["subject"], "Fixbench");
    EXPECT_EQ(request["text"], text);
    // An empty target is written as null, not as an empty string.
    EXPECT_TRUE(request["target"].is_null());
    EXPECT_EQ(request["copy"], "share-1.png");
    EXPECT_EQ(request["time"], kStamp);

    // A second share with a new picture keeps the first and numbers on.
    putScreenshot("png bytes 2");
    // The callback may be left out. The copy is checked without running a frame, since share
    // writes it before it returns.
    svc().share().share({"screenshot.png", "Subject goes here", "Hello world!", ""});
    EXPECT_EQ(readAll(dir / "shared" / "share-1.png"), "png bytes 1");
    EXPECT_EQ(readAll(dir / "shared" / "share-2.png"), "png bytes 2");
}

TEST_F(LocalShare, WithoutADataFolderTheRequestIsKeptInMemory) {
    boot(false);
    putScreenshot("in memory");
    std::vector<Heard> heard;
    svc().share().share({"screenshot.png", "Fixbench", "t", ""}, recorder(heard));
    frames(1);
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].result, ShareResult::Shared);
    const auto& records = svc().localShare()->records();
    ASSERT_EQ(records.size(), 1u);
    // The text "in memory" has 9 bytes; the record notes the size of the shared file.
    EXPECT_EQ(records[0].bytes, 9u);
    EXPECT_EQ(records[0].request.subject, "Fixbench");
}

TEST_F(LocalShare, ATargetAppMustBeInstalledAndAMissingFileIsNotShared) {
    boot();
    putScreenshot("x");
    const std::string social = "com.example.social";
    EXPECT_FALSE(svc().share().isTargetInstalled(social));
    std::vector<Heard> heard;
    // Both requests fail for different reasons: the first has its file but no installed target,
    // the second has no file. Their results arrive in the same frame, in the order of the calls.
    svc().share().share({"screenshot.png", "", "", social}, recorder(heard));
    svc().share().share({"missing.png", "Fixbench", "t", ""}, recorder(heard));
    frames(1);
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_EQ(heard[0].result, ShareResult::NotShared);
    EXPECT_EQ(heard[0].target, social);
    EXPECT_EQ(heard[1].result, ShareResult::NotShared);
    // A request that fails must not even create the folder.
    EXPECT_FALSE(fs::exists(dir / "shared"));

    svc().localPackages()->setInstalled({"com.example.other", social});
    EXPECT_TRUE(svc().share().isTargetInstalled(social));
    // The whole identifier has to match; "com.example" is only the beginning of the two installed
    // ones.
    EXPECT_FALSE(svc().share().isTargetInstalled("com.example"));
    svc().share().share({"screenshot.png", "", "", social}, recorder(heard));
    frames(1);
    ASSERT_EQ(heard.size(), 3u);
    EXPECT_EQ(heard[2].result, ShareResult::Shared);
    // The first share that succeeds gets number 1, so the failed ones used up none.
    EXPECT_EQ(nlohmann::json::parse(readAll(dir / "shared" / "share-1.json"))["target"], social);
}

// "shared" must be a real folder inside the data folder: a link of that name (even one made after
// the game started) or a file is refused, and nothing is written where it points.
TEST_F(LocalShare, ASharedFolderThatIsALinkOrAFileIsRefusedAndNothingLeavesTheDataFolder) {
    // This folder is not part of the data folder, so the test removes it itself at the end.
    const fs::path outside = fbtest::freshTempDir("share-outside");
    struct Case {
        const char* name;
        std::function<void()> make;
    };
    // Each entry puts a different obstacle at the name "shared". The second link points to a
    // folder that doesn't exist, which would appear outside if the sheet created folders through
    // the link.
    const Case cases[] = {
        {"a link to a folder outside", [&] { fs::create_directory_symlink(outside, dir / "shared"); }},
        {"a link to nothing yet", [&] { fs::create_directory_symlink(outside / "later", dir / "shared"); }},
        {"a file", [&] { writeAll(dir / "shared", "not a folder"); }},
    };
    // One engine serves all the cases and starts before any obstacle exists, so the folder has to
    // be checked at each share and not just at the start.
    boot();
    putScreenshot("png bytes");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.make();
        // Created anew for each case, so the count below shows that every refused share logs its
        // own message, not just the first.
        fbtest::ExpectLog expected("is not a folder");
        std::vector<Heard> heard;
        svc().share().share({"screenshot.png", "Fixbench", "t", ""}, recorder(heard));
        frames(1);
        ASSERT_EQ(heard.size(), 1u);
        EXPECT_EQ(heard[0].result, ShareResult::NotShared);
        EXPECT_EQ(expected.count(), 1);
        EXPECT_TRUE(fs::is_empty(outside));
        EXPECT_FALSE(fs::exists(outside / "later"));
        // This removes the link itself and not what it points to, which clears the name for the
        // next case.
        fs::remove(dir / "shared");
    }
    fs::remove_all(outside);
}

TEST_F(LocalShare, ALinkInsideTheSharedFolderIsReplacedNotFollowed) {
    const fs::path outside = fbtest::freshTempDir("share-outside");
    writeAll(outside / "victim", "keep me");
    boot();
    putScreenshot("png bytes");
    fs::create_directory(dir / "shared");
    // Links occupy the first two numbers. The sheet passes over both and writes the picture as
    // share-3.png; had it written through either link, the file outside would no longer say "keep
    // me".
    fs::create_symlink(outside / "victim", dir / "shared" / "share-1.png");
    fs::create_symlink(outside / "victim", dir / "shared" / "share-2.png");
    svc().share().share({"screenshot.png", "Fixbench", "t", ""});
    EXPECT_EQ(readAll(outside / "victim"), "keep me");
    EXPECT_EQ(readAll(dir / "shared" / "share-3.png"), "png bytes");
    fs::remove_all(outside);
}

}  // namespace
