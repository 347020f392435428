/*
 * Checks the parsing of enclosure colour codes and the words they map to, using tables of inputs
 * and expected results.
 */
#include "Tapestrel/ModelInfo.h"

#include <gtest/gtest.h>

namespace {

TEST(EnclosureColorCode, IsASignedDecimalWithinSixtyFourBits) {
    struct CodeCase {
        const char* text;
        std::optional<std::int64_t> expected;
    };
    // Only an optional single sign followed by ASCII digits is accepted, and leading zeros are
    // allowed. The int64 range is exact, so 9223372036854775808, one above the maximum, fails
    // instead of wrapping. Blanks, a hex prefix, a fraction, a bare sign or an empty text all give
    // no value.
    const CodeCase cases[] = {
        {"3", 3},
        {"+3", 3},
        {"-3", -3},
        {"007", 7},
        {"-0", 0},
        {"9223372036854775807", INT64_MAX},
        {"-9223372036854775808", INT64_MIN},
        {"9223372036854775808", std::nullopt},
        {"", std::nullopt},
        {"+", std::nullopt},
        {"-", std::nullopt},
        {"+-3", std::nullopt},
        {" 3", std::nullopt},
        {"3 ", std::nullopt},
        {"0x3", std::nullopt},
        {"3.0", std::nullopt},
        {"٣", std::nullopt},  // a digit, but not an ASCII one
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(tapestrel::parseEnclosureColorCode(row.text), row.expected);
    }
}

TEST(EnclosureColorCode, NamesOnlyTheColoursOfTheTable) {
    // Only these two codes are checked by name; 0 and 5 give no word.
    EXPECT_EQ(tapestrel::enclosureColorWord(1), "Blue");
    EXPECT_EQ(tapestrel::enclosureColorWord(4), "Silver");
    EXPECT_EQ(tapestrel::enclosureColorWord(0), std::nullopt);
    EXPECT_EQ(tapestrel::enclosureColorWord(5), std::nullopt);
}

}  // namespace
