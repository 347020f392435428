/*
 * Tests the text helpers behind the preset information sheet. A fixture pins ICU's default locale
 * to en_US and its time zone to UTC, so grouping, decimals and dates are predictable, and puts the
 * previous values back after each test. Within a test, pin can switch the locale, and every helper
 * called afterwards follows the new one. The cases cover luminance and brightness ranges, HDR
 * luminance, white points, pure power exponents and created dates.
 */
#include "preset_editing/PresetInfoTexts.h"
#include "presets/PresetOptionLabels.h"

#include <gtest/gtest.h>

#include <unicode/ucal.h>
#include <unicode/uloc.h>

#include <string>

namespace displays {
namespace {

// Pins ICU's default locale and time zone for one test and puts the previous ones back.
class PinnedLocale : public ::testing::Test {
protected:
    void SetUp() override {
        _locale = uloc_getDefault();
        UErrorCode status = U_ZERO_ERROR;
        // ucal_getDefaultTimeZone returns the zone's length, and the string shrinks to fit. A zone
        // longer than the 128-unit buffer sets an error status, and the assertion fails.
        _zone.resize(std::size_t(ucal_getDefaultTimeZone(_zone.data(), std::int32_t(_zone.size()), &status)));
        ASSERT_TRUE(U_SUCCESS(status));
        pin("en_US");
        ucal_setDefaultTimeZone(u"UTC", &status);
        ASSERT_TRUE(U_SUCCESS(status));
    }
    // The saved locale and zone are restored even when a test has failed. Errors while restoring
    // are not checked.
    void TearDown() override {
        UErrorCode status = U_ZERO_ERROR;
        uloc_setDefault(_locale.c_str(), &status);
        ucal_setDefaultTimeZone(_zone.c_str(), &status);
    }
    // pin is static, so tests can switch locale part way through. ASSERT works here because the
    // function returns void.
    static void pin(const char* name) {
        UErrorCode status = U_ZERO_ERROR;
        uloc_setDefault(name, &status);
        ASSERT_TRUE(U_SUCCESS(status));
    }

private:
    std::string _locale;
    std::u16string _zone = std::u16string(128, u'\0');
};

TEST_F(PinnedLocale, LuminanceAndRangesGroupDigitsInTheCurrentLocale) {
    EXPECT_EQ(luminanceText(1600), "1,600 nits");
    EXPECT_EQ(brightnessRangeText(4, 1600), "4 - 1,600 nits");
    // A range whose minimum equals its maximum, 100 to 100, is shown as "Disabled". A missing
    // minimum is shown as "Unknown".
    EXPECT_EQ(brightnessRangeText(100, 100), "Disabled");
    EXPECT_EQ(brightnessRangeText(std::nullopt, 1600), "Unknown");
    EXPECT_EQ(ambientText(200), "200 lux");
    EXPECT_EQ(ambientText(std::nullopt), "None");
    EXPECT_EQ(twoDecimalsText(1.01), "1.01");
    // From here on, the German locale groups with '.' and uses ',' for the decimal mark.
    pin("de_DE");
    EXPECT_EQ(luminanceText(1600), "1.600 nits");
    EXPECT_EQ(twoDecimalsText(1.01), "1,01");
}

TEST_F(PinnedLocale, HDRShowsOnlyAboveSDR) {
    EXPECT_EQ(hdrLuminanceText(std::nullopt, 500), "Disabled");
    // HDR luminance is shown only when it is strictly above the SDR value: 500 against 500 is
    // disabled, while 501 is shown.
    EXPECT_EQ(hdrLuminanceText(500, 500), "Disabled");
    EXPECT_EQ(hdrLuminanceText(400, 500), "Disabled");
    EXPECT_EQ(hdrLuminanceText(501, 500), "501 nits");
}

TEST_F(PinnedLocale, WhitePointsShowCoordinatesOnlyWhenCustomWithBoth) {
    PresetRecord record;
    record.whitepoint = WqsWhitePoint{0};
    record.customWhitePointX = 0.3127;
    record.customWhitePointY = 0.329;
    const std::string custom = labelText(WqsWhitePoint{0});
    // The coordinates are written to four decimals, so 0.329 shows as 0.3290. The same label
    // without coordinates is used as soon as either value is missing.
    EXPECT_EQ(whitePointText(record), custom + " (0.3127, 0.3290)");
    record.customWhitePointY.reset();
    EXPECT_EQ(whitePointText(record), custom);
    record.customWhitePointY = 0.329;
    record.whitepoint = WqsWhitePoint{3};
    EXPECT_EQ(whitePointText(record), labelText(WqsWhitePoint{3}));
}

TEST_F(PinnedLocale, PurePowerShowsItsExponent) {
    const std::string power = labelText(WqsEOTFStandard{0});
    EXPECT_EQ(transferFunctionText(WqsEOTFStandard{0}, 2.2), power + " 2.20");
    // A missing exponent is shown as 0.00 rather than dropped. Any function other than 0 shows its
    // label alone.
    EXPECT_EQ(transferFunctionText(WqsEOTFStandard{0}, std::nullopt), power + " 0.00");
    EXPECT_EQ(transferFunctionText(WqsEOTFStandard{2}, 2.2), labelText(WqsEOTFStandard{2}));
}

// Timestamp 0, read in the pinned UTC and en_US, is midnight on the first day of 1970, with a
// narrow no-break space before the AM.
TEST_F(PinnedLocale, CreatedDatesUseTheNumericDateAndShortTime) { EXPECT_EQ(createdText(0), "1/1/70, 12:00\u202FAM"); }

}  // namespace
}  // namespace displays
