// The calendar in UTC answers by plain Gregorian arithmetic; "Etc/UTC" is the same zone
// through ICU, so the two must agree on every instant and every set of fields.
#include "platform/calendar/ZqCalendar.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

ZqDate unixSeconds(double seconds) { return ZqDate::fromUnixTime(seconds); }

std::vector<ZqDate> instants() {
    std::vector<ZqDate> dates{
        unixSeconds(0),
        unixSeconds(-0.0005),  // the last half millisecond of 1969
        unixSeconds(-1),
        unixSeconds(951782400),         // 2000-02-29T00:00Z
        unixSeconds(951868799.999),     // 2000-02-29T23:59:59.999Z
        unixSeconds(-2203977600),       // 1900-02-28T00:00Z: 1900 is no leap year
        unixSeconds(-11676096000),      // 1600-01-01T00:00Z, the first instant of arithmetic
        unixSeconds(-11676096000.001),  // just before: ICU's
        unixSeconds(253402300799),      // 9999-12-31T23:59:59Z
        unixSeconds(253402300800),      // 10000-01-01: ICU's
        unixSeconds(-12219292800),      // 1582-10-15, ICU's Gregorian cut-over
        unixSeconds(1796126400.25),     // the simulated clock's start, a quarter second on
        ZqDate::distantPast(),
        ZqDate::distantFuture(),
    };
    std::uint64_t state = 12345;
    for (int i = 0; i < 2000; ++i) {
        state = state * 6364136223846793005u + 1442695040888963407u;
        // Anywhere from 1500 to 10100, to the millisecond and below.
        const double seconds = -14831769600.0 + double(state >> 11) / double(1ull << 53) * 3.0 * 1e11;
        dates.push_back(unixSeconds(seconds));
    }
    return dates;
}

TEST(ZqCalendarTest, UtcComponentsAreThoseOfIcu) {
    const ZqCalendar plain("UTC");
    const ZqCalendar icu("Etc/UTC");
    for (const auto& date : instants()) {
        SCOPED_TRACE(testing::Message() << "unix time " << std::fixed << date.unixTime());
        const auto parts = plain.components(date);
        ASSERT_TRUE(parts.year.has_value());
        EXPECT_EQ(parts, icu.components(date));
    }
}

TEST(ZqCalendarTest, UtcDatesFromFieldsAreThoseOfIcuAndRollOver) {
    const ZqCalendar plain("UTC");
    const ZqCalendar icu("Etc/UTC");
    const std::vector<ZqDateComponents> fields{
        {2026, 12, 1, 12, 0},   {2000, 2, 29, 23, 59},  {1900, 2, 29, 0, 0},  // rolls over to 1 March
        {2026, 4, 31, 8, 30},   {2024, 12, 31, 23, 59}, {1600, 1, 1, 0, 0},   {9999, 12, 31, 23, 59},
        {1599, 12, 31, 23, 59}, {10000, 1, 1, 0, 0},    {2026, 13, 1, 0, 0},  {2026, 0, 1, 0, 0},
        {2026, 3, 0, 0, 0},     {2026, 3, 1, 24, 0},    {2026, 3, 1, 0, 60},  {2026, 3, 1, -1, -5},
        {1970, 1, 1, 0, 0},     {1969, 12, 31, 23, 59}, {1582, 10, 15, 0, 0},
    };
    for (const auto& parts : fields) {
        SCOPED_TRACE(testing::Message() << *parts.year << "-" << *parts.month << "-" << *parts.day << " " << *parts.hour
                                        << ":" << *parts.minute);
        const auto date = plain.date(parts);
        ASSERT_TRUE(date.has_value());
        EXPECT_EQ(date, icu.date(parts));
    }
    EXPECT_EQ(plain.date({2026, 3, 1, 0, 0})->unixTime(), 1772323200.0);
    EXPECT_EQ(plain.date({2026, 2, 29, 0, 0}), plain.date({2026, 3, 1, 0, 0}));
    EXPECT_FALSE(plain.date({2026, std::nullopt, 1, 0, 0}).has_value());
}

}  // namespace
