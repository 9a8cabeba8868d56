// App info, packed resources, random integers and swapping a service.

#include "platform/services/services.h"

#include "services_fixture.h"
#include "support/log_watch.h"

namespace {

// Exercises the smaller services of a headless engine that keeps everything in memory: the
// application's identity, sprites registered by folder, random integers, and replacing one service
// with another. The tests reach the services through the booted engine, and the random test also
// builds two engines of its own to compare their draws.
class ServicesMisc : public fbtest::ServicesTest {
  protected:
    void SetUp() override {
        ServicesTest::SetUp();
        boot(false);
    }
};

TEST_F(ServicesMisc, TheApplicationIdentifierComesFromSettingsAndOnlyWellFormedOnesAreUsed) {
    fbtest::ExpectLog expected("which is not an application identifier");
    auto& app = svc().app();
    EXPECT_EQ(app.productName(), "Fixbench");
    EXPECT_EQ(app.applicationId(), "com.fixbench.game");
    // The identifier is looked up on each call, so a changed setting takes effect without a new
    // engine.
    settings().setString("app.identifier", "org.example.fixbench_2");
    EXPECT_EQ(app.applicationId(), "org.example.fixbench_2");

    testing::internal::CaptureStderr();
    for (const char* bad :
         {"", "com.x&id=evil", "com.x/../y", "1com.x", "com..x", "com.x.", ".com.x", "com x", "com.x\n"}) {
        settings().setString("app.identifier", bad);
        // A malformed value gives the built-in identifier, not the last good one that was set
        // above.
        EXPECT_EQ(app.applicationId(), "com.fixbench.game") << bad;
    }
    std::string err = testing::internal::GetCapturedStderr();
    // Nine bad values are tried, but only one warning is allowed for all of them.
    EXPECT_EQ(countOf(err, "fixbench:"), 1u) << err;
}

TEST_F(ServicesMisc, SpritesAreFoundByFolderInTheOrderTheyWereRegistered) {
    auto& res = svc().resources();
    auto sprite = [](const char* name) {
        auto s = std::make_shared<fb::Sprite>();
        s->name = name;
        return fb::SpriteRef(s);
    };
    res.registerSprite("Ads/", sprite("10Ad"));
    // A trailing slash makes no difference, either here or in the lookup, so both sprites share
    // one folder. The null sprite registered below is dropped, which leaves two.
    res.registerSprite("Ads", sprite("1Ad"));
    res.registerSprite("Other/", sprite("x"));
    res.registerSprite("Ads/", nullptr);
    auto ads = res.spritesInFolder("Ads/");
    ASSERT_EQ(ads.size(), 2u);
    EXPECT_EQ(ads[0]->name, "10Ad");
    EXPECT_EQ(ads[1]->name, "1Ad");
    EXPECT_EQ(res.spritesInFolder("Ads").size(), 2u);
    EXPECT_TRUE(res.spritesInFolder("Missing/").empty());
}

TEST_F(ServicesMisc, RandomIntegersComeFromTheEnginesSeededGeneratorInAHalfOpenRange) {
    // One counter for each of the values 3 to 6; the value 7 is outside the range.
    std::vector<int> seen(4, 0);
    for (int i = 0; i < 400; ++i) {
        int v = svc().random().range(3, 7);
        ASSERT_GE(v, 3);
        ASSERT_LT(v, 7);
        ++seen[size_t(v - 3)];
    }
    for (int count : seen) EXPECT_GT(count, 0);
    // An empty range gives its lower bound.
    EXPECT_EQ(svc().random().range(5, 5), 5);

    // The same seed gives the same draws as the engine's own generator.
    fb::EngineConfig config;
    config.seed = 99;
    std::vector<int> viaServices, direct;
    {
        // Each engine starts from the same seed and makes the same 20 draws. The lists agree only
        // if the service uses the engine's generator and takes no extra draws from it.
        fb::Engine a(config);
        for (int i = 0; i < 20; ++i) viaServices.push_back(a.services().random().range(0, 1000));
    }
    {
        fb::Engine b(config);
        for (int i = 0; i < 20; ++i) direct.push_back(b.random().range(0, 1000));
    }
    EXPECT_EQ(viaServices, direct);
}

struct CountingAnalytics : fb::Analytics {
    // The counter lives in the test because the services own this object, and the test still reads
    // the count after it has been replaced.
    int* events;
    explicit CountingAnalytics(int* e) : events(e) {}
    void initialise() override {}
    void designEvent(std::string_view) override { ++*events; }
};

TEST_F(ServicesMisc, AServiceCanBeSwappedAndNullPutsTheLocalOneBack) {
    int events = 0;
    svc().setAnalytics(std::make_unique<CountingAnalytics>(&events));
    // There is no local service while a replacement is in place, so this pointer must be checked
    // before use.
    EXPECT_EQ(svc().localAnalytics(), nullptr);
    svc().analytics().designEvent("Fixbench:Level_Start:0");
    EXPECT_EQ(events, 1);
    svc().setAnalytics(nullptr);
    ASSERT_NE(svc().localAnalytics(), nullptr);
    svc().analytics().initialise();
    svc().analytics().designEvent("Fixbench:Level_Start:1");
    // The second event went to the local service, so the old count stays at 1, and the local
    // journal holds only that event.
    EXPECT_EQ(events, 1);
    EXPECT_EQ(svc().localAnalytics()->journal().lines().size(), 1u);
}

}  // namespace
