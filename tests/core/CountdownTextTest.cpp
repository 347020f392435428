/*
 * Checks that countdownText, using a formatter from makeCountdownFormatter, writes whole seconds
 * with a singular or plural unit, and gives empty text when the value cannot be written.
 */
#include "core/CountdownText.h"

#include <gtest/gtest.h>

#include <limits>
#include <string_view>

namespace displays {
namespace {

struct TextCase {
    std::string_view name;
    double seconds;
    std::string_view expected;
};

const TextCase kTextCases[] = {
    {"the start of the countdown", 15.0, "15 seconds"},
    {"one second is singular", 1.0, "1 second"},
    {"zero", 0.0, "0 seconds"},
    {"a value the formatter cannot write gives empty text", std::numeric_limits<double>::quiet_NaN(), ""},
};

TEST(CountdownText, WritesWholeSecondsInFull) {
    const auto formatter = makeCountdownFormatter();
    for (const auto& c : kTextCases) {
        // All cases run inside one test, so the trace puts the case name on any failure.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(countdownText(formatter, c.seconds), c.expected);
    }
}

}  // namespace
}  // namespace displays
