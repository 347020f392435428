/*
 * Checks labelText for every preset option enum. Known raw values give their display titles.
 * Values without a title, whether gaps inside a table or past its end, give the number followed by
 * " [NOT LOCALIZED]" and log one error line per call. Picker items built from the same raw value
 * share an identity.
 */
#include "presets/PresetOptionLabels.h"

#include "tests/support/MachineTest.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace displays {
namespace {

using LabelsTest = MachineTest;

struct LabelCase {
    std::string text;
    std::string expected;
};

// Labels are produced while the case vector is built, so the empty error log afterwards shows that
// known values log nothing.
TEST_F(LabelsTest, KnownValuesShowTheirTitlesFromTheirTables) {
    const std::vector<LabelCase> cases{
        {labelText(WqsPresetColorSpace{0}), "P3"},
        {labelText(WqsPresetColorSpace{1}), "Rec.709/sRGB"},
        {labelText(WqsPresetColorSpace{3}), "SMPTE-C/NTSC"},
        {labelText(WqsPresetColorSpace{4}), "EBU/PAL"},
        {labelText(WqsPresetColorSpace{5}), "BT.2020"},
        {labelText(WqsPresetColorSpace{6}), "P3 + Adobe RGB"},  // "Localizable-Q903"
        {labelText(WqsPresetColorSpace{7}), "Adobe RGB"},
        {labelText(WqsWhitePoint{0}), "Custom"},
        {labelText(WqsWhitePoint{1}), "D50"},
        {labelText(WqsWhitePoint{3}), "D65"},
        {labelText(WqsWhitePoint{4}), "DCI"},
        {labelText(WqsEOTFStandard{0}), "Pure Power"},
        {labelText(WqsEOTFStandard{1}), "BT.1886 Annex 1"},
        {labelText(WqsEOTFStandard{2}), "sRGB ICC V2"},
        {labelText(WqsEOTFStandard{3}), "DICOM"},
        {labelText(WqsLatencyMode{0}), "Lower Latency"},
        {labelText(WqsLatencyMode{1}), "Higher Quality"},
        {labelText(WqsPerceptualOptimization{0}), "Prefer Color"},
        {labelText(WqsPerceptualOptimization{1}), "Prefer Contrast"},
        {labelText(WqsCalibrationSpace{0}), "CIE 1931"},
        {labelText(WqsCalibrationSpace{1}), "Tavrel CMF 2026"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.text, c.expected);
    EXPECT_TRUE(messages(ulog::Level::error).empty());
}

// Gaps inside a table, such as colour space 2 and white point 2, fall back just like values past
// its end. 4294967295 shows the number is printed in full as unsigned. The log must hold one line
// per call in call order, and countFunction("label") must equal the number of cases.
TEST_F(LabelsTest, UnlabelledValuesShowTheFallbackAndLogEachTime) {
    struct Case {
        std::string text;
        std::string expected;
        std::string log;
    };
    const std::vector<Case> cases{
        {labelText(WqsPresetColorSpace{2}), "2 [NOT LOCALIZED]", "missing localization for color space 2"},
        {labelText(WqsPresetColorSpace{8}), "8 [NOT LOCALIZED]", "missing localization for color space 8"},
        {labelText(WqsWhitePoint{2}), "2 [NOT LOCALIZED]", "missing localization for white point 2"},
        {labelText(WqsEOTFStandard{4}), "4 [NOT LOCALIZED]", "missing localization for EOTF 4"},
        {labelText(WqsEOTFStandard{5}), "5 [NOT LOCALIZED]", "missing localization for EOTF 5"},
        {labelText(WqsLatencyMode{2}), "2 [NOT LOCALIZED]", "missing localization for latency mode 2"},
        {labelText(WqsPerceptualOptimization{4294967295u}), "4294967295 [NOT LOCALIZED]",
         "missing localization for perceptual optimization 4294967295"},
        {labelText(WqsCalibrationSpace{2}), "2 [NOT LOCALIZED]", "missing localization for calibration space 2"},
    };
    std::vector<std::string> expectedLog;
    for (const auto& c : cases) {
        EXPECT_EQ(c.text, c.expected);
        expectedLog.push_back(c.log);
    }
    EXPECT_EQ(messages(ulog::Level::error), expectedLog);
    EXPECT_EQ(countFunction("label"), cases.size());
}

// A colour space item's id depends only on its value, and a transfer function item's id is the
// enum value itself.
TEST(PresetPickerItemsTest, ItemsOfOneValueShareTheirIdentity) {
    EXPECT_EQ(SupportedColorSpace{WqsPresetColorSpace{1}}.id(), SupportedColorSpace{WqsPresetColorSpace{1}}.id());
    EXPECT_NE(SupportedColorSpace{WqsPresetColorSpace{1}}.id(), SupportedColorSpace{WqsPresetColorSpace{0}}.id());
    EXPECT_EQ(SupportedTransferFunction{WqsEOTFStandard{4}}.id(), WqsEOTFStandard{4});
}

}  // namespace
}  // namespace displays
