/*
 * Checks that ZqDateComponentsFormatter, once given one units style and one set of allowed units,
 * turns a time interval into an English seconds text, and that other configurations answer none.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>

#include "platform/basilon/ZqDateComponentsFormatter.h"

namespace {

// One case: an interval and the text expected for it, or none when no text may be made.
struct DurationCase {
    std::string_view name;
    double interval;
    std::optional<std::string_view> expected;
};

// Fractions round to the nearest second, halves away from zero; negative intervals keep
// their sign; values that are not finite or do not fit answer none.
const DurationCase kDurationCases[] = {
    {"countdown start", 15, "15 seconds"},
    {"singular", 1, "1 second"},
    {"zero is plural", 0, "0 seconds"},
    {"half rounds up", 14.5, "15 seconds"},
    {"below half rounds down", 14.4, "14 seconds"},
    {"small fraction", 0.4, "0 seconds"},
    {"small negative fraction has no sign", -0.4, "0 seconds"},
    {"negative singular", -1, "-1 second"},
    {"negative half rounds away from zero", -1.5, "-2 seconds"},
    {"thousands are grouped", 1234, "1,234 seconds"},
    {"millions are grouped", 1000000, "1,000,000 seconds"},
    {"not a number", std::nan(""), std::nullopt},
    {"infinity", std::numeric_limits<double>::infinity(), std::nullopt},
    {"too large for 64-bit seconds", 1e19, std::nullopt},
};

TEST(ZqDateComponentsFormatter, FullSecondsTexts) {
    ZqDateComponentsFormatter formatter;
    // The cases below hold only for these raw style and unit values; a default formatter answers
    // none, as the next test shows.
    formatter.setUnitsStyle(3);
    formatter.setAllowedUnits(128);
    for (const auto& c : kDurationCases) {
        SCOPED_TRACE(c.name);
        const auto text = formatter.stringFromTimeInterval(c.interval);
        EXPECT_EQ(text, c.expected ? std::optional<std::string>(*c.expected) : std::nullopt);
    }
}

TEST(ZqDateComponentsFormatter, AnswersNoneForAConfigurationItDoesNotSpeak) {
    ZqDateComponentsFormatter formatter;
    EXPECT_EQ(formatter.stringFromTimeInterval(15), std::nullopt);
    formatter.setUnitsStyle(ZqDateComponentsFormatterUnitsStyleFull);
    // Adding a second unit to seconds takes the formatter outside what it speaks, so even 15
    // answers none.
    formatter.setAllowedUnits(ZqCalendarUnitSecond | 64);  // seconds and minutes
    EXPECT_EQ(formatter.stringFromTimeInterval(15), std::nullopt);
}

}  // namespace
