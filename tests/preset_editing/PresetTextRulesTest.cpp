/*
 * Table-driven checks of the text rules used when editing presets: UTF-16 little-endian byte
 * counts, name comparison under canonical Unicode equivalence, user-perceived character counts,
 * and decimal and integer parsing. Each rule has a constant table of named rows that a single test
 * walks. SCOPED_TRACE attaches the row's name, so a failure says which row broke. Expected results
 * that may be absent are std::optional, so a nullopt row asserts that the function refuses the
 * text instead of returning a value.
 */
#include "preset_editing/PresetTextRules.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string_view>

namespace displays {
namespace {

// One row for utf16ByteCount; bytes is nullopt when the text is not well-formed UTF-8 and so has
// no UTF-16 form to count.
struct ByteCase {
    std::string_view name;
    std::string_view text;
    std::optional<std::int64_t> bytes;
};
// Counts are two bytes per UTF-16 code unit, not per character. "Alpha" is five units, 5 × 2 = 10.
// A character outside the BMP needs a surrogate pair, 2 × 2 = 4. A combining sequence is counted
// per unit, not as one character.
const ByteCase kByteCases[] = {
    {"empty", "", 0},
    {"ASCII is two bytes a letter", "Alpha", 10},
    {"a Latin-1 letter is one code unit", "\xC3\xA9", 2},
    {"a character outside the BMP is four bytes", "\xF0\x9F\x98\x80", 4},
    {"a combining sequence counts each code unit", "e\xCC\x81", 4},
    {"ill-formed UTF-8 cannot be converted", "\xC3", std::nullopt},
    {"an encoded surrogate is ill-formed", "\xED\xA0\x80", std::nullopt},
};

TEST(PresetTextRules, CountsUTF16LittleEndianBytes) {
    for (const auto& c : kByteCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(utf16ByteCount(c.text), c.bytes);
    }
}

// Rows for canonicallyEqual; equal is the expected answer in either argument order.
struct EqualCase {
    std::string_view name;
    std::string_view a, b;
    bool equal;
};
// Canonical equivalence only: letter case, trailing spaces and compatibility-only forms such as a
// ligature still make two names differ.
const EqualCase kEqualCases[] = {
    {"same text", "Alpha", "Alpha", true},
    {"composed and decomposed e acute", "Caf\xC3\xA9", "Cafe\xCC\x81", true},
    {"Angstrom sign and A with ring", "\xE2\x84\xAB", "\xC3\x85", true},
    {"other letter case", "Alpha", "alpha", false},
    {"a trailing space counts", "Alpha ", "Alpha", false},
    {"compatibility forms differ (ligature fi)", "\xEF\xAC\x81", "fi", false},
};

TEST(PresetTextRules, ComparesNamesUnderCanonicalEquivalence) {
    for (const auto& c : kEqualCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(canonicallyEqual(c.a, c.b), c.equal);
        // The swapped call makes each row also check that the comparison is symmetric.
        EXPECT_EQ(canonicallyEqual(c.b, c.a), c.equal);
    }
}

struct GraphemeCase {
    std::string_view name;
    std::string_view text;
    std::int64_t count;
};
// Counts are of grapheme clusters, not code points or bytes. A mark joins the letter before it,
// two regional indicators form one flag, and CR LF stays one character, so "\r\n" is 1 while
// "1.25" is 4.
const GraphemeCase kGraphemeCases[] = {
    {"empty", "", 0},
    {"digits", "1.25", 4},
    {"letter and combining mark", "e\xCC\x81", 1},
    {"flag of two regional indicators", "\xF0\x9F\x87\xA9\xF0\x9F\x87\xAA", 1},
    {"CR LF is one character", "\r\n", 1},
};

TEST(PresetTextRules, CountsUserPerceivedCharacters) {
    for (const auto& c : kGraphemeCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(graphemeCount(c.text), c.count);
    }
}

struct DecimalCase {
    std::string_view name;
    std::string_view text;
    std::optional<double> value;  // NaN as itself
};
const double kNaN = std::nan("");
// The whole text must be the number. Sign, a missing digit on either side of the point, exponents,
// hexadecimal floats, inf, Infinity and nan are accepted. Whitespace on either side, a comma
// point, leftover characters, a lone sign and an inner NUL are refused. The NUL row splits its
// literal so the "5" is not read into an octal escape, and gives length 3 so the view does not end
// at the NUL.
const DecimalCase kDecimalCases[] = {
    {"plain", "0.3127", 0.3127},
    {"sign", "-2.5", -2.5},
    {"plus sign", "+2.2", 2.2},
    {"exponent", "3e-1", 0.3},
    {"no leading digit", ".5", 0.5},
    {"no trailing digit", "5.", 5.0},
    {"hexadecimal float", "0x1p-2", 0.25},
    {"infinity", "inf", INFINITY},
    {"infinity spelled out", "Infinity", INFINITY},
    {"nan reads as NaN", "nan", kNaN},
    {"empty", "", std::nullopt},
    {"leading space", " 2.2", std::nullopt},
    {"leading tab", "\t2.2", std::nullopt},
    {"trailing space", "2.2 ", std::nullopt},
    {"two points", "2.2.1", std::nullopt},
    {"comma as decimal point", "2,2", std::nullopt},
    {"a letter after the number", "2.2x", std::nullopt},
    {"sign alone", "-", std::nullopt},
    {"inner NUL",
     std::string_view("2\0"
                      "5",
                      3),
     std::nullopt},
};

TEST(PresetTextRules, ReadsDecimalTextsAsTheCLibraryDoesInTheCLocale) {
    for (const auto& c : kDecimalCases) {
        SCOPED_TRACE(c.name);
        const auto value = parseDecimalText(c.text);
        // ASSERT rather than EXPECT stops the test before *value or *c.value is read from an empty
        // optional when only one side has a value.
        ASSERT_EQ(value.has_value(), c.value.has_value());
        if (!value) continue;
        // NaN never compares equal to itself, so NaN rows are checked with isnan instead of
        // EXPECT_DOUBLE_EQ.
        if (std::isnan(*c.value)) {
            EXPECT_TRUE(std::isnan(*value));
        } else {
            EXPECT_DOUBLE_EQ(*value, *c.value);
        }
    }
}

struct IntegerCase {
    std::string_view name;
    std::string_view text;
    std::optional<std::int64_t> value;
};
// Only one optional sign and ASCII digits are accepted, leading zeros included, within the int64
// range. 9223372036854775807 is INT64_MAX, and one more gives nullopt instead of wrapping; the
// same holds one below INT64_MIN. Fractions, exponents, whitespace, double signs and non-ASCII
// digits are refused.
const IntegerCase kIntegerCases[] = {
    {"plain", "500", 500},
    {"plus sign", "+500", 500},
    {"leading zero", "0500", 500},
    {"negative", "-20", -20},
    {"largest", "9223372036854775807", INT64_MAX},
    {"smallest", "-9223372036854775808", INT64_MIN},
    {"one past the largest", "9223372036854775808", std::nullopt},
    {"one past the smallest", "-9223372036854775809", std::nullopt},
    {"fraction", "500.0", std::nullopt},
    {"exponent", "5e2", std::nullopt},
    {"leading space", " 500", std::nullopt},
    {"trailing space", "500 ", std::nullopt},
    {"empty", "", std::nullopt},
    {"sign alone", "+", std::nullopt},
    {"two signs", "+-5", std::nullopt},
    {"non-ASCII digit", "\xD9\xA5", std::nullopt},
};

TEST(PresetTextRules, ReadsIntegerTexts) {
    for (const auto& c : kIntegerCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(parseIntegerText(c.text), c.value);
    }
}

}  // namespace
}  // namespace displays
