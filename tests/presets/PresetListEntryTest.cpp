/*
 * Tests of PresetListEntry, the per-slot view of a preset. They cover decoding a settings
 * dictionary into a record, the fallback record, the SDR transfer function and calibration space
 * read from a slot, equality by slot, answers without a slot, change notification and per-preset
 * user adjustment info. Most tests start the reference display, sometimes after editing its JSON
 * presets section, and address slots by number. Error lines are read after clearLog, so only the
 * code under test is counted.
 */
#include "tests/presets/PresetsFixture.h"
#include "tests/support/ChangeCounter.h"

#include "presets/PresetListEntry.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <string>
#include <vector>

namespace displays {
namespace {

using EntryTest = PresetsTest;

// The smallest dictionary that decodes: the seven required keys, with sdr as the SDR maximum so a
// row can tell whether the slider value replaced it.
plist::Dictionary settings(std::int64_t sdr) {
    return plist::Dictionary{{"PresetName", "Slot"},
                             {"PresetDescription", ""},
                             {"PresetColorSpace", 1},
                             {"PresetWhitePoint", 3},
                             {"PresetSupportedTransferFunctions", plist::Array{1}},
                             {"PresetDefaultTransferFunction", 1},
                             {"PresetMaxSDRLuminance", sdr}};
}

// The slider value wins only as an integer or a real with no fraction. 1000 and 1000.0 both give
// 1000, while 1000.5 and the text "1000" leave the dictionary's 400.
TEST(PresetListEntryDecodeTest, TheSliderMaximumReplacesTheSDRMaximumWhenItIsAnExactInteger) {
    struct Case {
        const char* name;
        std::optional<plist::Value> slider;
        std::int64_t expected;
    };
    const std::vector<Case> cases{
        {"no slider value", std::nullopt, 400},        {"integer", plist::Value(1000), 1000},
        {"integral real", plist::Value(1000.0), 1000}, {"fraction", plist::Value(1000.5), 400},
        {"text", plist::Value("1000"), 400},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto dictionary = settings(400);
        if (c.slider) dictionary.set("PresetHostMaxSliderBrightness", *c.slider);
        auto record = PresetListEntry::decodeDictionary(dictionary);
        ASSERT_TRUE(record.has_value());
        EXPECT_EQ(record->maxSDRLuminance, c.expected);
    }
}

TEST_F(EntryTest, AnUndecodableDictionaryGivesTheFallbackRecordAndOneErrorLine) {
    startReference();
    clearLog();
    auto dictionary = settings(400);
    // Without its own SDR maximum the dictionary fails even though a slider value is present; the
    // slider only replaces a maximum, it never supplies one.
    dictionary.erase("PresetMaxSDRLuminance");
    dictionary.set("PresetHostMaxSliderBrightness", 1000);
    EXPECT_FALSE(PresetListEntry::decodeDictionary(dictionary).has_value());
    // A missing dictionary also fails but logs nothing, so the single error line comes from the
    // call before.
    EXPECT_FALSE(PresetListEntry::decodeDictionary(std::nullopt).has_value());  // no dictionary: no log
    ASSERT_EQ(messages(ulog::Level::error).size(), 1u);
    EXPECT_EQ(messages(ulog::Level::error)[0], "error = “No value associated with key “PresetMaxSDRLuminance”.”");

    // Only the file's spellings count; the settings dictionary's two others are not read.
    auto renamed = settings(400);
    renamed.set("PresetHostDisableHDRToneMapping", true);
    renamed.set("PresetPerceptualOptimization", 1);
    auto record = PresetListEntry::decodeDictionary(renamed);
    ASSERT_TRUE(record.has_value());
    EXPECT_FALSE(record->disableHostToneMap.has_value());
    EXPECT_FALSE(record->perceptualOptimizations.has_value());

    const auto fallback = PresetListEntry::fallbackRecord();
    EXPECT_EQ(fallback.exportVersion, 2);
    EXPECT_EQ(fallback.name, "");
    EXPECT_EQ(fallback.colorspace, WqsPresetColorSpace::p3);
    EXPECT_EQ(fallback.whitepoint, WqsWhitePoint::d65);
    EXPECT_EQ(fallback.transferFunctions, std::vector{WqsEOTFStandard::purePower});
    EXPECT_EQ(fallback.purePower, 2.2);
    EXPECT_EQ(fallback.hostSystemGamma, 1.0);
    EXPECT_EQ(fallback.maxSDRLuminance, 100);
    EXPECT_FALSE(fallback.latencyMode || fallback.maxHDRLuminance || fallback.enableGlobalBacklight ||
                 fallback.disableHostToneMap || fallback.perceptualOptimizations || fallback.customWhitePointX);
}

// Supported functions are scanned in order, skipping raw 4 and 5. Slot 6 lists only those two, so
// it has no SDR function. Slot 7 lists 5, 3, 0, so 3 is the first kept and gives DICOM.
TEST_F(EntryTest, SDRTransferFunctionSkipsTheTwoHDRFunctions) {
    startReference([](nlohmann::json& presets) {
        auto& slots = presets["displays"][0]["slots"];
        slots[6]["settings"]["PresetSupportedTransferFunctions"] = {4, 5};
        slots[7]["settings"]["PresetSupportedTransferFunctions"] = {5, 3, 0};
    });
    EXPECT_FALSE(PresetListEntry(slot(6), false).sdrTransferFunction().has_value());
    EXPECT_EQ(PresetListEntry(slot(7), false).sdrTransferFunction(), WqsEOTFStandard::dicom);
}

// Slots 2 and 3 are read from the unedited scenario. A text value in slot 6 reads as absent rather
// than as an error, slot 7 has no key at all, and a slotless entry has none either.
TEST_F(EntryTest, CalibrationSpaceIsReadFromTheSlotsDictionary) {
    startReference([](nlohmann::json& presets) {
        presets["displays"][0]["slots"][6]["settings"]["PresetCalibrationSpace"] = "one";
    });
    EXPECT_EQ(PresetListEntry(slot(3), false).calibrationSpace(), WqsCalibrationSpace::makerCMF);
    EXPECT_EQ(PresetListEntry(slot(2), false).calibrationSpace(), WqsCalibrationSpace::cie1931);
    EXPECT_FALSE(PresetListEntry(slot(6), false).calibrationSpace().has_value());
    EXPECT_FALSE(PresetListEntry(slot(7), false).calibrationSpace().has_value());  // no key
    EXPECT_FALSE(PresetListEntry(nullptr, false).calibrationSpace().has_value());
}

TEST_F(EntryTest, EntriesAreEqualByTheirSlots) {
    // equalTo makes the model treat slot 7 as equal to slot 6, so their entries compare and hash
    // equal. shownInMenu plays no part in equality. Two slotless entries equal each other but no
    // entry that has a slot.
    startReference([](nlohmann::json& presets) { presets["displays"][0]["slots"][7]["equalTo"] = 6; });
    PresetListEntry shown(slot(6), true), hidden(slot(6), false), alias(slot(7), false), other(slot(2), false);
    PresetListEntry none(nullptr, false), noneToo(nullptr, true);
    EXPECT_EQ(shown, hidden);
    EXPECT_EQ(shown.hash(), hidden.hash());
    EXPECT_EQ(shown, alias);  // the model says the two slots are equal
    EXPECT_EQ(shown.hash(), alias.hash());
    EXPECT_FALSE(shown == other);
    EXPECT_EQ(none, noneToo);
    EXPECT_EQ(none.hash(), noneToo.hash());
    EXPECT_FALSE(none == shown);
}

// A slotless entry answers "Unknown", the fallback record's 100 nits and no user adjustment, and
// logs exactly one error line.
TEST_F(EntryTest, AnEntryWithoutSlotAnswersDefaults) {
    startReference();
    clearLog();
    PresetListEntry entry(nullptr, false);
    EXPECT_EQ(entry.name(), "Unknown");
    EXPECT_EQ(entry.record().maxSDRLuminance, 100);
    EXPECT_FALSE(entry.supportsPPUserAdjustment());
    EXPECT_FALSE(entry.presetUserAdjustmetInfo().has_value());
    EXPECT_EQ(messages(ulog::Level::error), (std::vector<std::string>{"failed to get Xw preset from PresetListEntry"}));
}

// The entry starts hidden, so setting false again changes nothing and readers see no notification;
// switching to true notifies exactly once. runUntilIdle lets any pending notification be delivered
// before the count is read.
TEST_F(EntryTest, ShownInMenuNotifiesOnlyOnAChange) {
    startReference();
    auto entry = PresetListEntry::make(slot(2), false);
    ChangeCounter readers([&] { (void)entry->shownInMenu(); });
    entry->setShownInMenu(false);
    runUntilIdle();
    EXPECT_EQ(readers.count(), 0);
    entry->setShownInMenu(true);
    runUntilIdle();
    EXPECT_EQ(readers.count(), 1);
}

// Info needs a dictionary with a numeric, finite timestamp and a description. A timestamp of 0 is
// valid, while the text "0" or -infinity is not. Each failure logs one line naming the missing
// part and slot 6.
TEST_F(EntryTest, UserAdjustmentInfoNeedsAFiniteTimestampAndADescription) {
    struct Case {
        const char* name;
        std::optional<plist::Value> adjustment;
        std::optional<PresetUserAdjustmentInfo> expected;
        const char* log;
    };
    const std::vector<Case> cases{
        {"epoch", plist::Value(plist::Dictionary{{"UserAdjustmentTimeStamp", 0}, {"UserAdjustmentDescription", "d"}}),
         PresetUserAdjustmentInfo{0.0, "d"}, nullptr},
        {"none", std::nullopt, std::nullopt, nullptr},
        {"not a dictionary", plist::Value(plist::Array{}), std::nullopt,
         "failed to get UA from preset 6 with valid UA"},
        {"text timestamp",
         plist::Value(plist::Dictionary{{"UserAdjustmentTimeStamp", "0"}, {"UserAdjustmentDescription", "d"}}),
         std::nullopt, "failed to get UA timestamp from preset 6 with valid UA"},
        {"infinite timestamp",
         plist::Value(plist::Dictionary{{"UserAdjustmentTimeStamp", -HUGE_VAL}, {"UserAdjustmentDescription", "d"}}),
         std::nullopt, "failed to get UA timestamp from preset 6 with valid UA"},
        {"no description", plist::Value(plist::Dictionary{{"UserAdjustmentTimeStamp", 5.5}}), std::nullopt,
         "failed to get UA description from preset 6 with valid UA"},
    };
    startReference();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The adjustment is set on the simulated part and the log cleared before the entry is
        // made, so each row sees only its own lines. Support stays true for every row because it
        // follows the display's setting, not the adjustment value.
        part().setUserAdjustment(1, 6, c.adjustment);
        clearLog();
        PresetListEntry entry(slot(6), false);
        EXPECT_TRUE(entry.supportsPPUserAdjustment());
        EXPECT_EQ(entry.presetUserAdjustmetInfo(), c.expected);
        EXPECT_EQ(messages(ulog::Level::error), c.log ? std::vector<std::string>{c.log} : std::vector<std::string>{});
    }
}

// With perPresetUserAdjustment off, the entry reports neither support nor info.
TEST_F(EntryTest, NoPerPresetAdjustmentMeansNoAdjustmentInfo) {
    startReference([](nlohmann::json& presets) { presets["displays"][0]["perPresetUserAdjustment"] = false; });
    PresetListEntry entry(slot(4), false);
    EXPECT_FALSE(entry.supportsPPUserAdjustment());
    EXPECT_FALSE(entry.presetUserAdjustmetInfo().has_value());
}

}  // namespace
}  // namespace displays
