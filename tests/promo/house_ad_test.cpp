// House ads: the icons in number order, the rotation shared by every house ad of a launch, the
// random pick, the store identifiers from the settings, and a tap on the title's house ad.

#include <gtest/gtest.h>

#include <algorithm>

#include "content/assets/asset_kit.h"
#include "platform/core/engine.h"
#include "platform/services/services.h"
#include "platform/services/url_opener.h"
#include "platform/store/settings_store.h"
#include "platform/ui/ui.h"
#include "promo/house_ad.h"
#include "support/engine_fixture.h"
#include "support/game_fixture.h"
#include "support/log_watch.h"

namespace {

using fb::SceneObject;
using fixbench::HouseAd;

std::vector<fb::SpriteRef> kitIcons() {
    return content::AssetKit::get().spritesInFolder(HouseAd::kIconFolder);
}

class HouseAds : public fbtest::EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        // nextIcon is static and outlives each test's engine, so without this reset a test would
        // start at the icon where the one before it stopped.
        HouseAd::nextIcon = 0;
    }
    // The fields are filled in after addComponent and before the one frame that runs here. Once
    // that frame is over the ad has sorted its icons, read its store identifiers and shown its
    // first icon, which the tests rely on as soon as this returns.
    HouseAd& make(std::vector<fb::SpriteRef> icons) {
        SceneObject& button = e().createObject("House Ad");
        SceneObject& iconObject = e().createObject("Icon");
        iconObject.setParent(&button, false);
        auto& ad = button.addComponent<HouseAd>();
        ad.icon = &iconObject.addComponent<fb::Image>();
        ad.button = &button;
        ad.icons = std::move(icons);
        frames(1);
        return ad;
    }
    static int shownNumber(HouseAd& ad) { return HouseAd::iconNumber(ad.icon->sprite->name); }
};

TEST_F(HouseAds, IconsSortByTheNumberTheirNameStartsWithNotAsText) {
    std::vector<fb::SpriteRef> icons = kitIcons();
    ASSERT_EQ(icons.size(), 15u);
    // The folder lists them as text: "10Ad..." before "2Ad...".
    ASSERT_NE(HouseAd::iconNumber(icons[1]->name), 1);
    HouseAd& ad = make(icons);
    // Index and number must agree from 0 to 14, so a gap or a duplicate number in the folder fails
    // here as well as a wrong order.
    for (size_t i = 0; i < ad.icons.size(); ++i) EXPECT_EQ(HouseAd::iconNumber(ad.icons[i]->name), int(i));
    EXPECT_EQ(ad.storeIds.size(), ad.icons.size()) << "one store page per icon";

    // The whole run of leading digits counts, so "10Ad_gem" gives 10 and not 1, and a digit
    // further in, as in "x3Ad", gives -1.
    const std::pair<const char*, int> names[] = {{"1Ad_drop", 1}, {"10Ad_gem", 10}, {"2", 2},
                                                 {"Ad_car", -1},  {"x3Ad", -1},     {"", -1}};
    for (const auto& [name, number] : names) EXPECT_EQ(HouseAd::iconNumber(name), number) << name;
}

TEST_F(HouseAds, HouseAdsShowConsecutiveIconsAndTheRotationStartsAgainAfterTheLast) {
    // With 15 icons, starting at 13 puts the wrap inside three ads: they show 13, 14 and 0, and
    // the counter is left at 1.
    HouseAd::nextIcon = 13;
    HouseAd& first = make(kitIcons());
    HouseAd& second = make(kitIcons());
    HouseAd& third = make(kitIcons());
    EXPECT_EQ(shownNumber(first), 13);
    EXPECT_EQ(first.button->name(), "13");
    EXPECT_EQ(shownNumber(second), 14);
    EXPECT_EQ(shownNumber(third), 0);
    EXPECT_EQ(HouseAd::nextIcon, 1);
}

TEST_F(HouseAds, TheRandomPickNeverRepeatsTheLastAndCopesWithOneIconOrNone) {
    HouseAd& many = make(kitIcons());
    // Taking the value from before the first call means that the first pick is compared too. If
    // repeats were allowed in an even draw from 15 icons, 60 rounds would miss them less than 2 %
    // of the time.
    int last = many.lastRandom;
    for (int i = 0; i < 60; ++i) {
        many.showRandom();
        EXPECT_NE(many.lastRandom, last);
        EXPECT_EQ(many.button->name(), std::to_string(many.lastRandom));
        last = many.lastRandom;
    }
    // A single icon has to be allowed to repeat, since a pick that insisted on a different index
    // would find none.
    HouseAd& one = make({kitIcons().front()});
    one.showRandom();
    EXPECT_EQ(one.lastRandom, 0);
    HouseAd& none = make({});
    none.showRandom();
    EXPECT_FALSE(none.button->activeSelf()) << "no icon, no empty button";
}

TEST_F(HouseAds, StoreIdentifiersThatCouldChangeTheLinkAreDropped) {
    struct Case {
        const char* list;
        std::vector<std::string> ids;
    };
    // A refused identifier leaves an empty entry instead of closing the gap, because identifiers
    // and icons are matched by position: in the second case com.example.b must stay at index 1.
    const Case cases[] = {
        {"com.example.a,org.example_b", {"com.example.a", "org.example_b"}},
        {"com.example.a&id=other,com.example.b", {"", "com.example.b"}},
        {"com.example.a,,com.example.c", {"com.example.a", "", "com.example.c"}},
        {"com.example.a/../x,com.example.b?x", {"", ""}},
        {"", {""}},
    };
    for (const Case& c : cases) EXPECT_EQ(HouseAd::parseStoreIds(c.list), c.ids) << c.list;
    EXPECT_EQ(HouseAd::storeLink("com.example.a"), "market://details?id=com.example.a");
}

class TitleHouseAd : public fbtest::GameTest {
  protected:
    HouseAd& titleAd() {
        auto* ad = gm()->title()->refs.objects->getComponentInChildren<HouseAd>();
        EXPECT_NE(ad, nullptr);
        return *ad;
    }
};

TEST_F(TitleHouseAd, ATapOpensTheShownGamesStorePageThenShowsTheNextGame) {
    seconds(1.0f);  // the title's house ad pops in
    HouseAd& ad = titleAd();
    ASSERT_EQ(ad.button->name(), "0");
    // The link must belong to icon 0, the one on show when the tap lands. An ad that moved on
    // before opening would send the player to the page of icon 1.
    tap(ad.button.get());
    const auto& opened = e().services().localUrls()->opened();
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], "market://details?id=com.example.fixbench.drop");
    EXPECT_EQ(ad.button->name(), "1");
    EXPECT_EQ(HouseAd::iconNumber(ad.icon->sprite->name), 1);
}

TEST_F(TitleHouseAd, AnIconWithoutAUsableStorePageOpensNothingAndStays) {
    // The space makes the only identifier in the list unusable, so the shown icon has no page to
    // open.
    launch(0, [](fb::Engine& en) { en.settings().setString(HouseAd::kStoreIdsKey, "com.example.x y"); });
    seconds(1.0f);
    HouseAd& ad = titleAd();
    const std::string shown = ad.button->name();
    // The watch is set up before the tap so that it catches the message the tap logs, which must
    // come exactly once.
    fbtest::ExpectLog expected("no store page");
    tap(ad.button.get());
    EXPECT_TRUE(e().services().localUrls()->opened().empty());
    EXPECT_EQ(ad.button->name(), shown);
    EXPECT_EQ(expected.count(), 1);
}

}  // namespace
