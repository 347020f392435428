/*
 * Drives the Customize Presets sheet through a zentra Driver on the reference displays that
 * SheetFixture sets up, and checks both what the window shows and what the presets model stores.
 * Each test calls startReference, optionally with a lambda that edits the presets JSON, then
 * openSheet, then clicks, types and presses keys. It calls settle before reading the result of a
 * save, removal or reset. Faults injected into the simulated machine make a named call answer
 * false, which is how the failure alerts are reached, and outcomes are read back through
 * customNames, countMessages, journalCount, sheetShown and the presets model.
 */
#include "tests/preset_editing/SheetFixture.h"

#include "preset_editing/CustomizePresetsSheetModel.h"

#include "presets/PresetOptionLabels.h"
#include "presets/PresetRecord.h"

#include "platform/zentra/core/Driver.h"
#include "platform/zentra/core/NodeContent.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

namespace displays {
namespace {

using zentra::Key;
using zentra::Query;

// Add and Remove are found by accessibility label and Save by its visible text, so these queries
// stop matching if either wording changes.
const Query kAdd = Query::label("Add preset");
const Query kRemove = Query::label("Remove preset");
const Query kSave = Query::text("Save Preset");

TEST_F(SheetTest, AddingACopyInstallsItAndClosesBothSheets) {
    startReference();
    auto& d = openSheet();
    // With no row selected yet, Remove is off; selecting a custom row then turns Add on.
    EXPECT_FALSE(d.isEnabled(kRemove));
    selectRow("Warm Review");
    ASSERT_TRUE(d.isEnabled(kAdd));
    d.click(kAdd);
    ASSERT_TRUE(d.exists(Query::identifier("presetName")));
    EXPECT_EQ(d.textOf(Query::identifier("presetName")), "Warm Review Copy");
    EXPECT_TRUE(d.isEnabled(kSave));  // 16 characters fill the 32-byte limit exactly
    d.focus(Query::identifier("presetName"));
    // After the field is focused, erase(4) deletes the trailing "Copy", so typing "Late" turns
    // "Warm Review Copy" into "Warm Review Late".
    erase(4);
    d.type(Query::identifier("presetName"), "Late");
    d.click(kSave);
    settle();
    // Saving closes both the editor, whose Save button is gone, and the customize sheet.
    EXPECT_FALSE(sheetShown());
    EXPECT_FALSE(d.exists(kSave));
    EXPECT_EQ(countMessages("SUCESS installed a new preset"), 1u);
    // Names come back in alphabetical order: the new name sorts after "Warm Review", so the
    // installed copy is entry 2 and its source is entry 1.
    EXPECT_EQ(customNames(), (std::vector<std::string>{"Cinema Grade", "Warm Review", "Warm Review Late"}));
    // The copy keeps every setting but its name.
    ASSERT_EQ(presets()->customPresets().size(), 3u);
    const auto& installed = presets()->customPresets()[2]->record();
    const auto& original = presets()->customPresets()[1]->record();
    EXPECT_EQ(installed.maxSDRLuminance, original.maxSDRLuminance);
    EXPECT_EQ(installed.colorspace, original.colorspace);
}

// The display's custom presets allow gamuts 0, 1, 3, 4 and 5: a copy of an Adobe RGB preset
// opens on the first allowed gamut, never on an empty picker.
TEST_F(SheetTest, ACopyOfAPresetOutsideTheCustomLimitsOpensOnAllowedOptions) {
    startReference([](nlohmann::json& presets) {
        auto& settings = presets["displays"][0]["slots"][6]["settings"];
        settings["PresetColorSpace"] = 7;  // Adobe RGB
    });
    auto& d = openSheet();
    selectRow("Warm Review");
    d.click(kAdd);
    ASSERT_TRUE(d.exists(kSave));
    // The row's text and the picker both read "Color Gamut"; the picker is the one with options.
    const zentra::PickerContent* gamut = nullptr;
    // findAll returns every node with that label; the text row's cast to PickerContent yields null
    // and is skipped, so gamut ends on the picker.
    for (const auto identity : d.findAll(Query::label("Color Gamut"))) {
        if (const auto* node = d.node(identity); node && node->as<zentra::PickerContent>())
            gamut = node->as<zentra::PickerContent>();
    }
    ASSERT_TRUE(gamut);
    // The expected title comes from labelText for p3, so the check follows the label table rather
    // than a literal string.
    EXPECT_EQ(gamut->selectedTitle, labelText(WqsPresetColorSpace::p3));
    EXPECT_TRUE(d.isEnabled(kSave));
    d.click(kSave);
    settle();
    EXPECT_EQ(customNames(), (std::vector<std::string>{"Cinema Grade", "Warm Review", "Warm Review Copy"}));
}

// "+" and "Import…" both need a free writable slot; "Export…" never does.
TEST_F(SheetTest, AddAndImportAreOfferedOnlyWithAFreeSlot) {
    for (const bool full : {false, true}) {
        SCOPED_TRACE(full ? "every writable slot in use" : "two free slots");
        // Each pass restarts the reference display; only the full pass marks slots 9 and 10
        // unwritable.
        startReference([full](nlohmann::json& presets) {
            if (!full) return;
            for (const int slot : {9, 10}) presets["displays"][0]["slots"][slot]["writable"] = false;
        });
        auto& d = openSheet();
        selectRow("Warm Review");
        EXPECT_EQ(d.isEnabled(kAdd), !full);
        d.click(Query::label("Action menu"));
        EXPECT_EQ(d.isEnabled(Query::text("Import\u2026")), !full);
        EXPECT_TRUE(d.isEnabled(Query::text("Export\u2026")));
        d.press(Key::escape);
    }
}

// Sixteen CJK characters fill the display's 32-byte name limit in UTF-16: the editor accepts
// the name and the window server stores it.
TEST_F(SheetTest, ASixteenCharacterCJKNameIsSaved) {
    // Each of the sixteen escapes is a single UTF-16 code unit, 32 bytes together; in UTF-8 the
    // same text takes 48 bytes, so accepting it shows the limit is counted in UTF-16.
    const std::string name =
        "\u8272\u5f69\u6821\u6b63\u53c2\u7167\u6a21\u5f0f\u5de5\u4f5c\u5ba4\u591c"
        "\u95f4\u5ba1\u9605\u7528";
    startReference();
    auto& d = openSheet();
    selectRow("Warm Review");
    d.click(kAdd);
    d.focus(Query::identifier("presetName"));
    // erase(16) removes all sixteen characters of "Warm Review Copy" before the new name is typed.
    erase(16);
    d.type(Query::identifier("presetName"), name);
    ASSERT_EQ(d.textOf(Query::identifier("presetName")), name);
    ASSERT_TRUE(d.isEnabled(kSave));
    d.click(kSave);
    settle();
    EXPECT_EQ(countMessages("SUCESS installed a new preset"), 1u);
    EXPECT_EQ(customNames(), (std::vector<std::string>{"Cinema Grade", "Warm Review", name}));
}

TEST_F(SheetTest, SaveIsDisabledAndItsShortcutInertWhileANameIsInvalid) {
    startReference();
    auto& d = openSheet();
    selectRow("Studio Monitor (P3-500 nits)");
    d.click(kAdd);
    // "Studio Monitor (P3-500 nits) Copy" is longer than the display's 32 bytes.
    EXPECT_FALSE(d.isEnabled(kSave));
    // The copy's name has 33 characters, 66 bytes in UTF-16, so the length message shows.
    EXPECT_TRUE(d.exists(Query::text("Preset name exceeds maximum length")));
    // Return is Save's shortcut: with Save disabled it must install nothing, which the zero
    // makeValidWithSettings count below confirms.
    d.press(Key::returnKey);
    settle();
    EXPECT_TRUE(d.exists(kSave));
    EXPECT_EQ(journalCount("makeValidWithSettings"), 0u);
    // Escape closes only the editor; the customize sheet stays up.
    d.press(Key::escape);
    EXPECT_FALSE(d.exists(kSave));
    EXPECT_TRUE(sheetShown());
}

TEST_F(SheetTest, AFailedInstallKeepsTheSheetOpenWithItsAlert) {
    startReference();
    machine()->faults().inject(
        {"makeValidWithSettings", std::nullopt, sim::FaultAnswer::of(sim::FaultKind::falseAnswer)});
    auto& d = openSheet();
    selectRow("Warm Review");
    d.click(kAdd);
    d.click(kSave);
    settle();
    EXPECT_TRUE(sheetShown());
    EXPECT_FALSE(d.exists(kSave));
    EXPECT_TRUE(d.exists(Query::text("Failed to add the preset.")));
    EXPECT_TRUE(d.exists(Query::text("The preset \u201cWarm Review Copy\u201d could not be saved.")));
    EXPECT_EQ(countMessages("failed to install a new preset"), 1u);
    // The save task's line names a function a developer can find, not a compiler-made one.
    for (const auto& line : capturedLines()) {
        if (line.sourceLine && line.sourceLine->message == "failed to install a new preset") {
            const std::string& function = line.sourceLine->function;
            EXPECT_TRUE(function.find_first_of("<{") == std::string::npos && function.find("::") == std::string::npos)
                << function;
        }
    }
    d.click(Query::text("OK"));
    EXPECT_FALSE(d.exists(Query::text("Failed to add the preset.")));
}

TEST_F(SheetTest, ASecondSaveWhileTheFirstRunsIsIgnored) {
    startReference();
    bool shown = true;
    // The sheet model is built directly, without the driver, over a Binding that reads and writes
    // the local shown flag.
    auto sheet = std::make_shared<CustomizePresetsSheetModel>(
        presets(), zentra::Binding<bool>([&shown] { return shown; }, [&shown](bool value) { shown = value; }));
    sheet->launchEditPresetView(presets()->customPresets()[1]->record());
    const auto editor = sheet->editPresetViewModel();
    ASSERT_TRUE(editor);
    editor->setNameText("Second Save");
    // Both saves start before the install hops back from the window-server actor.
    editor->onSave()(editor);
    // The second call comes before the first install has returned, so only one
    // makeValidWithSettings call may reach the journal.
    editor->onSave()(editor);
    settle();
    EXPECT_EQ(journalCount("makeValidWithSettings"), 1u);
    // The copy of entry 1 was renamed "Second Save", which sorts between the two existing names.
    EXPECT_EQ(customNames(), (std::vector<std::string>{"Cinema Grade", "Second Save", "Warm Review"}));
    EXPECT_EQ(sheet->editPresetViewModel(), nullptr);
}

TEST_F(SheetTest, RemovingACustomPresetAsksFirst) {
    startReference();
    auto& d = openSheet();
    selectRow("Reference XDR (P3-1600 nits)");
    // A reference row cannot be removed; only a custom row turns Remove on.
    EXPECT_FALSE(d.isEnabled(kRemove));
    selectRow("Warm Review");
    ASSERT_TRUE(d.isEnabled(kRemove));
    d.click(kRemove);
    EXPECT_TRUE(d.exists(Query::text("Are you sure you want to delete the preset \u201cWarm Review\u201d?")));
    // nth(0) takes the first node with the text "Cancel", since more than one may carry it while
    // the alert is up.
    d.click(Query::text("Cancel").nth(0));
    settle();
    EXPECT_EQ(customNames(), (std::vector<std::string>{"Cinema Grade", "Warm Review"}));
    d.click(kRemove);
    d.click(Query::text("Delete"));
    settle();
    // A successful delete closes the sheet as well as removing the preset.
    EXPECT_FALSE(sheetShown());
    EXPECT_EQ(customNames(), (std::vector<std::string>{"Cinema Grade"}));
}

TEST_F(SheetTest, AFailedRemovalNamesThePresetAndKeepsTheSheet) {
    startReference();
    // makeInvalid answering false makes the removal fail, and both alert texts then name the
    // preset.
    machine()->faults().inject({"makeInvalid", std::nullopt, sim::FaultAnswer::of(sim::FaultKind::falseAnswer)});
    auto& d = openSheet();
    selectRow("Warm Review");
    d.click(kRemove);
    d.click(Query::text("Delete"));
    settle();
    EXPECT_TRUE(sheetShown());
    EXPECT_TRUE(d.exists(Query::text("The preset could not be removed.")));
    EXPECT_TRUE(d.exists(Query::text("The preset \u201cWarm Review\u201d failed to delete.")));
}

TEST_F(SheetTest, RemoveAllResetsTheCustomPresets) {
    struct Case {
        const char* name;
        bool fails;
    };
    for (const Case c : {Case{"success closes the sheet", false}, Case{"failure keeps it", true}}) {
        SCOPED_TRACE(c.name);
        startReference();
        if (c.fails) {
            machine()->faults().inject(
                {"WqsDisplayFactoryReset", std::nullopt, sim::FaultAnswer::of(sim::FaultKind::falseAnswer)});
        }
        auto& d = openSheet();
        d.pick(Query::label("Action menu"), "Remove All\u2026");
        EXPECT_TRUE(d.exists(Query::text("Are you sure you want to remove all custom presets?")));
        d.click(Query::text("Delete"));
        settle();
        EXPECT_EQ(sheetShown(), c.fails);
        EXPECT_EQ(d.exists(Query::text("Failed to reset the display.")), c.fails);
        // Success leaves no custom presets, while a failed reset leaves them in place.
        EXPECT_EQ(customNames().empty(), !c.fails);
    }
}

TEST_F(SheetTest, DoneStoresTheTogglesAndCancelPutsThemBack) {
    startReference();
    auto& d = openSheet();
    // readShownPresets(1) gives a set of preset indices; an entry counts as shown when its index
    // is in that set.
    const auto before = presets()->readShownPresets(1);
    const auto warm = presets()->customPresets()[1];
    const bool shown = warm->shownInMenu();
    // nth(6) is zero-based: the seventh Show in Menu toggle.
    d.toggle(Query::label("Show in Menu").nth(6));
    // Which toggle is the seventh row's depends on the table: check through the entries.
    bool changed = false;
    for (const auto* list :
         {&presets()->nonReferencePresets(), &presets()->referencePresets(), &presets()->customPresets()}) {
        for (const auto& entry : *list)
            changed |= entry->shownInMenu() != before.count(int(entry->displayPreset()->presetIndex()));
    }
    ASSERT_TRUE(changed);
    // Cancel must restore both the stored set and every entry's flag, which the next checks
    // compare entry by entry.
    d.click(Query::text("Cancel"));
    EXPECT_FALSE(sheetShown());
    EXPECT_EQ(presets()->readShownPresets(1), before);
    EXPECT_EQ(warm->shownInMenu(), shown);
    for (const auto* list :
         {&presets()->nonReferencePresets(), &presets()->referencePresets(), &presets()->customPresets()}) {
        for (const auto& entry : *list) {
            EXPECT_EQ(entry->shownInMenu(), before.count(int(entry->displayPreset()->presetIndex())) == 1)
                << entry->name();
        }
    }

    openSheet();
    // The sheet is reopened and the same toggle flipped, this time confirmed with Done.
    driver().toggle(Query::label("Show in Menu").nth(6));
    driver().click(Query::text("Done"));
    EXPECT_FALSE(sheetShown());
    // Done writes the change through, so the stored set now differs from before.
    EXPECT_NE(presets()->readShownPresets(1), before);
}

}  // namespace
}  // namespace displays
