/*
 * Machine tests for building a PresetValidator from the limits of a simulated display. Before each
 * test the fixture installs the reference-display scenario, in which display 1 carries preset
 * limits and display 2 has none. The tests check that the limits come through and that a display
 * without them fails on the first key read. They also check that luminance correction factors are
 * asked of the window server, except for a custom white point missing a coordinate, which answers
 * 1.0 and logs an error.
 */
#include "presets/PresetValidator.h"

#include "tests/presets/PresetScenarios.h"
#include "tests/support/MachineTest.h"

#include "platform/DisplayPresets.h"

#include <gtest/gtest.h>

namespace displays {
namespace {

class PresetValidatorMachineTest : public MachineTest {
protected:
    void SetUp() override {
        MachineTest::SetUp();
        useScenario(referenceDisplayScenario());
    }
};

TEST_F(PresetValidatorMachineTest, ReadsTheDisplaysLimitsOrFailsWithoutThem) {
    auto validator = PresetValidator::make(1);
    ASSERT_TRUE(validator.hasValue()) << validator.error().description();
    EXPECT_EQ(validator->nameMaxBytes, 32);
    EXPECT_EQ(validator->displayID, 1);
    auto none = PresetValidator::make(2);
    ASSERT_FALSE(none.hasValue());
    EXPECT_EQ(none.error().forKey, "CustomPresetNameBytes");
    EXPECT_EQ(none.error().kind, JqTarnError::Kind::castFailure);
}

TEST_F(PresetValidatorMachineTest, CorrectionFactorAsksTheWindowServer) {
    auto validator = PresetValidator::make(1);
    ASSERT_TRUE(validator.hasValue());
    // Clearing the journal here makes the count below cover only the three factor queries, not
    // calls made while building the validator.
    clearJournal();
    EXPECT_DOUBLE_EQ(validator->luminanceCorrectionFactor(WqsWhitePoint::d50, std::nullopt, std::nullopt,
                                                          WqsCalibrationSpace::cie1931),
                     1.12);
    // Coordinates go only with a custom white point.
    EXPECT_DOUBLE_EQ(validator->luminanceCorrectionFactor(WqsWhitePoint::d65, 0.35, 0.35, WqsCalibrationSpace::cie1931),
                     1.0);
    EXPECT_GT(validator->luminanceCorrectionFactor(WqsWhitePoint::custom, 0.35, 0.35, WqsCalibrationSpace::cie1931),
              1.0);
    EXPECT_EQ(journalCount("WqsDisplayLuminanceCorrectionFactor"), 3u);
}

TEST_F(PresetValidatorMachineTest, CustomWhitePointWithoutBothCoordinatesAnswersOneWithoutAsking) {
    auto validator = PresetValidator::make(1);
    ASSERT_TRUE(validator.hasValue());
    clearJournal();
    clearLog();
    EXPECT_EQ(
        validator->luminanceCorrectionFactor(WqsWhitePoint::custom, 0.3, std::nullopt, WqsCalibrationSpace::cie1931),
        1.0);
    // Zero journal entries show that the early answer of 1.0 never reached the window server.
    EXPECT_EQ(journalCount("WqsDisplayLuminanceCorrectionFactor"), 0u);
    ASSERT_EQ(messages(ulog::Level::error).size(), 1u);
    EXPECT_EQ(messages(ulog::Level::error)[0],
              "attempted to get a luminance correction factor for a custom white point without\n"
              "specifying the x and y chromaticity.");
}

}  // namespace
}  // namespace displays
