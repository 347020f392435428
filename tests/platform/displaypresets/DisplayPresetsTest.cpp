/*
 * Drives a display's preset slots on a machine loaded from the reference-display scenario file.
 * There panel 1 has twelve slots and panel 2 has none. The fixture counts display-reconfigure
 * notifications from the default center in reconfigures and removes its observer before the
 * machine is torn down. Each test changes slots through the display, slot and window-server calls,
 * or through the PresetsPart control face. It then checks the slots and how many reconfigures were
 * posted. Faults injected on the machine make a named call answer false or nothing. The last test
 * builds the presets section in code and checks which section shapes the loader refuses.
 */
#include "platform/DisplayPresets.h"
#include "platform/Morvane.h"
#include "platform/displaypresets/PresetsPart.h"
#include "platform/sim/ScenarioLoader.h"
#include "platform/simsections/FrameworkSections.h"
#include "tests/support/MachineTest.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>

namespace {

const std::filesystem::path kScenarios = PRESETS_SCENARIOS_DIR;

// A load failure is reported through the EXPECT with the loader's text, and an empty Scenario is
// returned so SetUp can continue. The ternary keeps error() from being called when the load
// succeeded.
sim::Scenario referenceScenario() {
    auto scenario = sim::loadScenarioFile(kScenarios / "reference-display.json");
    EXPECT_TRUE(scenario.hasValue()) << (scenario.hasValue() ? "" : scenario.error().text());
    return scenario.hasValue() ? *scenario : sim::Scenario{};
}

class DisplayPresetsTest : public MachineTest {
protected:
    void SetUp() override {
        MachineTest::SetUp();
        useScenario(referenceScenario());
        auto& center = ZqNotificationCenter::defaultCenter();
        // The int is never read; the shared_ptr only gives the observer an identity that TearDown
        // can pass to removeObserver.
        _token = std::make_shared<int>(0);
        center.addObserver(
            _token, [this](const ZqNotification&) { ++reconfigures; }, kXwDisplaysReconfigureNotification);
    }
    void TearDown() override {
        // Removed before the machine is torn down, since the callback captures this and must not
        // run once the fixture is gone.
        ZqNotificationCenter::defaultCenter().removeObserver(_token.get());
        MachineTest::TearDown();
    }

    sim::PresetsPart& part() { return machine()->part<sim::PresetsPart>(); }

    // Tests read this after runUntilIdle, so posts made during queued work are counted.
    int reconfigures = 0;

private:
    std::shared_ptr<int> _token;
};

// Slot 0 is the default and slot 1 the active one. Slot 9 is writable but empty, and slot 11
// cannot be written.
TEST_F(DisplayPresetsTest, SlotsKeepTheirIdentityAndActiveAndDefaultAreAmongThem) {
    auto display = panel(1);
    auto first = display->presets();
    auto second = display->presets();
    ASSERT_EQ(first.size(), 12u);
    EXPECT_EQ(first, second);  // the very same objects
    EXPECT_EQ(display->defaultPreset(), first[0]);
    EXPECT_EQ(display->activePreset(), first[1]);
    EXPECT_EQ(first[4]->presetName(), "Medical Imaging (DICOM)");
    EXPECT_EQ(first[4]->presetGroup(), 2);
    EXPECT_EQ(first[8]->presetGroup(), 4);
    EXPECT_TRUE(first[9]->isWritable());
    EXPECT_FALSE(first[9]->isValid());
    EXPECT_FALSE(first[11]->isWritable());
    EXPECT_EQ(first[6]->presetIndex(), 6);
    EXPECT_EQ(first[6]->displayID(), 1);
    const auto medical = first[4]->presetDictionary();
    const auto* unique = medical.find("PresetUniqueID");
    ASSERT_NE(unique, nullptr);
    ASSERT_NE(unique->asData(), nullptr);
    // The unique id is a 16-byte data value, not a string.
    EXPECT_EQ(unique->asData()->size(), 16u);
    EXPECT_EQ(unique->asData()->front(), 0xF9);
    // A display without presets has no slots.
    EXPECT_TRUE(panel(2)->presets().empty());
    EXPECT_EQ(panel(2)->activePreset(), nullptr);
}

TEST_F(DisplayPresetsTest, SetActivePresetChangesTheActiveSlotAndPostsAReconfigure) {
    auto display = panel(1);
    auto slots = display->presets();
    // Activating a valid slot is confirmed at once, and the active slot changes with one
    // reconfigure posted.
    EXPECT_TRUE(display->setActivePreset(slots[2]));
    runUntilIdle();
    EXPECT_EQ(display->activePreset(), slots[2]);
    EXPECT_EQ(reconfigures, 1);
    // An empty slot is refused, and so is the injected fault; neither posts.
    EXPECT_FALSE(display->setActivePreset(slots[9]));
    // Injected here, so the next setActivePreset answers false without changing anything.
    machine()->faults().inject({"setActivePreset", 1, sim::FaultAnswer::of(sim::FaultKind::falseAnswer)});
    EXPECT_FALSE(display->setActivePreset(slots[3]));
    runUntilIdle();
    EXPECT_EQ(display->activePreset(), slots[2]);
    EXPECT_EQ(reconfigures, 1);
    // The journal records all three attempts, including the refused and the faulted ones, even
    // though only one took effect.
    EXPECT_EQ(journalArguments("setActivePreset").size(), 3u);
}

// Settings go in under the API's key names. The stored dictionary uses the file spellings of the
// two renamed keys, and the API spellings are gone.
TEST_F(DisplayPresetsTest, InstallingStoresTheFileSpellingOfTheTwoRenamedKeys) {
    auto slots = panel(1)->presets();
    plist::Dictionary settings{
        {"PresetName", "Night Edit"},
        {"PresetDescription", ""},
        {"PresetColorSpace", 1u},
        {"PresetWhitePoint", 3u},
        {"PresetSupportedTransferFunctions", plist::Array{0u}},
        {"PresetDefaultTransferFunction", 0u},
        {"PresetMaxSDRLuminance", 200},
        {"PresetHostDisableHDRToneMapping", true},
        {"PresetPerceptualOptimization", 1u},
    };
    ASSERT_TRUE(slots[9]->makeValidWithSettings(settings));
    runUntilIdle();
    EXPECT_EQ(reconfigures, 1);
    EXPECT_TRUE(slots[9]->isValid());
    EXPECT_EQ(slots[9]->presetGroup(), 3);
    EXPECT_EQ(slots[9]->presetName(), "Night Edit");
    auto stored = slots[9]->presetDictionary();
    EXPECT_EQ(*stored.find("PresetDisableHostToneMap"), plist::Value(true));
    EXPECT_EQ(*stored.find("PresetPerceptualOptimizations"), plist::Value(1));
    EXPECT_FALSE(stored.contains("PresetHostDisableHDRToneMapping"));
    EXPECT_FALSE(stored.contains("PresetPerceptualOptimization"));
}

TEST_F(DisplayPresetsTest, InstallingIsRefusedOutsideTheLimitsOrTheWritableSlots) {
    auto slots = panel(1)->presets();
    plist::Dictionary settings{
        {"PresetName", "Too Bright"},
        {"PresetDescription", ""},
        {"PresetColorSpace", 1u},
        {"PresetWhitePoint", 3u},
        {"PresetSupportedTransferFunctions", plist::Array{0u}},
        {"PresetDefaultTransferFunction", 0u},
        {"PresetMaxSDRLuminance", 5000},
    };
    EXPECT_FALSE(slots[9]->makeValidWithSettings(settings));  // SDR above 1000
    settings.set("PresetMaxSDRLuminance", 200);
    EXPECT_FALSE(slots[11]->makeValidWithSettings(settings));  // read-only slot
    machine()->faults().inject({"makeValidWithSettings", 1, sim::FaultAnswer::of(sim::FaultKind::falseAnswer)});
    // The fault fails only this call; the identical call after it succeeds, and only that success
    // posts a reconfigure.
    EXPECT_FALSE(slots[9]->makeValidWithSettings(settings));
    EXPECT_TRUE(slots[9]->makeValidWithSettings(settings));
    runUntilIdle();
    EXPECT_EQ(reconfigures, 1);
}

// The name limit (32 here) and the description limit (128) count UTF-16 bytes, as the editor
// does: sixteen CJK characters take 32 bytes though they take 48 in UTF-8.
TEST_F(DisplayPresetsTest, NameAndDescriptionLimitsCountUTF16Bytes) {
    const std::string cjk16 =
        "\u8272\u5f69\u6821\u6b63\u53c2\u7167\u6a21\u5f0f\u5de5\u4f5c\u5ba4\u591c\u95f4"
        "\u5ba1\u9605\u7528";
    struct Case {
        const char* what;
        std::string name;
        std::string description;
        bool accepted;
    };
    const Case cases[] = {
        {"sixteen CJK characters fill the name", cjk16, "", true},
        {"a seventeenth is one too many", cjk16 + "\u7247", "", false},
        {"a character outside the BMP counts four bytes", cjk16.substr(0, 3 * 15) + "\U0001F3A8", "", false},
        {"64 CJK characters fill the description", "Desk", cjk16 + cjk16 + cjk16 + cjk16, true},
        {"65 do not", "Desk", cjk16 + cjk16 + cjk16 + cjk16 + "\u7247", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The slots are re-read each case, and each accepted install is undone with makeInvalid,
        // so every case starts from an empty slot 9.
        auto slots = panel(1)->presets();
        plist::Dictionary settings{
            {"PresetName", c.name},
            {"PresetDescription", c.description},
            {"PresetColorSpace", 1u},
            {"PresetWhitePoint", 3u},
            {"PresetSupportedTransferFunctions", plist::Array{0u}},
            {"PresetDefaultTransferFunction", 0u},
            {"PresetMaxSDRLuminance", 200},
        };
        EXPECT_EQ(slots[9]->makeValidWithSettings(settings), c.accepted);
        if (c.accepted) {
            EXPECT_EQ(slots[9]->presetName(), c.name);
            ASSERT_TRUE(slots[9]->makeInvalid());
        }
    }
}

TEST_F(DisplayPresetsTest, MakeInvalidAndFactoryResetEmptyCustomSlotsOnly) {
    auto display = panel(1);
    auto slots = display->presets();
    // Slot 2 holds a reference preset, and makeInvalid refuses it.
    EXPECT_FALSE(slots[2]->makeInvalid());  // a reference preset stays
    ASSERT_TRUE(display->setActivePreset(slots[6]));
    ASSERT_TRUE(slots[6]->makeInvalid());
    EXPECT_FALSE(slots[6]->isValid());
    EXPECT_TRUE(slots[6]->isWritable());
    // Emptying the active slot makes the default slot 0 active again.
    EXPECT_EQ(display->activePreset(), slots[0]);  // back to the default
    // A factory reset of custom presets empties custom slot 7 but keeps reference slot 2.
    ASSERT_TRUE(WqsDisplayFactoryReset(1, kWqsFactoryResetCustomPresets));
    EXPECT_FALSE(slots[7]->isValid());
    EXPECT_TRUE(slots[2]->isValid());
    machine()->faults().inject({"WqsDisplayFactoryReset", 1, sim::FaultAnswer::of(sim::FaultKind::falseAnswer)});
    EXPECT_FALSE(WqsDisplayFactoryReset(1, kWqsFactoryResetCustomPresets));
    runUntilIdle();
    EXPECT_EQ(reconfigures, 3);
}

TEST_F(DisplayPresetsTest, WindowServerAnswersLimitsAdjustmentsAndCorrections) {
    auto limits = WqsDisplayGetCustomPresetInfo(1);
    ASSERT_TRUE(limits.has_value());
    ASSERT_NE(limits->asDictionary(), nullptr);
    // The name limit reported here is the same 32 bytes the UTF-16 test fills.
    EXPECT_EQ(*limits->asDictionary()->find("CustomPresetNameBytes"), plist::Value(32));
    EXPECT_FALSE(WqsDisplayGetCustomPresetInfo(2).has_value());
    // A fault of kind none makes the call return no value, as if the display had no custom
    // presets.
    machine()->faults().inject({"WqsDisplayGetCustomPresetInfo", 1, sim::FaultAnswer::of(sim::FaultKind::none)});
    EXPECT_FALSE(WqsDisplayGetCustomPresetInfo(1).has_value());

    EXPECT_TRUE(WqsDisplayIsPerPresetUserAdjustmentSupported(1));
    EXPECT_FALSE(WqsDisplayIsPerPresetUserAdjustmentSupported(2));
    EXPECT_TRUE(WqsDisplayIsUserAdjustmentValidForPreset(1, 4));
    EXPECT_FALSE(WqsDisplayIsUserAdjustmentValidForPreset(1, 5));
    auto adjustment = WqsDisplayCopyUserAdjustmentForPreset(1, 4);
    ASSERT_TRUE(adjustment.has_value());
    EXPECT_EQ(*adjustment->asDictionary()->find("UserAdjustmentDescription"), plist::Value("Calibrated on site"));

    plist::Dictionary d50{{"PresetWhitePoint", 1u}, {"PresetCalibrationSpace", 0u}};
    // The factory depends on the white point. White point 1 gives 1.12, and white point 3 gives
    // 1.0.
    EXPECT_DOUBLE_EQ(WqsDisplayLuminanceCorrectionFactor(1, d50), 1.12);
    plist::Dictionary d65{{"PresetWhitePoint", 3u}, {"PresetCalibrationSpace", 0u}};
    EXPECT_DOUBLE_EQ(WqsDisplayLuminanceCorrectionFactor(1, d65), 1.0);
    plist::Dictionary atD65{{"PresetWhitePoint", 0u},
                            {"PresetCalibrationSpace", 0u},
                            {"PresetCustomWhitePointX", 0.31271},
                            {"PresetCustomWhitePointY", 0.32902}};
    // A custom white point at these coordinates gives the same 1.0 as white point 3; moving x away
    // from them raises the factor above 1.
    EXPECT_DOUBLE_EQ(WqsDisplayLuminanceCorrectionFactor(1, atD65), 1.0);
    atD65.set("PresetCustomWhitePointX", 0.35);
    EXPECT_GT(WqsDisplayLuminanceCorrectionFactor(1, atD65), 1.0);
}

TEST_F(DisplayPresetsTest, ControlFaceChangesTheActiveSlotFromOutside) {
    auto display = panel(1);
    // Changes the active slot from the simulator's side, without going through the display object;
    // the display still sees the change and a reconfigure is posted.
    ASSERT_TRUE(part().setActiveSlot(1, 3));
    runUntilIdle();
    EXPECT_EQ(display->activePreset(), display->presets()[3]);
    EXPECT_EQ(reconfigures, 1);
    // Setting the slot that is already active answers false and posts nothing. Slot 40 is beyond
    // the twelve slots and is refused.
    EXPECT_FALSE(part().setActiveSlot(1, 3));  // no change, no post
    EXPECT_FALSE(part().setActiveSlot(1, 40));
}

TEST(DisplayPresetsSectionTest, SlotsCanShareEqualityAndBadSectionsAreRefused) {
    // The framework sections are registered first so the "presets" section is parsed when the
    // machine loads.
    sim::registerFrameworkSections();
    sim::Scenario scenario;
    scenario.displays.push_back(sim::DisplaySpec{});
    scenario.displays.back().id = 1;
    scenario.displays.back().hasPresets = true;
    scenario.sections["presets"] = nlohmann::json::parse(R"({"displays": [{"displayID": 1, "active": 0, "slots": [
        {"name": "A", "group": 1}, {"name": "A again", "group": 3, "equalTo": 0}, {"name": "B"}]}]})");
    auto machine = sim::Machine::load(scenario);
    ASSERT_TRUE(machine.hasValue()) << machine.error().text();
    sim::Machine::install(*machine);
    auto slots = XwDisplay::initWithJvsDisplayID(1)->presets();
    ASSERT_EQ(slots.size(), 3u);
    // "equalTo": 0 makes slot 1 compare equal to slot 0 while remaining a separate object; slot 2
    // has no such link.
    EXPECT_NE(slots[0], slots[1]);
    EXPECT_TRUE(slots[0]->isEqual(*slots[1]));
    EXPECT_FALSE(slots[0]->isEqual(*slots[2]));
    // Reset before the loop, which only loads and never installs.
    sim::Machine::reset();

    // The loader refuses each of these sections. They are an active index past the only slot, a
    // slot made equal to itself, a uniqueID string it cannot take, the misspelled key "grup", and
    // the same display listed twice.
    for (const char* section : {R"({"displays": [{"displayID": 1, "active": 3, "slots": [{}]}]})",
                                R"({"displays": [{"displayID": 1, "slots": [{"equalTo": 0}]}]})",
                                R"({"displays": [{"displayID": 1, "slots": [{"uniqueID": "nope"}]}]})",
                                R"({"displays": [{"displayID": 1, "slots": [{"grup": 2}]}]})",
                                R"({"displays": [{"displayID": 1}, {"displayID": 1}]})"}) {
        SCOPED_TRACE(section);
        scenario.sections["presets"] = nlohmann::json::parse(section);
        EXPECT_FALSE(sim::Machine::load(scenario).hasValue());
    }
}

}  // namespace
