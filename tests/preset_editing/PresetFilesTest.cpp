/*
 * Tests importing and exporting preset files from the customize-presets sheet. Some tests go
 * through the UI driver with the action menu and file panel; others call the sheet model directly
 * with a chosen path. Imports are queued off the main actor, and settle() runs that work before
 * anything is checked. The outcome is an import alert, a warning about unoffered options that must
 * be acknowledged, or the editor. Exports write into the fixture's folder. Faults injected on
 * named machine calls force read, write and sync failures, and the tests check both the alerts and
 * the files left on disk.
 */
#include "tests/preset_editing/SheetFixture.h"

#include "preset_editing/CustomizePresetsSheetModel.h"
#include "preset_editing/ImportRules.h"

#include "presets/PresetRecord.h"

#include "platform/plist/Coding.h"

#include "platform/zentra/core/Driver.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

namespace displays {
namespace {

using zentra::Query;

// Arrays that each hold the next one twice, `levels` deep, as a binary property list of a
// few hundred bytes: 2^levels references to the last array once read.
std::vector<std::uint8_t> doublingArrays(int levels) {
    // The output starts with the eight header bytes of a binary property list. Object i is one
    // marker byte plus two one-byte references to object i + 1, and the last object is a single
    // byte. For 30 levels that is 31 objects in 8 + 90 + 1 = 99 bytes, followed by a 31-byte
    // offset table and a 32-byte trailer.
    std::vector<std::uint8_t> out{'b', 'p', 'l', 'i', 's', 't', '0', '0'};
    std::vector<std::uint8_t> offsets;
    for (int i = 0; i <= levels; ++i) {
        // Offsets are cast to one byte. Every object must therefore start below 256, which holds
        // up to 82 levels, since the table starts at 9 + 3 × levels.
        offsets.push_back(static_cast<std::uint8_t>(out.size()));
        if (i == levels) {
            out.push_back(0xA0);
        } else {
            out.insert(out.end(), {0xA2, static_cast<std::uint8_t>(i + 1), static_cast<std::uint8_t>(i + 1)});
        }
    }
    const auto table = static_cast<std::uint8_t>(out.size());
    out.insert(out.end(), offsets.begin(), offsets.end());
    // The first half of the trailer gives one-byte offsets and one-byte references, and levels + 1
    // as the object count.
    out.insert(out.end(), {0, 0, 0, 0, 0, 0, 1, 1, 0, 0, 0, 0, 0, 0, 0, static_cast<std::uint8_t>(levels + 1)});
    // The second half of the trailer names object 0 as the top object and gives the offset table's
    // position.
    out.insert(out.end(), {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, table});
    return out;
}

class PresetFilesTest : public SheetTest {
protected:
    // The sheet's model alone, over display 1's module.
    std::shared_ptr<CustomizePresetsSheetModel> sheetModel() {
        // Each call builds a fresh model over the fixture's presets. The model is already
        // appeared, and its shown binding reads and writes _shown.
        auto sheet = std::make_shared<CustomizePresetsSheetModel>(
            presets(), zentra::Binding<bool>([this] { return _shown; }, [this](bool value) { _shown = value; }));
        sheet->appear();
        return sheet;
    }
    std::vector<std::uint8_t> fileOf(PresetRecord record) {
        auto bytes = record.fileContents();
        // This is EXPECT rather than ASSERT, so a failed encoding still lets the test go on, with
        // empty bytes.
        EXPECT_TRUE(bytes.hasValue());
        return bytes.hasValue() ? std::vector<std::uint8_t>(bytes->begin(), bytes->end()) : std::vector<std::uint8_t>{};
    }
    // The result has the path in its first and last fields, which is how the import handler
    // receives a chosen file.
    static zentra::FileResult chosen(const std::filesystem::path& path) { return {path.string(), {}, path.string()}; }

    bool _shown = true;
};

TEST_F(PresetFilesTest, AnExportedPresetImportsBackAndItsNameIsADuplicate) {
    startReference();
    auto& d = openSheet();
    selectRow("Warm Review");
    d.pick(Query::label("Action menu"), "Export\u2026");
    // Two presentations are up while the save panel is open.
    ASSERT_EQ(d.presented().size(), 2u);
    ASSERT_TRUE(d.answerFilePanel(file("Warm Review.plist").string()));
    ASSERT_TRUE(std::filesystem::exists(file("Warm Review.plist")));
    EXPECT_EQ(countMessagesStartingWith("Exported preset to: file://"), 1u);
    EXPECT_TRUE(sheetShown());

    d.pick(Query::label("Action menu"), "Import\u2026");
    ASSERT_TRUE(d.answerFilePanel(file("Warm Review.plist").string()));
    // Reimporting the exported file opens the editor with the same name. The editor flags that
    // name as a duplicate, and saving stays disabled until it changes.
    ASSERT_TRUE(d.exists(Query::identifier("presetName")));
    EXPECT_EQ(d.textOf(Query::identifier("presetName")), "Warm Review");
    EXPECT_TRUE(d.exists(Query::text("A preset with this name already exists")));
    EXPECT_FALSE(d.isEnabled(Query::text("Save Preset")));
    // The record at index 1 is the one the exported row came from, so the editor shows its SDR
    // maximum.
    const auto& original = presets()->customPresets()[1]->record();
    EXPECT_EQ(d.textOf(Query::identifier("sdrLuminance")), std::to_string(original.maxSDRLuminance));
}

// A file name of 248 to 255 bytes is a valid one: the export writes it.
TEST_F(PresetFilesTest, AnExportUnderTheLongestFileNameWrites) {
    startReference();
    auto& d = openSheet();
    selectRow("Warm Review");
    // 249 'w's plus ".plist" make exactly 255 bytes.
    const std::string name = std::string(249, 'w') + ".plist";
    d.pick(Query::label("Action menu"), "Export\u2026");
    ASSERT_TRUE(d.answerFilePanel(file(name).string()));
    EXPECT_EQ(countMessagesStartingWith("Exported preset to: file://"), 1u);
    EXPECT_TRUE(std::filesystem::is_regular_file(file(name)));
}

TEST_F(PresetFilesTest, ExportingWithNothingSelectedWritesNothing) {
    // Without an active entry nothing is selected, so the export has no document. It logs the
    // failure and writes no file.
    startReference([](nlohmann::json& presets) { presets["displays"][0].erase("active"); });
    auto& d = openSheet();
    EXPECT_FALSE(d.isEnabled(Query::label("Add preset")));
    d.pick(Query::label("Action menu"), "Export\u2026");
    ASSERT_TRUE(d.answerFilePanel(file("Nothing.plist").string()));
    EXPECT_FALSE(std::filesystem::exists(file("Nothing.plist")));
    EXPECT_EQ(countMessages("Failed to export: \u201cThere is no document to save.\u201d"), 1u);
}

TEST_F(PresetFilesTest, TheProposedFileNameIsOneSafeComponent) {
    // Slot 7's name climbs out of the folder. After selecting it, the proposed name goes
    // "../Grade/Final" to "..-Grade-Final" to "-Grade-Final".
    startReference([](nlohmann::json& presets) { presets["displays"][0]["slots"][7]["name"] = "../Grade/Final"; });
    auto sheet = sheetModel();
    // Before any selection change, the proposed name comes from the preset that starts out
    // selected.
    EXPECT_EQ(sheet->exportDefaultName(), "Studio Monitor (P3-500 nits)");
    for (const auto& entry : presets()->customPresets()) {
        if (entry->displayPreset()->presetIndex() == 7)
            sheet->setSelectedPresetID(CustomizePresetsSheetModel::rowID(*entry));
    }
    EXPECT_EQ(sheet->exportDefaultName(), "-Grade-Final");
    sheet->setSelectedPresetID(std::nullopt);
    // With no selection, the proposed name is empty and there is no document to export.
    EXPECT_EQ(sheet->exportDefaultName(), "");
    EXPECT_EQ(sheet->exportDocument(), nullptr);
}

TEST_F(PresetFilesTest, FilesThatDoNotReadRaiseTheImportAlertNamingTheFile) {
    startReference();
    PresetRecord missingKey = presets()->customPresets()[1]->record();
    auto dictionary = missingKey.encoded();
    // Dropping one key leaves a well-formed property list that is still not a whole preset.
    dictionary.erase("PresetMaxSDRLuminance");
    auto withoutKey = plist::encode(plist::Value(dictionary));
    ASSERT_TRUE(withoutKey.hasValue());
    struct Case {
        const char* name;
        std::string file;
        std::vector<std::uint8_t> bytes;
    };
    const std::string text = "just some notes";
    const Case cases[] = {
        {"a text file", "notes.plist", std::vector<std::uint8_t>(text.begin(), text.end())},
        {"a preset without its SDR maximum", "partial.plist",
         std::vector<std::uint8_t>(withoutKey->begin(), withoutKey->end())},
        {"a file past the largest preset", "huge.plist", std::vector<std::uint8_t>(kMaximumPresetFileSize + 1, ' ')},
        {"arrays that share the next twice, 30 levels deep", "shared.plist", doublingArrays(30)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writeFile(c.file, c.bytes);
        auto sheet = sheetModel();
        sheet->importHandler(chosen(file(c.file)));
        // The import result is only known after the queued read runs.
        settle();
        ASSERT_TRUE(sheet->alertType());
        EXPECT_EQ(sheet->alertType()->id, AlertType::importFailedError);
        EXPECT_TRUE(sheet->presentErrorAlert());
        EXPECT_EQ(sheet->editPresetViewModel(), nullptr);
        const auto [title, message] = sheet->alertTexts();
        EXPECT_EQ(title, "The preset file could not be imported.");
        // rfind with position 0 matches only at the start, so this is a prefix check on the
        // message.
        EXPECT_EQ(message.rfind("Failed to load data from the file \u201c" + c.file + "\u201d. Error \u201c", 0), 0u)
            << message;
        // The reason says what was refused: a tree too large to build, found before building it.
        if (c.file == "shared.plist") {
            EXPECT_NE(message.find("through its shared objects"), std::string::npos) << message;
        }
    }
}

// A named pipe with no writer would hold a blocking open() for good; a device or a folder is
// not a preset file either, nor is a link to one of them. Each is refused at once with the
// import alert, as is a path that leads nowhere, and the read happens off the main actor:
// nothing is decided before the queued work runs.
TEST_F(PresetFilesTest, WhatIsNotARegularFileIsRefusedAtOnceWithTheImportAlert) {
    startReference();
    ASSERT_EQ(::mkfifo(file("pipe.plist").c_str(), 0600), 0);
    std::filesystem::create_directory(file("folder.plist"));
    // Each link is followed to its target, and the target decides which error the case expects.
    std::filesystem::create_symlink(file("pipe.plist"), file("pipe-link.plist"));
    std::filesystem::create_symlink("/dev/null", file("device-link.plist"));
    std::filesystem::create_symlink(file("folder.plist"), file("folder-link.plist"));
    std::filesystem::create_symlink(file("gone.plist"), file("dangling.plist"));
    const std::string notRegular = "The file couldn\u2019t be opened because it isn\u2019t a regular file.";
    const std::string folder = "The file couldn\u2019t be opened because it is a folder.";
    const std::string missing = "The file couldn\u2019t be opened because there is no such file.";
    struct Case {
        std::string file;
        std::string error;
    };
    const Case cases[] = {
        {"pipe.plist", notRegular},        {"/dev/null", notRegular},
        {"folder.plist", folder},          {"pipe-link.plist", notRegular},
        {"device-link.plist", notRegular}, {"folder-link.plist", folder},
        {"dangling.plist", missing},       {"missing.plist", missing},
        {"folder.plist/", folder},         {"/", folder},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        // Absolute paths such as "/dev/null" and "/" are used as given. Any other name is resolved
        // inside the test folder.
        const auto path = c.file.starts_with('/') ? std::filesystem::path(c.file) : file(c.file);
        auto sheet = sheetModel();
        sheet->importHandler(chosen(path));
        // The alert is unset right after the call, so no check happens on the main actor before
        // the read.
        EXPECT_FALSE(sheet->alertType()) << "decided on the main actor, before the read";
        settle();
        ASSERT_TRUE(sheet->alertType());
        EXPECT_EQ(sheet->alertType()->id, AlertType::importFailedError);
        EXPECT_EQ(sheet->alertType()->error, c.error);
        // The alert names the file, or the folder given: never an empty name.
        const auto trimmed = c.file.size() > 1 && c.file.ends_with('/') ? c.file.substr(0, c.file.size() - 1) : c.file;
        EXPECT_EQ(sheet->alertType()->name, trimmed == "/" ? "/" : std::filesystem::path(trimmed).filename().string());
        EXPECT_EQ(sheet->editPresetViewModel(), nullptr);
    }
}

// A path the open panel cannot open (nothing there, a link to nothing, a path that cannot be
// examined, refused by the machine) gets the import alert with the panel's reason; the sheet
// stays usable.
TEST_F(PresetFilesTest, APathThePanelCannotOpenGetsTheImportAlert) {
    startReference();
    std::filesystem::create_symlink(file("gone.plist"), file("dangling.plist"));
    // The two relative links point at each other, so resolving either one never ends.
    std::filesystem::create_symlink("loop-b.plist", file("loop-a.plist"));
    std::filesystem::create_symlink("loop-a.plist", file("loop-b.plist"));
    // Studio.plist exists. Its case fails only because of the fault injected on examineChosenFile.
    writeFile("Studio.plist", {'x'});
    struct Case {
        std::string name;
        std::string reason;
        // A fault of 0 means the case injects nothing.
        std::int64_t fault = 0;
    };
    const std::string missing = "\u201d couldn\u2019t be opened because there is no such file.";
    const Case cases[] = {
        {"missing.plist", "The file \u201cmissing.plist" + missing},
        {"dangling.plist", "The file \u201cdangling.plist" + missing},
        {"loop-a.plist",
         "The file \u201cloop-a.plist\u201d couldn\u2019t be opened: Too many levels of symbolic links."},
        {"Studio.plist", "The file \u201cStudio.plist\u201d couldn\u2019t be opened: Permission denied.", EACCES},
    };
    auto& d = openSheet();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.fault)
            machine()->faults().inject({"examineChosenFile", std::nullopt, sim::FaultAnswer::withStatus(c.fault)});
        clearLog();
        d.pick(Query::label("Action menu"), "Import\u2026");
        ASSERT_TRUE(d.answerFilePanel(file(c.name).string()));
        settle();
        EXPECT_EQ(countMessages("error = \u201c" + c.reason + "\u201d"), 1u);
        ASSERT_TRUE(d.exists(Query::text("The preset file could not be imported."))) << d.dump();
        EXPECT_TRUE(d.exists(Query::text("Failed to load data from the file \u201c" + c.name + "\u201d. Error \u201c" +
                                         c.reason + "\u201d")));
        // Dismissing the alert returns to the sheet, which the next case uses again.
        d.click(Query::text("OK"));
        EXPECT_FALSE(d.exists(Query::text("The preset file could not be imported.")));
        EXPECT_TRUE(sheetShown());
    }
}

// The person chose the link: it is followed to the preset file, whose type is checked on
// what was opened.
TEST_F(PresetFilesTest, ALinkToAPresetFileTheUserChoseImports) {
    startReference();
    // The record at index 1 is renamed before being written behind the link, so the editor's name
    // shows that the link's target was read.
    auto record = presets()->customPresets()[1]->record();
    record.name = "Linked Grade";
    writeFile("real.plist", fileOf(record));
    std::filesystem::create_symlink(file("real.plist"), file("link.plist"));
    auto sheet = sheetModel();
    sheet->importHandler(chosen(file("link.plist")));
    settle();
    EXPECT_FALSE(sheet->alertType());
    ASSERT_NE(sheet->editPresetViewModel(), nullptr);
    EXPECT_EQ(sheet->editPresetViewModel()->presetData().name, "Linked Grade");
}

TEST_F(PresetFilesTest, ExportRefusesATargetThatIsNotARegularFileAndLeavesItAlone) {
    startReference();
    auto& d = openSheet();
    selectRow("Warm Review");
    ASSERT_EQ(::mkfifo(file("pipe.plist").c_str(), 0600), 0);
    std::filesystem::create_directory(file("folder.plist"));
    writeFile("victim.txt", {'k', 'e', 'e', 'p'});
    // An export to link.plist must not write through the link into victim.txt.
    std::filesystem::create_symlink(file("victim.txt"), file("link.plist"));
    for (const std::string name : {"pipe.plist", "folder.plist", "link.plist"}) {
        SCOPED_TRACE(name);
        d.pick(Query::label("Action menu"), "Export\u2026");
        ASSERT_TRUE(d.answerFilePanel(file(name).string()));
        EXPECT_EQ(countMessages("Failed to export: \u201cCould not write to \u201c" + file(name).string() +
                                "\u201d: it exists and is not a regular file\u201d"),
                  1u);
        ASSERT_TRUE(d.exists(Query::text("The preset file could not be exported.")));
        d.click(Query::text("OK"));
    }
    EXPECT_TRUE(std::filesystem::is_fifo(file("pipe.plist")));
    EXPECT_TRUE(std::filesystem::is_directory(file("folder.plist")));
    EXPECT_TRUE(std::filesystem::is_symlink(file("link.plist")));
    // victim.txt still holds its four bytes, so none of the refused exports wrote through the
    // link.
    EXPECT_EQ(std::filesystem::file_size(file("victim.txt")), 4u);
    // A link planted at the old fixed temporary name is never written through either.
    std::filesystem::create_symlink(file("victim.txt"), file("Warm Review.plist.zentra-tmp"));
    d.pick(Query::label("Action menu"), "Export\u2026");
    ASSERT_TRUE(d.answerFilePanel(file("Warm Review.plist").string()));
    EXPECT_EQ(countMessagesStartingWith("Exported preset to: file://"), 1u);
    EXPECT_EQ(std::filesystem::file_size(file("victim.txt")), 4u);
    EXPECT_GT(std::filesystem::file_size(file("Warm Review.plist")), 4u);
    // After a successful export, no entry containing ".Warm Review.plist." is left in the folder.
    for (const auto& entry : std::filesystem::directory_iterator(file("")))
        EXPECT_EQ(entry.path().filename().string().find(".Warm Review.plist."), std::string::npos) << entry.path();
}

// An export that could not be written tells the person so, naming the file and the reason,
// and leaves the file that was there; one whose file is in place succeeded, even when the
// folder could not be synced after it.
TEST_F(PresetFilesTest, AFailedExportIsShownAndOneInPlaceIsNot) {
    struct Case {
        const char* what;
        const char* call;
        std::int64_t error;
        // A null reason marks a case whose export still succeeds.
        const char* reason;  // none: the export succeeds
    };
    const Case cases[] = {
        {"no space left", "writeDocument", ENOSPC, "No space left on device"},
        {"no permission", "writeDocument", EACCES, "Permission denied"},
        {"the folder's sync after the rename", "syncDocumentFolder", EIO, nullptr},
    };
    startReference();
    auto& d = openSheet();
    selectRow("Warm Review");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Kept.plist is rewritten as 3 bytes before each case. A size of 3 afterwards shows that
        // the failed export left the old file as it was.
        writeFile("Kept.plist", {'o', 'l', 'd'});
        // The fault hits only the named call, so "writeDocument" fails the write itself, while
        // "syncDocumentFolder" fails only after the file is in place.
        machine()->faults().inject({c.call, std::nullopt, sim::FaultAnswer::withStatus(c.error)});
        clearLog();
        d.pick(Query::label("Action menu"), "Export\u2026");
        ASSERT_TRUE(d.answerFilePanel(file("Kept.plist").string()));
        if (!c.reason) {
            EXPECT_EQ(countMessagesStartingWith("Exported preset to: file://"), 1u);
            // The file has grown past its 3 old bytes, so the new contents are in place even
            // though the folder sync failed.
            EXPECT_GT(std::filesystem::file_size(file("Kept.plist")), 3u);
            EXPECT_FALSE(d.exists(Query::text("The preset file could not be exported.")));
            continue;
        }
        EXPECT_EQ(std::filesystem::file_size(file("Kept.plist")), 3u);
        EXPECT_EQ(countMessagesStartingWith("Failed to export: "), 1u);
        ASSERT_TRUE(d.exists(Query::text("The preset file could not be exported.")));
        const std::string message =
            "Failed to save the file \u201cKept.plist\u201d. Error \u201cCould not write to \u201c" +
            file("Kept.plist").string() + "\u201d: " + c.reason + "\u201d";
        EXPECT_TRUE(d.exists(Query::text(message))) << d.dump();
        d.click(Query::text("OK"));
        EXPECT_FALSE(d.exists(Query::text("The preset file could not be exported.")));
        EXPECT_TRUE(sheetShown());
    }
}

TEST_F(PresetFilesTest, OptionsTheDisplayDoesNotOfferAreReplacedWithAWarning) {
    startReference();
    PresetRecord record = presets()->customPresets()[1]->record();
    record.name = "Imported";
    // Colorspace 7 is not among the display's offers.
    record.colorspace = WqsPresetColorSpace{7};
    writeFile("foreign.plist", fileOf(record));
    auto sheet = sheetModel();
    sheet->importHandler(chosen(file("foreign.plist")));
    settle();
    ASSERT_TRUE(sheet->alertType());
    EXPECT_EQ(sheet->alertType()->id, AlertType::invalidImportWarning);
    EXPECT_EQ(sheet->alertTexts().first, "The file was not fully imported.");
    // The editor waits until the warning is acknowledged.
    EXPECT_EQ(sheet->editPresetViewModel(), nullptr);
    sheet->acknowledgeAlert();
    const auto editor = sheet->editPresetViewModel();
    ASSERT_TRUE(editor);
    // After acknowledgement, the editor shows the unoffered colorspace replaced with 0.
    EXPECT_EQ(editor->colorSpace(), WqsPresetColorSpace{0});
    EXPECT_EQ(editor->presetData().colorspace, WqsPresetColorSpace{0});
    EXPECT_TRUE(editor->nameTextValid());
}

TEST_F(PresetFilesTest, AFileWithOnlyOfferedOptionsOpensTheEditorAtOnce) {
    startReference();
    PresetRecord record = presets()->customPresets()[1]->record();
    record.name = "Imported";
    // Absent options stay absent when conforming, so this file needs no change and raises no
    // warning.
    record.latencyMode.reset();
    record.perceptualOptimizations.reset();
    writeFile("plain.plist", fileOf(record));
    auto sheet = sheetModel();
    sheet->importHandler(chosen(file("plain.plist")));
    settle();
    EXPECT_FALSE(sheet->alertType());
    ASSERT_TRUE(sheet->editPresetViewModel());
    EXPECT_EQ(sheet->editPresetViewModel()->nameText(), "Imported");
    // A cancelled or failed panel does nothing.
    auto other = sheetModel();
    // A result with no path does nothing: no alert and no editor.
    other->importHandler(zentra::FileResult{std::nullopt, "cancelled", {}});
    settle();
    EXPECT_FALSE(other->alertType());
    EXPECT_EQ(other->editPresetViewModel(), nullptr);
}

}  // namespace
}  // namespace displays
