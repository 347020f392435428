/*
 * Tests of PresetsModule against the simulated reference display. They cover how valid slots are
 * sorted into the default, reference and custom lists, and which slots count as valid or free.
 * They also cover publication of rebuilds on the main queue, menu visibility read from and written
 * to the display preferences domain, and activation and installation through the window server,
 * including refused calls. Scenarios are edited through startReference's JSON callback before the
 * manager starts, or slots are changed live through the simulated presets part. ClinoraTest checks
 * the medical presets and their calibration subtitle.
 */
#include "tests/presets/PresetsFixture.h"
#include "tests/support/ChangeCounter.h"

#include "platform/Kernova.h"
#include "platform/Morvane.h"
#include "platform/displaypresets/WqsPresets.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <limits>
#include <set>
#include <string>
#include <vector>

namespace displays {
namespace {

using Strings = std::vector<std::string>;

// This is the preferences domain and key under which the module stores shown presets; the helpers
// below read and write them directly, as the module sees them.
const std::string kDomain(PresetsModule::kDisplayPrefsIdentifier);
const std::string kKey(PresetsModule::kDisplayPresetsKey);

// Writes a raw value, possibly malformed, before the manager starts; synchronize is asserted so
// that the module reads what was written.
void storeShownPresets(const plist::Value& value) {
    JqPreferencesSetValue(kKey, value, kDomain, kJqPreferencesCurrentUser, kJqPreferencesCurrentHost);
    ASSERT_TRUE(JqPreferencesSynchronize(kDomain, kJqPreferencesCurrentUser, kJqPreferencesCurrentHost));
}

std::optional<plist::Value> storedShownPresets() {
    return JqPreferencesCopyValue(kKey, kDomain, kJqPreferencesCurrentUser, kJqPreferencesCurrentHost);
}

// The slots of the first display in the scenario's presets section; an index into this array is a
// slot index.
nlohmann::json& slotsOf(nlohmann::json& presets) { return presets["displays"][0]["slots"]; }

// A minimal writable slot in group 3 with one transfer function, which the module lists as a
// custom preset.
nlohmann::json customSlot(const std::string& name) {
    return {{"group", 3},
            {"writable", true},
            {"settings",
             {{"PresetName", name},
              {"PresetDescription", ""},
              {"PresetColorSpace", 0},
              {"PresetWhitePoint", 3},
              {"PresetSupportedTransferFunctions", {0}},
              {"PresetDefaultTransferFunction", 0},
              {"PresetMaxSDRLuminance", 100}}}};
}

TEST_F(PresetsTest, ListsFollowTheGroupsWithTheDefaultFirstAndCustomPresetsSorted) {
    startReference();
    auto module = presets();
    ASSERT_NE(module, nullptr);
    // Slot 0 is the default and leads the non-reference list.
    EXPECT_EQ(names(module->nonReferencePresets()),
              (Strings{"Reference XDR (P3-1600 nits)", "Studio Monitor (P3-500 nits)"}));
    EXPECT_EQ(names(module->referencePresets()),
              (Strings{"HDR Video (P3-ST 2084)", "Broadcast Video (BT.709-BT.1886)", "Medical Imaging (DICOM)",
                       "Medical Imaging Grayscale (DICOM)"}));
    EXPECT_EQ(names(module->customPresets()), (Strings{"Cinema Grade", "Warm Review"}));
    // Group 4 is in no list, but its slot is valid; only writable empty slots are free.
    EXPECT_EQ(module->validSet(), (std::set<int>{0, 1, 2, 3, 4, 5, 6, 7, 8}));
    // Slots 9 and 10 are writable and empty, the only ones install may fill; slot 11 is in neither
    // set.
    EXPECT_EQ(module->invalidSet(), (std::set<int>{9, 10}));
    EXPECT_EQ(countMessages("Invalid preset group: 4"), 1u);
    // Slot 1 is the scenario's active preset.
    EXPECT_EQ(indexOf(module->currentPreset()), 1);
    EXPECT_TRUE(module->anyOOPresets());  // slot 3 is measured in calibration space 1
    EXPECT_TRUE(module->validator().has_value());
    // Names come custom first, then non-reference, then reference, each in its list order.
    EXPECT_EQ(module->allPresetNames(),
              (Strings{"Cinema Grade", "Warm Review", "Reference XDR (P3-1600 nits)", "Studio Monitor (P3-500 nits)",
                       "HDR Video (P3-ST 2084)", "Broadcast Video (BT.709-BT.1886)", "Medical Imaging (DICOM)",
                       "Medical Imaging Grayscale (DICOM)"}));
    // The display without presets has no presets module.
    EXPECT_EQ(presets(2), nullptr);
}

TEST_F(PresetsTest, PublicationWaitsForTheMainQueueAndASecondUpdateWithTheSameSlotsChangesNothing) {
    startReference();
    // make builds a module directly, so its lists stay empty until the queued publication runs on
    // the main queue.
    auto module = PresetsModule::make(display(1));
    EXPECT_TRUE(module->customPresets().empty());
    EXPECT_TRUE(module->validSet().empty());
    EXPECT_EQ(module->currentPreset(), nullptr);
    clearLog();
    // Running the queue publishes the first rebuild, which logs the two custom presets.
    runUntilIdle();
    EXPECT_EQ(countMessages("Dispatching preset changes (custom preset count is : 2)"), 1u);
    ASSERT_EQ(module->customPresets().size(), 2u);
    const auto first = module->customPresets()[0];
    const auto current = module->currentPreset();
    // A second update over identical slots is detected as unchanged, so the published entry
    // objects are kept by identity rather than replaced.
    module->update();
    runUntilIdle();
    EXPECT_EQ(countMessages("Nothing changed, not pushing an update"), 1u);
    EXPECT_EQ(module->customPresets()[0], first);  // the very same entry object
    EXPECT_EQ(module->currentPreset(), current);
}

TEST_F(PresetsTest, TwoRebuildsBeforeOnePublicationBothPublishAndTheLaterWins) {
    startReference();
    auto module = presets();
    sim::PresetSlotState custom;
    custom.isValid = true;
    custom.isWritable = true;
    custom.group = 3;
    custom.name = "Alpha";
    // Slots 9 and 10 each get a new custom preset, each followed by its own update, before any
    // publication runs.
    ASSERT_TRUE(part().setSlot(1, 9, custom));
    module->update();
    custom.name = "Beta";
    ASSERT_TRUE(part().setSlot(1, 10, custom));
    module->update();
    clearLog();
    runUntilIdle();  // the clock stands still: only the two queued publications run
    // Both queued publications dispatch, and the state left is the later one, built with both new
    // slots.
    EXPECT_EQ(countMessagesStartingWith("Dispatching preset changes"), 2u);
    EXPECT_EQ(names(module->customPresets()), (Strings{"Alpha", "Beta", "Cinema Grade", "Warm Review"}));
    // With slots 9 and 10 filled, no free slot remains.
    EXPECT_TRUE(module->invalidSet().empty());
}

TEST_F(PresetsTest, CustomPresetsSortByUnicodeScalarValues) {
    startReference([](nlohmann::json& presets) {
        auto& slots = slotsOf(presets);
        slots[6] = customSlot("b");
        slots[7] = customSlot("B");
        slots[9] = customSlot("a");
    });
    // Sorting is by Unicode scalar value, so uppercase B (0x42) precedes a (0x61) and b (0x62).
    EXPECT_EQ(names(presets()->customPresets()), (Strings{"B", "a", "b"}));
}

TEST_F(PresetsTest, DefaultPresetOfAnotherGroupIsListedOnceFirst) {
    // Slot 2 is stored as shown before the start, so the entry moved to the front must keep that
    // flag.
    storeShownPresets(plist::Dictionary{{"displayID-00000001", plist::Array{2}}});
    // Making slot 2, a reference preset, the default moves it to the head of the non-reference
    // list and out of the reference list.
    startReference([](nlohmann::json& presets) { presets["displays"][0]["default"] = 2; });
    auto module = presets();
    EXPECT_EQ(names(module->nonReferencePresets()),
              (Strings{"HDR Video (P3-ST 2084)", "Reference XDR (P3-1600 nits)", "Studio Monitor (P3-500 nits)"}));
    EXPECT_TRUE(module->nonReferencePresets()[0]->shownInMenu());
    EXPECT_EQ(names(module->referencePresets()), (Strings{"Broadcast Video (BT.709-BT.1886)", "Medical Imaging (DICOM)",
                                                          "Medical Imaging Grayscale (DICOM)"}));
}

TEST_F(PresetsTest, DefaultPresetOutsideTheValidSlotsStaysFirstAndIsNotShown) {
    // Slot 10 is free, not valid, yet as the default it still becomes the first entry; it carries
    // the fallback record and is not shown.
    startReference([](nlohmann::json& presets) { presets["displays"][0]["default"] = 10; });
    auto module = presets();
    ASSERT_EQ(module->nonReferencePresets().size(), 3u);
    EXPECT_EQ(indexOf(module->nonReferencePresets()[0]), 10);
    EXPECT_FALSE(module->nonReferencePresets()[0]->shownInMenu());
    EXPECT_EQ(module->nonReferencePresets()[0]->record().maxSDRLuminance, 100);  // the fallback record
}

TEST_F(PresetsTest, LaterOfTwoSlotsEqualToTheActivePresetIsCurrent) {
    startReference([](nlohmann::json& presets) {
        // Slot 2 reports itself equal to slot 1 while slot 1 is active; with two matching slots
        // the higher index is taken as current.
        slotsOf(presets)[2]["equalTo"] = 1;
        presets["displays"][0]["active"] = 1;
    });
    EXPECT_EQ(indexOf(presets()->currentPreset()), 2);
}

TEST_F(PresetsTest, ShownInMenuReadsTheIntegersOfTheDisplaysKey) {
    // Only integer elements count: the string "6" and the real 2.0 are ignored and the repeated 3
    // collapses, leaving {0, 3} for display 1.
    storeShownPresets(plist::Dictionary{{"displayID-00000001", plist::Array{0, 3, "6", 3, 2.0}},
                                        {"displayID-00000002", plist::Array{1}}});
    startReference();
    auto module = presets();
    EXPECT_EQ(module->readShownPresets(1), (std::set<int>{0, 3}));
    EXPECT_TRUE(module->nonReferencePresets()[0]->shownInMenu());
    EXPECT_FALSE(module->nonReferencePresets()[1]->shownInMenu());
    EXPECT_TRUE(module->referencePresets()[1]->shownInMenu());
    // A display ID with no key answers an empty set.
    EXPECT_TRUE(module->readShownPresets(42).empty());
}

TEST_F(PresetsTest, ShownPresetsThatAreNoDictionaryAreRemovedOnReading) {
    // An array where a dictionary is expected is logged, and the whole key is removed when the
    // module reads it at start.
    storeShownPresets(plist::Array{1, 2});
    startReference();
    EXPECT_EQ(countMessages("Presets is not a dictionary... removing"), 1u);
    EXPECT_FALSE(storedShownPresets().has_value());
    for (const auto& entry : presets()->customPresets()) EXPECT_FALSE(entry->shownInMenu());
}

TEST_F(PresetsTest, WritingShownPresetsKeepsOtherDisplaysAndRemovesAnEmptySet) {
    storeShownPresets(
        plist::Dictionary{{"displayID-00000001", plist::Array{4}}, {"displayID-0000002A", plist::Array{1}}});
    startReference();
    auto module = presets();
    // An empty set for display 1 deletes its key and keeps the one for display 42, stored under
    // 0000002A.
    module->writeShownPresets({}, 1);
    auto stored = storedShownPresets();
    ASSERT_TRUE(stored && stored->asDictionary());
    EXPECT_EQ(*stored->asDictionary(), (plist::Dictionary{{"displayID-0000002A", plist::Array{1}}}));
    module->writeShownPresets({}, 42);
    stored = storedShownPresets();
    ASSERT_TRUE(stored && stored->asDictionary());  // written even when empty
    EXPECT_TRUE(stored->asDictionary()->empty());
    EXPECT_EQ(PresetsModule::shownPresetsKey(42), "displayID-0000002A");
    // The key holds the ID as eight uppercase hexadecimal digits of its 32-bit pattern, so -2
    // becomes FFFFFFFE.
    EXPECT_EQ(PresetsModule::shownPresetsKey(-2), "displayID-FFFFFFFE");
}

TEST_F(PresetsTest, UpdateShownPresetsStoresTheSlotsOfTheShownEntries) {
    startReference();
    auto module = presets();
    module->nonReferencePresets()[0]->setShownInMenu(true);  // slot 0
    module->referencePresets()[1]->setShownInMenu(true);     // slot 3
    module->customPresets()[1]->setShownInMenu(true);        // slot 6, made invalid below
    // Once slot 6 is invalid, its entry is left out of what updateShownPresets stores, leaving
    // only slots 0 and 3.
    ASSERT_TRUE(slot(6)->makeInvalid());
    module->updateShownPresets();
    auto stored = storedShownPresets();
    ASSERT_TRUE(stored && stored->asDictionary());
    const auto* shown = stored->asDictionary()->find("displayID-00000001");
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(*shown, plist::Value(plist::Array{0, 3}));
}

TEST_F(PresetsTest, PickingAPresetActivatesIt) {
    startReference();
    auto module = presets();
    auto target = module->referencePresets()[0];  // slot 2
    module->setCurrentPreset(target);
    EXPECT_EQ(module->currentPreset(), target);  // shown at once, before the window server answers
    runUntilIdle();
    // The activation reached the window server once with the chosen slot, and the panel now
    // reports slot 2 as active.
    EXPECT_EQ(journalArguments("setActivePreset"), (Strings{"display=1, index=2"}));
    EXPECT_EQ(panel(1)->activePreset(), slot(2));
    EXPECT_EQ(module->currentPreset(), target);
    EXPECT_FALSE(module->showFailedActivateAlert());
}

TEST_F(PresetsTest, PickingTheCurrentPresetNotifiesAndActivatesAgain) {
    startReference();
    auto module = presets();
    auto current = module->currentPreset();
    // Each ChangeCounter counts change notifications for what its closure reads: the current
    // preset should notify once and the stored lists not at all.
    ChangeCounter currentReaders([&] { (void)module->currentPreset(); });
    ChangeCounter storedReaders([&] { (void)module->nonReferencePresets(); });
    module->setCurrentPreset(current);
    runUntilIdle();
    EXPECT_EQ(currentReaders.count(), 1);
    EXPECT_EQ(storedReaders.count(), 0);
    // Picking the preset that is already current still calls the window server.
    EXPECT_EQ(journalCount("setActivePreset"), 1u);
}

TEST_F(PresetsTest, WritingNoPresetActivatesNothing) {
    startReference();
    auto module = presets();
    // A null pick clears the current preset without any activation call.
    module->setCurrentPreset(nullptr);
    runUntilIdle();
    EXPECT_EQ(module->currentPreset(), nullptr);
    EXPECT_FALSE(module->currentPresetUAInfo().has_value());
    EXPECT_EQ(journalCount("setActivePreset"), 0u);
}

// A refused activation leaves the display on its preset, so the picker goes back to it
// before the alert says that the current setting remains.
TEST_F(PresetsTest, RefusedActivationPutsThePreviousPresetBackAndRaisesTheAlert) {
    startReference();
    auto module = presets();
    auto previous = module->currentPreset();
    auto refused = module->referencePresets()[0];
    // Injects a false answer from setActivePreset so that the display refuses the change.
    machine()->faults().inject({"setActivePreset", 1, sim::FaultAnswer::of(sim::FaultKind::falseAnswer)});
    module->setCurrentPreset(refused);
    runUntilIdle();
    EXPECT_EQ(module->failedPreset(), refused);
    EXPECT_TRUE(module->showFailedActivateAlert());
    // The picker goes back to the previous preset and the panel still reports slot 1, so the
    // refusal shows only in failedPreset and the alert flag.
    EXPECT_EQ(module->currentPreset(), previous);
    EXPECT_EQ(panel(1)->activePreset(), slot(1));
}

TEST_F(PresetsTest, InstallWritesTheLowestFreeWritableSlot) {
    startReference();
    auto module = presets();
    // Starting from the fallback record means that only the name differs from the defaults.
    PresetRecord record = PresetListEntry::fallbackRecord();
    record.name = "Night Edit";
    bool installed = false;
    // install is awaited inside a coroutine run on the main queue, and the result is written to
    // installed once it returns.
    runtime::Task<>::onMain([&]() -> runtime::Async<void> { installed = co_await module->install(record); });
    settle();
    EXPECT_TRUE(installed);
    // Slot 9 is the lower of the two free slots, 9 and 10.
    EXPECT_EQ(journalArguments("makeValidWithSettings"), (Strings{"display=1, index=9"}));
    EXPECT_EQ(slot(9)->presetName(), "Night Edit");
    // The reconfigure that followed rebuilt the lists.
    EXPECT_EQ(names(module->customPresets()), (Strings{"Cinema Grade", "Night Edit", "Warm Review"}));
    EXPECT_EQ(module->invalidSet(), (std::set<int>{10}));
}

// The free set may be stale: a slot filled since the last publication is never overwritten.
TEST_F(PresetsTest, InstallRereadsTheSlotsAndNeverOverwritesAValidPreset) {
    startReference();
    auto module = presets();
    auto filled = customSlot("Filled Outside");
    sim::PresetSlotState state;
    state.isValid = true;
    state.isWritable = true;
    state.group = 3;
    state.name = "Filled Outside";
    // Slot 9 is filled behind the module's back, so the published free set still lists it.
    ASSERT_TRUE(part().setSlot(1, 9, state));  // no rebuild has run yet
    ASSERT_EQ(module->invalidSet(), (std::set<int>{9, 10}));
    bool installed = false;
    auto record = PresetListEntry::fallbackRecord();
    record.name = "Night Edit";
    runtime::Task<>::onMain([&]() -> runtime::Async<void> { installed = co_await module->install(record); });
    runUntilIdle();
    EXPECT_TRUE(installed);
    // install rereads the slots, finds 9 taken and writes slot 10 instead.
    EXPECT_EQ(journalArguments("makeValidWithSettings"), (Strings{"display=1, index=10"}));
    EXPECT_EQ(slot(9)->presetName(), "Filled Outside");

    // No free slot left: refused without a window-server call.
    clearJournal();
    runtime::Task<>::onMain([&]() -> runtime::Async<void> { installed = co_await module->install(record); });
    runUntilIdle();
    EXPECT_FALSE(installed);
    EXPECT_EQ(countMessages("There are no invalid preset entries. We shouldn't be here."), 1u);
    EXPECT_EQ(journalCount("makeValidWithSettings"), 0u);
}

TEST_F(PresetsTest, InstallRefusedByTheDisplayAnswersFalse) {
    startReference();
    // Injects a false answer so that the display refuses the write, and install answers false
    // instead of treating the slot as filled.
    machine()->faults().inject({"makeValidWithSettings", 1, sim::FaultAnswer::of(sim::FaultKind::falseAnswer)});
    bool installed = true;
    auto module = presets();
    runtime::Task<>::onMain(
        [&]() -> runtime::Async<void> { installed = co_await module->install(PresetListEntry::fallbackRecord()); });
    runUntilIdle();
    EXPECT_FALSE(installed);
}

TEST_F(PresetsTest, ActivePresetChangedOutsideThePaneIsPublished) {
    startReference();
    auto module = presets();
    // Kept to check the entry's identity after the outside change.
    const auto listed = module->referencePresets()[1];  // slot 3
    ASSERT_TRUE(part().setActiveSlot(1, 3));
    settle();
    EXPECT_EQ(module->currentPreset(), listed);  // the listed entry itself
    // The list still holds the same object at that position, so an active-slot change did not
    // replace the entries.
    EXPECT_EQ(module->referencePresets()[1], listed);
}

TEST_F(PresetsTest, ValidatorFailureIsLoggedAndTheModuleGoesOn) {
    // Removing customPresetInfo leaves display 1 without limits, so building the validator fails
    // with a cast failure.
    startReference([](nlohmann::json& presets) { presets["displays"][0].erase("customPresetInfo"); });
    EXPECT_EQ(countMessagesStartingWith("failed to create a validator with error CastFailure("), 1u);
    EXPECT_FALSE(presets()->validator().has_value());
    // The lists are still built without a validator.
    EXPECT_EQ(presets()->customPresets().size(), 2u);
}

TEST_F(PresetsTest, CalibrationSpaceOneRaisesTheFlagForGoodEvenWhenThePresetGoes) {
    startReference([](nlohmann::json& presets) {
        // Slot 3 loses calibration space 1 and slot 6 gains it, so only custom slot 6 raises the
        // flag.
        slotsOf(presets)[3]["settings"]["PresetCalibrationSpace"] = 0;
        slotsOf(presets)[6]["settings"]["PresetCalibrationSpace"] = 1;
    });
    auto module = presets();
    EXPECT_TRUE(module->anyOOPresets());
    ASSERT_TRUE(slot(6)->makeInvalid());
    settle();
    EXPECT_EQ(module->customPresets().size(), 1u);
    // The flag stays set after slot 6 goes invalid and the rebuild drops it, so a rebuild does not
    // clear it.
    EXPECT_TRUE(module->anyOOPresets());
}

TEST_F(PresetsTest, NoValidSlotsPublishesNothing) {
    startReference([](nlohmann::json& presets) {
        // Every slot is empty but writable, and there is no default or active slot, so the rebuild
        // has nothing to list.
        for (auto& slot : slotsOf(presets)) slot = {{"valid", false}, {"writable", true}};
        presets["displays"][0].erase("default");
        presets["displays"][0].erase("active");
    });
    auto module = presets();
    EXPECT_TRUE(module->invalidSet().empty());  // nothing was published
    EXPECT_TRUE(module->nonReferencePresets().empty());
    // The empty rebuild equals the module's initial empty state and is reported as unchanged.
    EXPECT_EQ(countMessages("Nothing changed, not pushing an update"), 1u);
}

// Medical-imaging presets and their calibration subtitle.

class ClinoraTest : public PresetsTest {
protected:
    // Picks, from any of the three lists, the entry whose slot index matches, then settles so the
    // activation has completed before the caller reads the module.
    std::shared_ptr<PresetsModule> activate(std::size_t index) {
        auto module = presets();
        for (const auto* list : {&module->nonReferencePresets(), &module->referencePresets(), &module->customPresets()})
            for (const auto& entry : *list)
                if (indexOf(entry) == static_cast<std::int64_t>(index)) module->setCurrentPreset(entry);
        settle();
        return module;
    }
};

TEST_F(ClinoraTest, TheTwoMedicalPresetsAreRecognisedByTheirIdentifiers) {
    startReference();
    // Slots 4 and 5 hold the two medical presets; slot 1 does not, so it gets no calibration text.
    EXPECT_FALSE(activate(1)->isClinoraPreset());
    EXPECT_TRUE(activate(4)->isClinoraPreset());
    EXPECT_TRUE(activate(5)->isClinoraPreset());
    EXPECT_FALSE(activate(1)->calibrationDateText().has_value());
}

TEST_F(ClinoraTest, AnIdentifierShorterThanSixteenBytesIsNoMatch) {
    startReference();
    auto module = presets();
    auto state = sim::PresetSlotState{};
    {
        // The machine lock is held only while copying the slot state, and is released before
        // setSlot.
        auto guard = machine()->lock();
        state = *part().slot(1, 4);
    }
    const plist::Data stored = *state.dictionary.find("PresetUniqueID")->asData();
    // Keeps the first fifteen bytes of the stored identifier, one short of the sixteen compared.
    const plist::Data shortened(stored.begin(), stored.begin() + 15);
    state.dictionary.set("PresetUniqueID", shortened);
    ASSERT_TRUE(part().setSlot(1, 4, state));
    EXPECT_FALSE(activate(4)->isClinoraPreset());
    // Longer data is read by its first sixteen bytes.
    plist::Data longer(stored.begin(), stored.end());
    longer.push_back(0);
    state.dictionary.set("PresetUniqueID", longer);
    ASSERT_TRUE(part().setSlot(1, 4, state));
    EXPECT_TRUE(activate(4)->isClinoraPreset());
}

TEST_F(ClinoraTest, SubtitleGivesTheLastCalibrationDateInTheUsersTimeZone) {
    startReference(
        [](nlohmann::json& presets) { slotsOf(presets)[4]["userAdjustment"]["UserAdjustmentTimeStamp"] = 0; });
    auto module = activate(4);
    auto text = module->calibrationDateText();
    ASSERT_TRUE(text.has_value());
    EXPECT_EQ(text->form, CalibrationDateText::Form::lastCalibration);
    // The expected text follows the en_US locale and America/Los_Angeles zone pinned in SetUp.
    EXPECT_EQ(text->argument, "Dec 31, 1969");
    EXPECT_EQ(text->plainText(),
              "Last Calibration: Dec 31, 1969\nThis display needs routine medical imaging calibration to enable "
              "diagnostic use. For more details, check your organization’s requirements.");
}

TEST_F(ClinoraTest, SubtitleWithoutAUsableTimestampAsksForCalibration) {
    struct Case {
        const char* name;
        std::optional<plist::Value> adjustment;
        bool logs;
    };
    // Without any adjustment the fallback is silent; an adjustment that is present but has no
    // usable finite number also logs the failure.
    const std::vector<Case> cases{
        {"no user adjustment", std::nullopt, false},
        {"no timestamp", plist::Value(plist::Dictionary{{"UserAdjustmentDescription", "x"}}), true},
        {"text timestamp", plist::Value(plist::Dictionary{{"UserAdjustmentTimeStamp", "yesterday"}}), true},
        {"not a number", plist::Value(plist::Dictionary{{"UserAdjustmentTimeStamp", std::nan("")}}), true},
        {"infinite", plist::Value(plist::Dictionary{{"UserAdjustmentTimeStamp", HUGE_VAL}}), true},
    };
    startReference();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case replaces slot 4's user adjustment before activating the slot again.
        part().setUserAdjustment(1, 4, c.adjustment);
        auto module = activate(4);
        clearLog();
        auto text = module->calibrationDateText();
        ASSERT_TRUE(text.has_value());
        EXPECT_EQ(text->form, CalibrationDateText::Form::calibrationRequired);
        // In the calibration-required form the argument holds a symbol name rather than a date.
        EXPECT_EQ(text->argument, "exclamationmark.triangle.fill");
        EXPECT_EQ(text->plainText(),
                  " **Calibration Required**\nThis display needs routine medical imaging calibration to enable "
                  "diagnostic use. For more details, check availability in your region and your organization’s "
                  "requirements.");
        EXPECT_EQ(
            countMessagesStartingWith("failed to get time interval from an existing user adjustment dictionary: "),
            c.logs ? 1u : 0u);
    }
}

// After a rebuild the calibration line belongs to the preset the rebuild published, not to
// the one that was current before it.
TEST_F(ClinoraTest, AfterARebuildTheSubtitleReadsThePublishedPreset) {
    // Slot 4 is active from the start, so the preset published by the first rebuild is the one
    // whose calibration text is read.
    startReference([](nlohmann::json& presets) { presets["displays"][0]["active"] = 4; });
    auto module = presets();
    ASSERT_TRUE(module->isClinoraPreset());
    auto text = module->calibrationDateText();
    ASSERT_TRUE(text.has_value());
    EXPECT_EQ(text->form, CalibrationDateText::Form::lastCalibration);
    // The expected date comes from slot 4's timestamp in the scenario file, formatted with the
    // pinned locale and zone.
    EXPECT_EQ(text->argument, "Jun 9, 2026");
}

}  // namespace
}  // namespace displays
