// The outside links built from settings: only https addresses of a plain host reach the URL opener;
// anything else gives the built-in default with one warning.

#include "game/links.h"

#include <gtest/gtest.h>

#include "game/contract.h"
#include "platform/services/app_info.h"
#include "platform/services/services.h"
#include "platform/store/settings_store.h"
#include "support/engine_fixture.h"
#include "support/log_watch.h"

namespace {

namespace keys = fixbench::keys;

// Each helper builds its link again from the current settings, so a test can change a setting and
// ask again within the same engine.
class Links : public fbtest::EngineTest {
  protected:
    std::string storeLink() { return fixbench::storePageLink(e()); }
    std::string socialLink() { return fixbench::socialPageLink(e()); }
    // The link expected after a refusal. The path and the id query match those of an accepted
    // host.
    std::string defaultStoreLink() {
        return std::string(keys::kDefaultStoreWebHost) +
               "/store/apps/details?id=" + fb::AppInfo::kDefaultIdentifier;
    }
};

TEST_F(Links, AnHttpsHostOfTheSettingsIsUsed) {
    e().settings().setString(keys::kStoreWebHost, "https://store.example.com");
    EXPECT_EQ(storeLink(), "https://store.example.com/store/apps/details?id=com.fixbench.game");
    // 443 is the standard https port, so naming it is accepted, and the link keeps it as written.
    e().settings().setString(keys::kStoreWebHost, "https://store.example.com:443");
    EXPECT_EQ(storeLink(), "https://store.example.com:443/store/apps/details?id=com.fixbench.game");
    // This setting holds a whole page address, so its path, query and fragment come through
    // unchanged, while the store setting holds only a host and gets its path appended.
    e().settings().setString(keys::kSocialWebPage, "https://social.example.com/fixbench?ref=game#top");
    EXPECT_EQ(socialLink(), "https://social.example.com/fixbench?ref=game#top");
    e().settings().setString(keys::kSocialWebPage, "https://social.example.com/@fixbench");
    EXPECT_EQ(socialLink(), "https://social.example.com/@fixbench") << "an @ in the path names no user";
}

TEST_F(Links, AStoreHostThatCouldPointElsewhereFallsBackWithOneWarning) {
    const char* refused[] = {
        "https://play.google.com@evil.example",  // user-info: the host is evil.example
        "https://user:pw@play.google.com",
        "https://play.google.com:8443",
        "https://play.google.com:",
        "http://play.google.com",
        "javascript:alert(1)",
        "file:///etc/passwd",
        "https://",
        "https://evil.example/x?",  // anything after the host changes the link
        "https://evil.example#",
        "https://evil.example\\@play.google.com",  // a browser reads '\' as '/'
        "https://evil .example",
        "https://play.google.com\n",
        "",
    };
    for (const char* value : refused) {
        SCOPED_TRACE(value);
        // Created inside the loop and before the first build, so each value has its own count: two
        // builds give one warning, and the next refused value warns again.
        fbtest::ExpectLog expected("store.webHost");
        e().settings().setString(keys::kStoreWebHost, value);
        EXPECT_EQ(storeLink(), defaultStoreLink());
        EXPECT_EQ(storeLink(), defaultStoreLink());
        EXPECT_EQ(expected.count(), 1) << "one warning, however often the link is built";
    }
}

TEST_F(Links, ASocialPageThatCouldPointElsewhereFallsBackWithOneWarning) {
    // A path is allowed here, so these fail for other reasons: user-info, a port other than 443, a
    // scheme other than https, or a space in the host.
    const char* refused[] = {"https://www.facebook.com@evil.example/fixbench", "https://evil.example:8080/",
                             "http://www.facebook.com/fixbench", "fb://page/1", "https://a b/"};
    for (const char* value : refused) {
        SCOPED_TRACE(value);
        fbtest::ExpectLog expected("social.webPage");
        e().settings().setString(keys::kSocialWebPage, value);
        EXPECT_EQ(socialLink(), keys::kDefaultSocialWebPage);
        EXPECT_EQ(socialLink(), keys::kDefaultSocialWebPage);
        EXPECT_EQ(expected.count(), 1);
    }
    // With the social app, the page id goes into its link: only a number.
    e().services().localPackages()->setInstalled({fixbench::packages::kSocialApp});
    e().settings().setString(keys::kSocialPageId, "123");
    EXPECT_EQ(socialLink(), "fb://page/123");
    fbtest::ExpectLog expected("social.pageId");
    // The value begins with a digit, yet it is refused as a whole and replaced by the default id,
    // not cut down to its leading 1.
    e().settings().setString(keys::kSocialPageId, "1/../../profile?x=1");
    EXPECT_EQ(socialLink(), std::string("fb://page/") + keys::kDefaultSocialPageId);
    EXPECT_EQ(expected.count(), 1);
}

}  // namespace
