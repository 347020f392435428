/*
 * Checks the editor's pure rules with tables of cases: name and description byte limits and
 * duplicates, parsing decimals and integers against closed ranges, the luminance ceiling divided
 * by a correction factor, the texts that show ranges and values, and the chromaticity of standard
 * white points. Each table is walked under SCOPED_TRACE so that a failure names its case.
 */
#include "preset_editing/EditorRules.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

namespace displays {
namespace {

// Builds strings from copies of a piece; for example, repeated("a", 3) gives aaa.
std::string repeated(std::string_view piece, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += piece;
    return out;
}

struct NameCase {
    std::string name;
    std::string text;
    std::int64_t maxBytes;
    NameProblem problem;
};

TEST(EditorRules, AcceptsNamesWithinTheByteLimitThatNoPresetHasAndNamesTheRuleBroken) {
    // Café is stored precomposed, so the decomposed spelling below tests normalised comparison;
    // the 40-letter x name is both taken and, at 80 bytes, too long.
    const std::vector<std::string> existing{"Alpha", "Caf\xC3\xA9", std::string(40, 'x')};
    using enum NameProblem;
    // Names measure two bytes per code unit: 32 letters make 64 bytes and fit, a character outside
    // the BMP counts four, so 30 letters plus one such character reach exactly 64 while 31 plus
    // one reach 66. Duplicates match case-sensitively and without trimming, but after
    // normalisation; length is checked before duplication, and emptiness before length.
    const NameCase cases[] = {
        {"32 code units fill 64 bytes", repeated("a", 32), 64, none},
        {"33 code units are too many", repeated("a", 33), 64, tooLong},
        {"empty", "", 64, empty},
        {"a character outside the BMP counts four", repeated("a", 30) + "\xF0\x9F\x98\x80", 64, none},
        {"and one more letter is too many", repeated("a", 31) + "\xF0\x9F\x98\x80", 64, tooLong},
        {"an existing name", "Alpha", 64, duplicate},
        {"an existing name in other case", "ALPHA", 64, none},
        {"an existing name decomposed", "Cafe\xCC\x81", 64, duplicate},
        {"an existing name with a space", "Alpha ", 64, none},
        {"an existing name too long is too long first", std::string(40, 'x'), 64, tooLong},
        {"ill-formed UTF-8 cannot be measured", "\xFF", 64, tooLong},
        {"a limit below one accepts nothing", "A", 0, tooLong},
        {"... and an empty name is still empty", "", 0, empty},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(nameProblem(c.text, c.maxBytes, existing), c.problem);
    }
}

TEST(EditorRules, DescriptionLimitIsExclusive) {
    struct Case {
        std::string_view name;
        std::string text;
        bool accepted;
    };
    // The limit is exclusive: 100 code units make 200 bytes and are rejected at 200, while 99 make
    // 198 and pass; ill-formed text is rejected.
    const Case cases[] = {
        {"100 code units reach the limit of 200", repeated("d", 100), false},
        {"99 code units stay below it", repeated("d", 99), true},
        {"empty", "", true},
        {"ill-formed UTF-8", "\xFF", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(isDescriptionAccepted(c.text, 200), c.accepted);
    }
}

TEST(EditorRules, DecimalsAreAcceptedWithinTheClosedRange) {
    struct Case {
        std::string_view name;
        std::string_view text;
        std::optional<double> accepted;
    };
    // Both bounds are inclusive and exponent notation parses, but nan, surrounding spaces and
    // empty text give no value.
    const Case cases[] = {
        {"lower bound", "0.28", 0.28},
        {"upper bound", "0.36", 0.36},
        {"just above", "0.3601", std::nullopt},
        {"exponent", "3e-1", 0.3},
        {"nan", "nan", std::nullopt},
        {"leading space", " 0.3", std::nullopt},
        {"trailing space", "0.3 ", std::nullopt},
        {"empty", "", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(acceptedDecimal(c.text, 0.28, 0.36), c.accepted);
    }
}

TEST(EditorRules, IntegersAreAcceptedUpToTheCeiling) {
    struct Case {
        std::string_view name;
        std::string_view text;
        std::optional<std::int64_t> accepted;
    };
    // A plus sign and leading zeros are accepted, but a decimal point, an exponent or a space
    // rejects the text.
    const Case cases[] = {
        {"the ceiling", "1500", 1500},
        {"above the ceiling", "1501", std::nullopt},
        {"lower bound", "400", 400},
        {"below it", "399", std::nullopt},
        {"plus sign", "+500", 500},
        {"leading zero", "0500", 500},
        {"fraction", "500.0", std::nullopt},
        {"exponent", "5e2", std::nullopt},
        {"leading space", " 500", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(acceptedInteger(c.text, 400, 1500), c.accepted);
    }
}

TEST(EditorRules, TheCorrectionFactorDividesTheCeiling) {
    struct Case {
        std::string_view name;
        std::int64_t bound;
        double factor;
        std::int64_t ceiling;
    };
    // The bound is divided by the factor and truncated: 1000 / 1.25 gives 800, and 1000 / 0.9 =
    // 1111.1 gives 1111. Factors that are not finite and positive count as one, and quotients
    // beyond the int64 range clamp to its maximum.
    const Case cases[] = {
        {"factor above one lowers it", 1000, 1.25, 800},
        {"factor below one raises it, truncated", 1000, 0.9, 1111},
        {"factor one", 1600, 1.0, 1600},
        {"zero counts as one", 1000, 0.0, 1000},
        {"negative counts as one", 1000, -2.0, 1000},
        {"NaN counts as one", 1000, std::nan(""), 1000},
        {"infinity counts as one", 1000, INFINITY, 1000},
        {"a tiny factor clamps to the largest integer", 1000, 1e-300, std::numeric_limits<std::int64_t>::max()},
        {"the smallest positive double clamps too", 1, std::numeric_limits<double>::denorm_min(),
         std::numeric_limits<std::int64_t>::max()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(correctedLuminanceCeiling(c.bound, c.factor), c.ceiling);
    }
    // Zero and NaN are unusable factors, while 0.5 is usable.
    EXPECT_FALSE(isUsableCorrectionFactor(0.0));
    EXPECT_FALSE(isUsableCorrectionFactor(std::nan("")));
    EXPECT_TRUE(isUsableCorrectionFactor(0.5));
}

TEST(EditorRules, RangeTextsShowTheBoundsTheChecksApply) {
    // The last argument sets the decimals shown: 2 makes 2.4 read 2.40, and 4 cuts 0.31271 to
    // 0.3127.
    EXPECT_EQ(luminanceRangeText(400, 1500), "400 - 1500");
    EXPECT_EQ(decimalRangeText(0.0, 0.8, 6, 4), "0.0000 - 0.8000");
    EXPECT_EQ(decimalRangeText(1.0, 2.6, 4, 2), "1.00 - 2.60");
    EXPECT_EQ(fixedDecimalText(2.4, 4, 2), "2.40");
    EXPECT_EQ(fixedDecimalText(0.31271, 5, 4), "0.3127");
}

TEST(EditorRules, FieldsShowTheShortestTextOfADouble) {
    struct Case {
        std::string_view name;
        double value;
        std::string_view text;
    };
    // Whole numbers keep a trailing .0 and very small values switch to exponent form, as 1e-05
    // shows.
    const Case cases[] = {
        {"chromaticity", 0.3127, "0.3127"}, {"gamma", 2.2, "2.2"},
        {"whole number", 100.0, "100.0"},   {"zero", 0.0, "0.0"},
        {"very small", 1e-05, "1e-05"},     {"negative", -0.5, "-0.5"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(shortestDecimalText(c.value), c.text);
    }
}

TEST(EditorRules, StandardWhitePointsHaveTheirCIEChromaticity) {
    // White point 3 gives 0.3127 and 0.3290, while 0 and 2 have no standard chromaticity and
    // return nothing.
    const auto d65 = standardWhitePointChromaticity(3);
    ASSERT_TRUE(d65);
    EXPECT_EQ(fixedDecimalText(d65->x, 5, 4), "0.3127");
    EXPECT_EQ(fixedDecimalText(d65->y, 5, 4), "0.3290");
    ASSERT_TRUE(standardWhitePointChromaticity(1));
    EXPECT_EQ(fixedDecimalText(standardWhitePointChromaticity(1)->x, 5, 4), "0.3457");
    EXPECT_EQ(fixedDecimalText(standardWhitePointChromaticity(4)->y, 5, 4), "0.3510");
    EXPECT_FALSE(standardWhitePointChromaticity(0));
    EXPECT_FALSE(standardWhitePointChromaticity(2));
}

}  // namespace
}  // namespace displays
