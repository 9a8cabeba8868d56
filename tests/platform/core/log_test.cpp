// The log: levels and threshold, once-only warnings, the content expectation, and the test watcher
// that fails a test on a warning it did not expect.

#include "platform/core/log.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "support/log_watch.h"

namespace {

// Collects what reaches the sink, and puts the watcher's sink back afterwards.
class LogTest : public ::testing::Test {
  protected:
    // The collector takes the watcher's place while a test runs, so the warnings logged on purpose
    // below do not fail it. setLogSink returns the sink it replaced, which TearDown needs.
    void SetUp() override {
        previous_ = fb::setLogSink([this](const fb::LogMessage& m) { seen.push_back(m); });
    }
    // The sink's lambda captures this, so it must be taken out before the fixture is destroyed.
    // The threshold outlives a test too, so it goes back to Info for the next one.
    void TearDown() override {
        fb::setLogSink(previous_);
        fb::setLogThreshold(fb::LogLevel::Info);
    }
    std::vector<std::string> texts() const {
        std::vector<std::string> out;
        for (const auto& m : seen) out.push_back(m.text);
        return out;
    }
    std::vector<fb::LogMessage> seen;

  private:
    fb::LogSink previous_;
};

TEST_F(LogTest, LevelsBelowTheThresholdAreDropped) {
    // Dropped because the threshold starts at Info; "info 3" is dropped later, once the threshold
    // is Warning.
    fb::logDebug("debug %d", 1);
    fb::logInfo("info %d", 2);
    fb::setLogThreshold(fb::LogLevel::Warning);
    fb::logInfo("info %d", 3);
    fb::logWarning("warning %s", "four");
    fb::logError("error %.1f", 5.0);
    EXPECT_EQ(texts(), (std::vector<std::string>{"info 2", "warning four", "error 5.0"}));
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[1].level, fb::LogLevel::Warning);
    EXPECT_EQ(seen[2].level, fb::LogLevel::Error);
}

TEST_F(LogTest, LongMessagesAreWrittenWhole) {
    const std::string long_(1000, 'x');
    fb::logInfo("<%s>", long_.c_str());
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].text, "<" + long_ + ">");
}

TEST_F(LogTest, WarnOnceSpeaksOncePerKeyUntilReset) {
    // The return value tells whether the message was logged. The key decides, not the text: "again
    // 2" is dropped because "a" has already spoken.
    EXPECT_TRUE(fb::warnOnce("a", "first %d", 1));
    EXPECT_FALSE(fb::warnOnce("a", "again %d", 2));
    EXPECT_TRUE(fb::warnOnce("b", "other"));
    fb::resetLogOnce();
    EXPECT_TRUE(fb::warnOnce("a", "after reset"));
    EXPECT_EQ(texts(), (std::vector<std::string>{"first 1", "other", "after reset"}));
}

TEST_F(LogTest, ExpectNamesWhatWasMissingAndWhereOncePerPlace) {
    // The lambda gives both failing calls the same place in the code, so the second null stays
    // silent.
    auto lookUp = [](const int* p) { return fb::expect(p, "the tool rack"); };
    int present = 3;
    EXPECT_TRUE(lookUp(&present));
    EXPECT_FALSE(lookUp(nullptr));
    EXPECT_FALSE(lookUp(nullptr));
    ASSERT_EQ(seen.size(), 1u) << "one message per place in the code, not one per call";
    EXPECT_EQ(seen[0].level, fb::LogLevel::Warning);
    EXPECT_NE(seen[0].text.find("missing the tool rack"), std::string::npos) << seen[0].text;
    EXPECT_NE(seen[0].text.find("log_test.cpp:"), std::string::npos) << seen[0].text;
    // Another place in the code speaks for itself.
    EXPECT_FALSE(fb::expect(false, "the toast"));
    EXPECT_EQ(seen.size(), 2u);
}

TEST_F(LogTest, ThreadsLogWholeMessages) {
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([t] {
            // The sink pushes into a plain vector with no lock, so the count of 4 x 100 holds only
            // if the log calls the sink for one message at a time.
            for (int i = 0; i < 100; ++i) fb::logInfo("thread %d line %d", t, i);
        });
    for (auto& th : threads) th.join();
    EXPECT_EQ(seen.size(), 400u);
}

TEST(LogWatchTest, AnUnexpectedWarningFailsTheTest) {
    // These tests use TEST rather than the LogTest fixture, so the watcher's own sink is in place.
    // The macro catches the failure it raises and checks that its text contains the given part.
    EXPECT_NONFATAL_FAILURE(fb::logWarning("the bin is full"), "unexpected warning logged: the bin is full");
    EXPECT_NONFATAL_FAILURE(fb::logError("disk on fire"), "unexpected error logged: disk on fire");
}

TEST(LogWatchTest, AnExpectedWarningPassesAndIsCounted) {
    fbtest::ExpectLog expected{"cannot write", "not opening"};
    fb::logWarning("cannot write %s", "settings.json");
    fb::logWarning("not opening 'x'");
    fb::logInfo("information is never judged");
    EXPECT_EQ(expected.count(), 2);
    EXPECT_EQ(expected.texts().front(), "cannot write settings.json");
}

TEST(LogWatchTest, AnExpectationEndsWithItsScope) {
    { fbtest::ExpectLog expected("the tray"); }
    // The expectation died at the closing brace above, so a text it would have matched is
    // unexpected again.
    EXPECT_NONFATAL_FAILURE(fb::logWarning("the tray is gone"), "unexpected warning");
}

}  // namespace
