// The URL opener: only web and store links, never through a shell.

#include "platform/services/url_opener.h"

#include <sys/stat.h>

#include "services_fixture.h"
#include "support/log_watch.h"

namespace {

using fb::LocalUrlOpener;
namespace fs = std::filesystem;

// These tests check URLs at two levels: the static checkUrl with an explicit scheme list, and
// open() on booted services. checkUrl gives back an optional that is empty for an acceptable URL
// and holds a value for a refused one. The fixture tests boot first, then use localUrls() to set
// the opener up and to inspect what open() left behind in opened() and children().
const std::vector<std::string> kSchemes = {"http", "https", "market"};

TEST(UrlOpenerCheck, WebAndStoreLinksPassAndEverythingElseIsRefused) {
    const std::vector<std::string> accepted = {
        "https://example.com/store/apps/details?id=com.fixbench.game",
        "http://example.com",
        "HTTPS://EXAMPLE.COM/Page",
        "https://example.com:8080/a/b?c=d#e",
        "https://user@example.com/",
        "market://details?id=com.fixbench.game",
        "https://example.com/?q=a;b&c=$(id)&d=`id`|x'\"",
    };
    // The last entry puts kMaxLength characters after a 20-character prefix, so it exceeds the
    // limit by 20 although its form is valid.
    const std::vector<std::string> refused = {
        "",
        "example.com",
        "javascript:alert(1)",
        "file:///etc/passwd",
        "ftp://example.com/x",
        "intent://details#Intent;end",
        "https:example.com",
        "https://",
        "https:///path",
        "https://:80/",
        "market://",
        " https://example.com",
        "https://example.com/a b",
        "https://example.com/\n",
        "https://example.com/\x7f",
        "https://ex\xc3\xa9mple.com/",
        "-https://example.com",
        "1http://example.com",
        "https://example.com/" + std::string(LocalUrlOpener::kMaxLength, 'a'),
    };
    for (const auto& url : accepted) EXPECT_FALSE(LocalUrlOpener::checkUrl(url, kSchemes)) << url;
    for (const auto& url : refused) EXPECT_TRUE(LocalUrlOpener::checkUrl(url, kSchemes)) << url;
}

class UrlOpenerTest : public fbtest::ServicesTest {};

TEST_F(UrlOpenerTest, HeadlessItRecordsAcceptedUrlsAndStartsNothing) {
    fbtest::ExpectLog expected("not opening");
    boot(false);
    auto& urls = *svc().localUrls();
    EXPECT_FALSE(urls.launching());
    testing::internal::CaptureStderr();
    EXPECT_TRUE(svc().urls().open("https://example.com/page"));
    EXPECT_FALSE(svc().urls().open("file:///etc/passwd"));
    EXPECT_TRUE(svc().urls().open("market://details?id=com.example.other"));
    std::string err = testing::internal::GetCapturedStderr();
    // The list keeps call order, and the refused URL between the two leaves no trace in it.
    EXPECT_EQ(urls.opened(), (std::vector<std::string>{"https://example.com/page",
                                                       "market://details?id=com.example.other"}));
    EXPECT_TRUE(urls.children().empty());
    EXPECT_NE(err.find("file:///etc/passwd"), std::string::npos) << err;
}

TEST_F(UrlOpenerTest, ASchemeAddedByAPortIsAccepted) {
    boot(false);
    auto& urls = *svc().localUrls();
    // Equality with nullopt would mean accepted, so this asserts that the scheme is still refused
    // before allowScheme.
    EXPECT_FALSE(LocalUrlOpener::checkUrl("social://page/123", urls.schemes()) == std::nullopt);
    // The capital S is deliberate: the lowercase URL below must still match.
    urls.allowScheme("Social");
    EXPECT_TRUE(svc().urls().open("social://page/123"));
}

// The program started is a script that writes down how many arguments it got and the first one.
// Had a shell seen the URL, its ';', '`' and '$(...)' would have run `touch` and split it up.
TEST_F(UrlOpenerTest, TheUrlReachesTheProgramAsOneUntouchedArgument) {
    boot(false);
    const fs::path out = dir / "argv.txt";
    const fs::path script = dir / "fake-open";
    // The first printf truncates the file and ends its line, the second appends without a newline,
    // hence the expected "1\n" + url.
    writeAll(script, "#!/bin/sh\nprintf '%s\\n' \"$#\" > '" + out.string() + "'\nprintf '%s' \"$1\" >> '" +
                         out.string() + "'\n");
    ::chmod(script.c_str(), 0700);
    const std::string pwned = (dir / "pwned").string();
    // ${IFS} takes the place of spaces, which checkUrl refuses; a shell would expand it to a
    // separator. Each of the four injection forms touches its own file, pwned1 to pwned4, so a
    // leftover shows which one ran.
    const std::string url = "https://example.com/a?x=1;touch${IFS}" + pwned + "1&y=`touch${IFS}" + pwned +
                            "2`&z=$(touch${IFS}" + pwned + "3)|touch${IFS}" + pwned + "4'\"";
    ASSERT_FALSE(LocalUrlOpener::checkUrl(url, kSchemes));

    auto& urls = *svc().localUrls();
    // Launching is off after boot(false), and open() would then only record the URL.
    urls.setLaunching(true);
    urls.setProgram(script.string());
    ASSERT_TRUE(svc().urls().open(url));
    ASSERT_EQ(urls.children().size(), 1u);
    // The script writes argv.txt in its own process, so it must be reaped before the file is read.
    EXPECT_EQ(urls.reapChildren(true), 1);
    EXPECT_EQ(readAll(out), "1\n" + url);
    for (int i = 1; i <= 4; ++i) EXPECT_FALSE(fs::exists(pwned + std::to_string(i)));
}

TEST_F(UrlOpenerTest, AProgramThatCannotStartIsReportedAndNotRecorded) {
    fbtest::ExpectLog expected("cannot start");
    boot(false);
    auto& urls = *svc().localUrls();
    // Without this, open() would succeed without trying the missing program.
    urls.setLaunching(true);
    urls.setProgram("fixbench-no-such-program");
    testing::internal::CaptureStderr();
    EXPECT_FALSE(svc().urls().open("https://example.com/"));
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(urls.opened().empty());
    EXPECT_NE(err.find("fixbench-no-such-program"), std::string::npos) << err;
}

}  // namespace
