// The analytics journal: one JSON object per design event, with the text under "event".

#include "platform/services/analytics.h"

#include "services_fixture.h"
#include "support/log_watch.h"

namespace {

using fbtest::ServicesTest;

// Sends design events through the analytics service of a real engine and compares what the local
// journal holds with the exact JSON text expected. Lines are read back from the journal object
// and, when there is a data folder, from the file in it as well. The clock is fixed where a
// stamped line is compared in full, since the time is part of the line. Where the number of
// warnings matters, standard error is captured around the calls.
class AnalyticsJournal : public ServicesTest {};

TEST_F(AnalyticsJournal, EachEventIsOneLineWithItsTextUnderEventOnDiskAndInMemory) {
    for (bool withFolder : {true, false}) {
        SCOPED_TRACE(withFolder ? "data folder" : "memory");
        boot(withFolder);
        fixClock();
        auto& analytics = svc().analytics();
        analytics.initialise();
        analytics.designEvent("Fixbench:Level_Start:3");
        analytics.designEvent("Fixbench:Level Complete:3");
        const std::vector<std::string> expected = {
            std::string("{\"event\":\"Fixbench:Level_Start:3\",\"time\":\"") + kStamp + "\"}",
            std::string("{\"event\":\"Fixbench:Level Complete:3\",\"time\":\"") + kStamp + "\"}",
        };
        EXPECT_EQ(svc().localAnalytics()->journal().lines(), expected);
        if (withFolder) {
            EXPECT_EQ(readAll(dir / "analytics.jsonl"), expected[0] + "\n" + expected[1] + "\n");
            std::filesystem::remove(dir / "analytics.jsonl");
        }
    }
}

TEST_F(AnalyticsJournal, EventsBeforeInitialiseAreRecordedAndNotedWithOneWarning) {
    fbtest::ExpectLog expected("sent before the service was initialised");
    boot();
    fixClock();
    testing::internal::CaptureStderr();
    svc().analytics().designEvent("Fixbench:Level_Start:0");
    svc().analytics().designEvent("Fixbench:Level_Start:1");
    svc().analytics().initialise();
    svc().analytics().designEvent("Fixbench:Level_Start:2");
    std::string err = testing::internal::GetCapturedStderr();
    // Two events go out early, but the prefix may appear only once in the captured text: one
    // warning covers both.
    EXPECT_EQ(countOf(err, "fixbench:"), 1u) << err;
    auto lines = svc().localAnalytics()->journal().lines();
    ASSERT_EQ(lines.size(), 3u);
    // The flag comes last in the object and marks only events sent before initialise, so the third
    // line must lack it.
    EXPECT_EQ(lines[0], std::string("{\"event\":\"Fixbench:Level_Start:0\",\"time\":\"") + kStamp +
                            "\",\"beforeInitialise\":true}");
    EXPECT_NE(lines[1].find("beforeInitialise"), std::string::npos);
    EXPECT_EQ(lines[2].find("beforeInitialise"), std::string::npos);
}

TEST_F(AnalyticsJournal, ALineCutShortByAnEarlierCrashIsClosedFirst) {
    // The second line has no closing quote, brace or newline. An event appended straight after it
    // would merge with the cut text, so a newline has to go in first; that makes three lines, with
    // the fragment kept as it was.
    writeAll(dir / "analytics.jsonl", "{\"event\":\"a\",\"time\":\"x\"}\n{\"event\":\"cut");
    boot();
    svc().analytics().initialise();
    svc().analytics().designEvent("b");
    auto lines = svc().localAnalytics()->journal().lines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[1], "{\"event\":\"cut");
    // Searching backwards from position 0 is a starts-with test. The clock runs freely here, so
    // the time after the event text is not compared.
    EXPECT_EQ(lines[2].rfind("{\"event\":\"b\"", 0), 0u) << lines[2];
}

TEST_F(AnalyticsJournal, AnUnwritableFolderKeepsEventsInMemoryWithOneWarning) {
    fbtest::ExpectLog expected("entries are kept in memory");
    writeAll(dir / "plain-file", "x");
    // A folder can't be created beneath a regular file, whatever rights the user running the test
    // has, so opening the journal on disk is bound to fail.
    boot(dir / "plain-file" / "data");
    testing::internal::CaptureStderr();
    svc().analytics().initialise();
    for (int i = 0; i < 3; ++i) svc().analytics().designEvent("Fixbench:Level_Start:" + std::to_string(i));
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(countOf(err, "fixbench:"), 1u) << err;
    auto lines = svc().localAnalytics()->journal().lines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_NE(lines[2].find("Fixbench:Level_Start:2"), std::string::npos);
}

}  // namespace
