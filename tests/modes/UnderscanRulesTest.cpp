/*
 * Checks the rules that map a display's integer underscan limits onto a slider and back.
 * underscanSlider builds the slider from the limits, underscanSliderValue shows a setting on it,
 * and underscanToWrite turns a moved slider value into the setting to store, or none. The slider
 * runs opposite to the setting, so each shown value is the mirror minimum + maximum − setting. The
 * numeric helpers checkedInt32 and roundedHalfAwayFromZero are checked at the end.
 */
#include "modes/ModeRules.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace displays {
namespace {

TEST(UnderscanSlider, RangeAndStepsFollowTheLimits) {
    // Each expected slider is written as lower end, upper end, then two flags: the first is false
    // only for unusable limits, and the second is true only for the stepped spans.
    struct Case {
        const char* name;
        std::int32_t minimum, maximum;
        UnderscanSlider slider;
    };
    // Spans up to 11 expect stepping and a span of 12 does not. Limits whose maximum is not above
    // the minimum expect the fixed 0 to 1 range with both flags off.
    const Case cases[] = {
        {"span 10: stepped", 0, 10, {0.0, 10.0, true, true}},
        {"span 11: stepped", 0, 11, {0.0, 11.0, true, true}},
        {"span 12: continuous", 0, 12, {0.0, 12.0, true, false}},
        {"span 1: stepped", 4, 5, {4.0, 5.0, true, true}},
        {"equal limits: unusable", 5, 5, {0.0, 1.0, false, false}},
        {"maximum below minimum: unusable", 10, 0, {0.0, 1.0, false, false}},
        {"the widest limits do not overflow",
         std::numeric_limits<std::int32_t>::min(),
         std::numeric_limits<std::int32_t>::max(),
         {static_cast<double>(std::numeric_limits<std::int32_t>::min()),
          static_cast<double>(std::numeric_limits<std::int32_t>::max()), true, false}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(underscanSlider(c.minimum, c.maximum), c.slider);
    }
}

TEST(UnderscanSlider, ValueMirrorsTheSettingWithinTheRange) {
    // The mirror in numbers: limits 2 and 8 with setting 3 give 2 + 8 − 3 = 7, and unusable limits
    // show 0.
    EXPECT_EQ(underscanSliderValue(underscanSlider(0, 10), 10), 0.0);
    EXPECT_EQ(underscanSliderValue(underscanSlider(0, 10), 0), 10.0);
    EXPECT_EQ(underscanSliderValue(underscanSlider(2, 8), 3), 7.0);
    EXPECT_EQ(underscanSliderValue(underscanSlider(5, 5), 5), 0.0);
}

TEST(UnderscanSlider, WritesTheMirroredNearestWholeNumber) {
    struct Case {
        const char* name;
        std::int32_t minimum, maximum, setting;
        double value;
        std::optional<std::int32_t> written;
    };
    constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
    constexpr double kInfinity = std::numeric_limits<double>::infinity();
    // Worked case: with limits 0 and 12, 2.5 rounds to 3 and writes 12 − 3 = 9, while 2.4 rounds
    // to 2 and writes 10. In the next case the setting is already 10, so nothing is written.
    // Out-of-range values clamp before mirroring, so with the widest limits 1e12 clamps to the
    // maximum and mirrors to the minimum.
    const Case cases[] = {
        {"limits 0 and 10, 3 writes 7", 0, 10, 10, 3.0, 7},
        {"limits 0 and 12, 2.5 writes 9", 0, 12, 0, 2.5, 9},
        {"limits 0 and 12, 2.4 writes 10", 0, 12, 0, 2.4, 10},
        {"the current position writes nothing", 0, 12, 10, 2.4, std::nullopt},
        {"-0.5 rounds away from zero to -1, clamped to 0", 0, 10, 5, -0.5, 10},
        {"unusable limits write nothing", 5, 5, 5, 0.0, std::nullopt},
        {"unusable limits write nothing for any value", 10, 0, 5, 1.0, std::nullopt},
        {"above the range: clamped to its upper end", 0, 10, 5, 25.0, 0},
        {"below the range: clamped to its lower end", 0, 10, 5, -25.0, 10},
        {"far beyond 32 bits: clamped", 0, 10, 5, 1e300, 0},
        {"not a number: nothing", 0, 10, 5, kNaN, std::nullopt},
        {"infinite: nothing", 0, 10, 5, kInfinity, std::nullopt},
        {"minus infinity: nothing", 0, 10, 5, -kInfinity, std::nullopt},
        {"the widest limits stay in range", std::numeric_limits<std::int32_t>::min(),
         std::numeric_limits<std::int32_t>::max(), 0, 1e12, std::numeric_limits<std::int32_t>::min()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(underscanToWrite(underscanSlider(c.minimum, c.maximum), c.value, c.setting), c.written);
    }
}

// checkedInt32 answers only whole numbers inside the 32-bit range. roundedHalfAwayFromZero answers
// none for NaN and for ±9.3e18, which lie past the signed 64-bit range.
TEST(Numbers, CheckedConversionsRefuseWhatDoesNotFit) {
    constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(checkedInt32(7.0), 7);
    EXPECT_EQ(checkedInt32(-2147483648.0), std::numeric_limits<std::int32_t>::min());
    EXPECT_EQ(checkedInt32(2147483647.0), std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(checkedInt32(2147483648.0), std::nullopt);
    EXPECT_EQ(checkedInt32(-2147483649.0), std::nullopt);
    EXPECT_EQ(checkedInt32(1.5), std::nullopt);
    EXPECT_EQ(checkedInt32(kNaN), std::nullopt);
    EXPECT_EQ(checkedInt32(std::numeric_limits<double>::infinity()), std::nullopt);

    EXPECT_EQ(roundedHalfAwayFromZero(2.5), 3);
    EXPECT_EQ(roundedHalfAwayFromZero(-2.5), -3);
    EXPECT_EQ(roundedHalfAwayFromZero(2.4), 2);
    EXPECT_EQ(roundedHalfAwayFromZero(kNaN), std::nullopt);
    EXPECT_EQ(roundedHalfAwayFromZero(9.3e18), std::nullopt);
    EXPECT_EQ(roundedHalfAwayFromZero(-9.3e18), std::nullopt);
}

}  // namespace
}  // namespace displays
