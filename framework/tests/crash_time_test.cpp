// The crash report's time, formatted by hand (the fault handler cannot call ctime), against the C
// library's text for the same local time.
#include <gtest/gtest.h>

#include <ctime>
#include <string>

#include "../src/crash_handler.h"

namespace somnara::framework {
namespace {

TEST(CrashTime, MatchesTheCLibrarysTextForTheSameLocalTime) {
    struct Case {
        time_t seconds;
        long utcOffset;
    };
    const Case cases[] = {
        {0, 0},                        // the epoch, a Thursday
        {1798168773, 0},               // Tue Dec 22 03:19:33 2026: two-digit day
        {1798168773, -5 * 3600},       // back over midnight into the day before
        {1798168773, 13 * 3600},       // forward a day
        {1709164800, 0},               // 29 February of a leap year, midnight
        {951782400, 3600},             // 29 February 2000 (a leap century)
        {4107542399, 0},               // the last second of 2099
        {2147483648, 0},               // past 32-bit time
        {1704067199, 0},               // the last second of 2023: New Year comes with the offset
        {1704067199, 1},               //
        {1700000000, 5 * 3600 + 1800}, // a half-hour zone
        {-86400, 0},                   // before the epoch
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.seconds) + " + " + std::to_string(c.utcOffset));
        const time_t local = c.seconds + c.utcOffset;
        tm civil{};
        gmtime_r(&local, &civil);
        char expected[64];
        asctime_r(&civil, expected);
        char text[kCtimeTextBytes];
        FormatCtimeText(c.seconds, c.utcOffset, text);
        EXPECT_STREQ(text, expected);
    }
}

} // namespace
} // namespace somnara::framework
