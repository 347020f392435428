/*
 * Works the file importer and exporter panels through the Driver and checks the FileResult each
 * handler receives and what ends up on disk. A panel opens from a button that sets a PanelModel
 * flag. It is answered by a scripted path, by clicks, by a typed path or by Return. Presets binds
 * both panels to those flags and appends every result to a vector it shares with the fixture. Each
 * test gets a fresh temporary folder, model and vector. ScopedHome points HOME at the folder when
 * a panel must open there. One test scripts machine faults and must clear them afterwards.
 */
#include "platform/Zentra.h"
#include "platform/machine/RegularFiles.h"
#include "platform/zentra/core/Driver.h"

#include "tests/support/RuntimeTest.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace zentra {
namespace {

namespace fs = std::filesystem;

class PanelModel final : public notara::Observable {
public:
    notara::Observed<bool> _importing{*this, "importing", false};
    notara::Observed<bool> _exporting{*this, "exporting", false};
};

// Its contents are the bytes of text, or, when fails is set, an error string in their place. The
// export test expects that string as the result's error and the target file left untouched.
struct TextDocument final : FileDocument {
    std::string text;
    bool fails = false;
    std::variant<std::vector<unsigned char>, std::string> fileContents() const override {
        if (fails) return std::string("The preset could not be encoded.");
        return std::vector<unsigned char>(text.begin(), text.end());
    }
};

// exportType and exportName have defaults so that most tests can leave them out. The last test
// passes its own type and a name without an extension, and expects the panel to add the type's
// extension to that name.
struct Presets {
    std::shared_ptr<PanelModel> model;
    std::shared_ptr<const FileDocument> document;
    std::shared_ptr<std::vector<FileResult>> results;
    std::string exportType = "public.data";
    std::string exportName = "Preset.plist";
    View body() const {
        auto m = model;
        auto r = results;
        // Each button only sets its flag, and the panel bound to that flag opens. The tests expect
        // the flag to be false again once the panel is answered or cancelled.
        return VStack({Button("Import…", [m] { m->_importing.set(true); })
                           .fileImporter(notara::bind(m, m->_importing), {"public.data"},
                                         [r](const FileResult& result) { r->push_back(result); }),
                       Button("Export…", [m] { m->_exporting.set(true); })
                           .fileExporter(notara::bind(m, m->_exporting), document, exportType, exportName,
                                         [r](const FileResult& result) { r->push_back(result); })});
    }
};

// The person's home folder, where a file panel opens, for the life of a test.
class ScopedHome {
public:
    // HOME is saved before it is overwritten. If it was unset, _saved stays empty and the
    // destructor unsets HOME instead of restoring a value.
    explicit ScopedHome(const fs::path& home) {
        if (const char* saved = std::getenv("HOME")) _saved = saved;
        ::setenv("HOME", home.c_str(), 1);
    }
    ~ScopedHome() {
        if (_saved)
            ::setenv("HOME", _saved->c_str(), 1);
        else
            ::unsetenv("HOME");
    }
    // Copying is deleted so that no two objects restore the same saved value.
    ScopedHome(const ScopedHome&) = delete;
    ScopedHome& operator=(const ScopedHome&) = delete;

private:
    std::optional<std::string> _saved;
};

class FilePanels : public RuntimeTest {
protected:
    // Declared before folder, because folder is initialised from it and members are initialised in
    // the order they are declared.
    const TemporaryFolder temporary{"zentra-panels"};
    const fs::path folder = temporary.path();
    std::shared_ptr<PanelModel> model = std::make_shared<PanelModel>();
    std::shared_ptr<std::vector<FileResult>> results = std::make_shared<std::vector<FileResult>>();
};

TEST_F(FilePanels, AScriptedImporterReturnsTheChosenPath) {
    const fs::path chosen = folder / "Studio.plist";
    std::ofstream(chosen) << "preset";
    Driver driver(View(Presets{model, nullptr, results}));
    driver.click(Query::text("Import…"));
    ASSERT_EQ(driver.presented().size(), 1u);
    EXPECT_EQ(driver.presented()[0].kind, LayerKind::filePanel);
    // The result is already in the vector when answerFilePanel returns, and the panel layer is
    // gone.
    EXPECT_TRUE(driver.answerFilePanel(chosen.string()));
    ASSERT_EQ(results->size(), 1u);
    EXPECT_EQ(results->front().path, chosen.string());
    EXPECT_TRUE(driver.presented().empty());
    EXPECT_FALSE(model->_importing.peek());
}

TEST_F(FilePanels, AClickedFileIsPickedAndADoubleClickOrReturnOpensIt) {
    // A panel opens in the home folder, so pointing HOME at the test folder makes the two files
    // written next appear as rows to click.
    const ScopedHome home(folder);
    std::ofstream(folder / "Studio.plist") << "preset";
    std::ofstream(folder / "Warm.plist") << "preset";
    // Both ways of opening run in turn. Return opens the picked Studio.plist, while a double click
    // on Warm.plist opens that file instead of the one picked.
    for (const bool doubleClick : {false, true}) {
        results->clear();
        Driver driver(View(Presets{model, nullptr, results}));
        driver.click(Query::text("Import…"));
        driver.click(Query::text("Studio.plist"), Modifiers::none);
        EXPECT_TRUE(driver.isSelected(Query::text("Studio.plist"))) << "a picked file is highlighted";
        EXPECT_FALSE(driver.isSelected(Query::text("Warm.plist")));
        EXPECT_TRUE(results->empty()) << "one click only picks";
        if (doubleClick)
            driver.click(Query::text("Warm.plist"), Modifiers::none, 2);
        else
            driver.press(Key::returnKey);
        ASSERT_EQ(results->size(), 1u) << (doubleClick ? "double-click" : "Return");
        EXPECT_EQ(results->front().path, (folder / (doubleClick ? "Warm.plist" : "Studio.plist")).string());
        EXPECT_TRUE(driver.presented().empty());
    }
}

TEST_F(FilePanels, AnImporterReportsAMissingFileAndACancelReportsNothing) {
    Driver driver(View(Presets{model, nullptr, results}));
    driver.click(Query::text("Import…"));
    // The answered path names no file, so the importer delivers a failed result with the reason
    // instead of a path.
    driver.answerFilePanel((folder / "Gone.plist").string());
    ASSERT_EQ(results->size(), 1u);
    EXPECT_FALSE(results->front().isSuccess());
    EXPECT_EQ(results->front().error,
              "The file \u201cGone.plist\u201d couldn\u2019t be opened because there is no such file.");

    // A second panel, cancelled, adds no result and still sets the importing flag back to false.
    driver.click(Query::text("Import…"));
    EXPECT_TRUE(driver.cancelFilePanel());
    EXPECT_EQ(results->size(), 1u);
    EXPECT_FALSE(model->_importing.peek());
}

// Whatever a person types into an open panel, the panel answers: a path that cannot even be
// examined is an error naming why, never an exception out of the panel.
TEST_F(FilePanels, ATypedPathThatCannotBeExaminedIsAnErrorWithItsReason) {
    // Two links naming each other, so following them never ends and gives the too-many-levels
    // error.
    fs::create_symlink("loop-b.plist", folder / "loop-a.plist");
    fs::create_symlink("loop-a.plist", folder / "loop-b.plist");
    fs::create_symlink("gone.plist", folder / "dangling.plist");
    std::ofstream(folder / "notes.txt") << "notes";
    fs::create_directory(folder / "closed");
    std::ofstream(folder / "closed" / "Studio.plist") << "preset";
    // 256 bytes of name plus the extension, past the 255-byte limit named in its case.
    const std::string longName = std::string(256, 'n') + ".plist";
    std::string longPath = folder.string();
    while (longPath.size() <= 4096) longPath += "/deeper";
    struct Case {
        const char* what;
        std::string path;
        std::string error;
        int fault = 0;  // the error the machine answers for examining the path
    };
    // The shared ending for the three cases that come out as no such file: a dangling link, a
    // missing file and a path that goes through a regular file.
    const std::string missing = "\u201d couldn\u2019t be opened because there is no such file.";
    const Case cases[] = {
        {"a loop of links", (folder / "loop-a.plist").string(),
         "\u201cloop-a.plist\u201d couldn\u2019t be opened: Too many levels of symbolic links."},
        {"a name over 255 bytes", (folder / longName).string(),
         "\u201c" + longName + "\u201d couldn\u2019t be opened: File name too long."},
        {"a path over 4096 bytes", longPath + "/Studio.plist",
         "\u201cStudio.plist\u201d couldn\u2019t be opened: File name too long."},
        {"a folder that may not be entered", (folder / "closed" / "Studio.plist").string(),
         "\u201cStudio.plist\u201d couldn\u2019t be opened: Permission denied.", EACCES},
        {"a dangling link", (folder / "dangling.plist").string(), "\u201cdangling.plist" + missing},
        {"a missing file", (folder / "missing.plist").string(), "\u201cmissing.plist" + missing},
        {"a path through a file", (folder / "notes.txt" / "Studio.plist").string(), "\u201cStudio.plist" + missing},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        results->clear();
        // Only the "examineChosenFile" call gets the case's fault, and every other call gets 0. A
        // fault of 0 injects nothing, so only the closed-folder case is forced to fail with
        // EACCES, even when the tests run as root.
        machine::setWriteFaults(
            [fault = c.fault](std::string_view call) { return call == "examineChosenFile" ? fault : 0; });
        Driver driver(View(Presets{model, nullptr, results}));
        driver.click(Query::text("Import…"));
        driver.type(Query::identifier("filePanelPath"), c.path);
        // Return submits the typed path, and the check is that the panel turns the failure into a
        // result instead of throwing.
        EXPECT_NO_THROW(driver.press(Key::returnKey));
        // Cleared before the assertions, because a failing ASSERT returns from the test and would
        // otherwise leave the fault in place for later tests.
        machine::setWriteFaults(nullptr);
        ASSERT_EQ(results->size(), 1u);
        EXPECT_FALSE(results->front().isSuccess());
        EXPECT_EQ(results->front().error, "The file " + c.error);
        // The failed result still carries the path exactly as typed.
        EXPECT_EQ(results->front().chosen, c.path);
        EXPECT_TRUE(driver.presented().empty());
    }
    // Without a fault, the folder a person may not enter is refused by the system itself.
    if (::geteuid() != 0) {
        fs::permissions(folder / "closed", fs::perms::none);
        results->clear();
        Driver driver(View(Presets{model, nullptr, results}));
        driver.click(Query::text("Import…"));
        driver.answerFilePanel((folder / "closed" / "Studio.plist").string());
        // Access is given back before the assertions, so the folder can be entered again even if
        // an assertion below stops the test.
        fs::permissions(folder / "closed", fs::perms::owner_all);
        ASSERT_EQ(results->size(), 1u);
        EXPECT_EQ(results->front().error,
                  "The file \u201cStudio.plist\u201d couldn\u2019t be opened: Permission denied.");
    }
}

TEST_F(FilePanels, AnExporterWritesTheDocumentAtTheChosenPath) {
    auto document = std::make_shared<TextDocument>();
    document->text = "<plist>studio</plist>";
    Driver driver(View(Presets{model, document, results}));
    driver.click(Query::text("Export…"));
    EXPECT_TRUE(driver.exists(Query::text("Preset.plist")));  // the default name stands in the field
    const fs::path chosen = folder / "Exported.plist";
    driver.answerFilePanel(chosen.string());
    ASSERT_EQ(results->size(), 1u);
    EXPECT_EQ(results->front().path, chosen.string());
    std::ifstream in(chosen);
    // Reads the whole file, so the bytes must equal the text exactly, with nothing added.
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "<plist>studio</plist>");
    EXPECT_FALSE(model->_exporting.peek());
}

TEST_F(FilePanels, AFailedExportLeavesTheFileAloneAndReportsWhy) {
    const fs::path chosen = folder / "Kept.plist";
    // The existing "old" contents show whether a failed encoding wrote anything over the file.
    std::ofstream(chosen) << "old";
    auto document = std::make_shared<TextDocument>();
    document->fails = true;
    Driver driver(View(Presets{model, document, results}));
    driver.click(Query::text("Export…"));
    driver.answerFilePanel(chosen.string());
    ASSERT_EQ(results->size(), 1u);
    EXPECT_EQ(results->front().error, "The preset could not be encoded.");
    std::ifstream in(chosen);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "old");

    driver.click(Query::text("Export…"));
    // A path whose folder does not exist fails, and the exporter does not create that folder.
    driver.answerFilePanel((folder / "missing-folder" / "x.plist").string());
    ASSERT_EQ(results->size(), 2u);
    EXPECT_FALSE(results->back().isSuccess());
    EXPECT_FALSE(fs::exists(folder / "missing-folder"));
}

TEST_F(FilePanels, APanelAnsweredThroughItsOwnFieldAndButton) {
    auto document = std::make_shared<TextDocument>();
    document->text = "typed";
    Driver driver(View(Presets{model, document, results}));
    driver.click(Query::text("Export…"));
    const fs::path chosen = folder / "Typed.plist";
    driver.focus(Query::identifier("filePanelPath"));
    // Twelve backspaces clear the default name "Preset.plist" (6 + 1 + 5 = 12 characters) before
    // the full path is typed.
    for (int i = 0; i < 12; ++i) driver.press(Key::backspace);
    driver.type(Query::identifier("filePanelPath"), chosen.string());
    // Return in the panel's own field submits it, the path a person takes, rather than the
    // scripted answerFilePanel.
    driver.press(Key::returnKey);
    ASSERT_EQ(results->size(), 1u);
    EXPECT_EQ(results->front().path, chosen.string());
    EXPECT_TRUE(fs::exists(chosen));
}

TEST_F(FilePanels, AnExportPanelSavesInTheFolderThePersonChoosesNeverTheWorkingFolder) {
    const ScopedHome home(folder);
    fs::create_directories(folder / "Presets");
    auto document = std::make_shared<TextDocument>();
    document->text = "<plist/>";
    Driver driver(View(Presets{model, document, results, "com.tavrel.property-list", "Studio"}));
    driver.click(Query::text("Export…"));
    // The panel opens in the home folder with the type's extension on the proposed name.
    EXPECT_TRUE(driver.exists(Query::text(folder.string())));
    EXPECT_TRUE(driver.exists(Query::text("Studio.plist")));
    // The "Presets/" row stands for the subfolder. Clicking it enters the folder, and the shown
    // path changes to that folder.
    driver.click(Query::text("Presets/"));
    EXPECT_TRUE(driver.exists(Query::text((folder / "Presets").string())));
    driver.press(Key::returnKey);
    ASSERT_EQ(results->size(), 1u);
    EXPECT_EQ(results->front().path, (folder / "Presets" / "Studio.plist").string());
    EXPECT_TRUE(fs::exists(folder / "Presets" / "Studio.plist"));
    // The file must not appear relative to the process's working folder as well.
    EXPECT_FALSE(fs::exists(fs::current_path() / "Studio.plist"));
}

}  // namespace
}  // namespace zentra
