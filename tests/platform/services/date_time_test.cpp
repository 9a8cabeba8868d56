// Custom date and time formats, and the clock tests fix.

#include "platform/services/date_time.h"

#include <gtest/gtest.h>

namespace {

// Formats set dates with custom format strings and compares the exact text, then fixes and
// releases the clock that supplies the current time. The formatter and the clock are called
// directly, without an engine.
TEST(DateTimeFormat, TokensAndLiteralsGiveTheExpectedText) {
    struct Case {
        fb::LocalDateTime t;
        const char* format;
        const char* text;
    };
    const fb::LocalDateTime dec3{2026, 12, 3, 7, 5, 9};
    const fb::LocalDateTime late{2026, 1, 31, 23, 59, 58};
    // Runs such as "ddd", "yyy" and "y" are not tokens and stay as text. Quotes and backslashes
    // make letters literal, and an unclosed quote lasts to the end.
    const std::vector<Case> cases = {
        {dec3, "M/d/yyyy", "12/3/2026"},
        {late, "M/d/yyyy", "1/31/2026"},
        {dec3, "dd-MM-yyyy_HH:mm:ss", "03-12-2026_07:05:09"},
        {late, "dd-MM-yyyy_HH:mm:ss", "31-01-2026_23:59:58"},
        {dec3, "H:m:s", "7:5:9"},
        {dec3, "d.M.yy", "3.12.26"},
        {fb::LocalDateTime{2005, 6, 7, 0, 0, 0}, "yy", "05"},
        {fb::LocalDateTime{987, 6, 7, 0, 0, 0}, "yyyy", "0987"},
        {dec3, "yyyy-MM-dd'T'HH:mm:ss", "2026-12-03T07:05:09"},
        {dec3, "'dd' d", "dd 3"},
        {dec3, "\\d\\M d", "dM 3"},
        {dec3, "ddd yyy y", "ddd yyy y"},
        {dec3, "x 'open", "x open"},
        {dec3, "", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(fb::formatDateTime(c.t, c.format), c.text) << c.format;
}

TEST(DateTimeClock, AFixedClockHoldsUntilReleased) {
    fb::LocalClock clock;
    clock.fix({2026, 3, 12, 9, 41, 7});
    EXPECT_EQ(clock.format("M/d/yyyy"), "3/12/2026");
    clock.release();
    fb::LocalDateTime now = clock.now();
    // The real date can't be known here, so only plausible bounds are checked.
    EXPECT_GE(now.year, 2024);
    EXPECT_GE(now.month, 1);
    EXPECT_LE(now.month, 12);
}

}  // namespace
