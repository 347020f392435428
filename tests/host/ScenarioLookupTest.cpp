/*
 * Checks how findScenario resolves a name or a path against an ordered list of scenario folders,
 * what it reports when nothing is found or a file is refused, and that scenarioFolders finds the
 * source-tree scenarios. The fixture makes two empty folders, first and second, inside a temporary
 * folder. Each test writes JSON files into them and passes folders(), so the first folder is
 * searched before the second. Errors come back as text from error(), and the tests match parts of
 * that text with find rather than the whole message.
 */
#include "host/ScenarioLookup.h"

#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace host {
namespace {

namespace fs = std::filesystem;

// One display with id 7 named Bench Monitor, and a menuBar pointing at that id; tests that only
// need some valid scenario reuse it.
constexpr const char* kOneDisplay = R"({"displays": [{"id": 7, "name": "Bench Monitor"}], "menuBar": 7})";

// Two scenario folders of its own under the temporary directory, removed afterwards.
class ScenarioLookupTest : public ::testing::Test {
protected:
    // The folders must exist before write runs, since an ofstream does not create missing
    // directories and would then write nothing.
    void SetUp() override {
        fs::create_directories(_root / "first");
        fs::create_directories(_root / "second");
    }

    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // any lookup reads the file.
    void write(const fs::path& path, const std::string& text) { std::ofstream(path) << text; }
    std::vector<fs::path> folders() const { return {_root / "first", _root / "second"}; }

    // _folder is declared before _root so it is constructed first; _root binds to its path and
    // would refer to an unbuilt object if the two were swapped.
    TemporaryFolder _folder{"host-scenarios"};
    const fs::path& _root = _folder.path();
};

// Yields an empty string when there are no displays or the first has no name, so comparisons never
// touch an empty list.
std::string firstDisplayName(const sim::Scenario& scenario) {
    return scenario.displays.empty() ? "" : scenario.displays.front().name.value_or("");
}

TEST_F(ScenarioLookupTest, NamesAreLookedUpInTheFoldersInOrderWithOrWithoutTheirExtension) {
    write(_root / "second" / "desk.json", kOneDisplay);
    write(_root / "first" / "desk.json", R"({"displays": [{"id": 2, "name": "First Folder"}], "menuBar": 2})");
    write(_root / "second" / "plain", kOneDisplay);

    // desk.json exists in both folders with different names inside, so First Folder shows the
    // first folder wins; plain has no extension and is found by its exact file name; a full path
    // to the second folder's file is used as given.
    auto byName = findScenario("desk", folders());
    ASSERT_TRUE(byName.hasValue()) << byName.error();
    EXPECT_EQ(firstDisplayName(*byName), "First Folder");
    auto byFileName = findScenario("plain", folders());
    ASSERT_TRUE(byFileName.hasValue()) << byFileName.error();
    EXPECT_EQ(firstDisplayName(*byFileName), "Bench Monitor");
    auto byPath = findScenario((_root / "second" / "desk.json").string(), folders());
    ASSERT_TRUE(byPath.hasValue()) << byPath.error();
    EXPECT_EQ(firstDisplayName(*byPath), "Bench Monitor");
}

TEST_F(ScenarioLookupTest, AnUnknownNameSaysWhereItLookedAndWhatThereIs) {
    write(_root / "first" / "desk.json", kOneDisplay);
    write(_root / "second" / "wall.json", kOneDisplay);
    struct Case {
        const char* name;
        std::string nameOrPath;
        std::string expected;
    };
    const Case cases[] = {
        {"a misspelt name", "dsek", "no scenario \"dsek\": no such file here, nor in the scenario folders"},
        {"a path that is not there", "elsewhere/desk.json", "no scenario \"elsewhere/desk.json\": no such file"},
        {"an empty name", "", "an empty scenario name"},
    };
    // Each unknown non-empty name also lists what the folders hold, names without .json, as desk
    // wall; the empty name gets its own message and no listing, so the listing check is skipped
    // for it.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto found = findScenario(c.nameOrPath, folders());
        ASSERT_FALSE(found.hasValue());
        EXPECT_NE(found.error().find(c.expected), std::string::npos) << found.error();
        if (!c.nameOrPath.empty()) {
            EXPECT_NE(found.error().find("holds: desk wall"), std::string::npos) << found.error();
        }
    }
}

TEST_F(ScenarioLookupTest, ARefusedScenarioNamesTheFileAndThePlace) {
    write(_root / "first" / "broken.json", R"({"displays": [{"id": "seven"}]})");
    auto found = findScenario("broken", folders());
    ASSERT_FALSE(found.hasValue());
    // The refusal names the file and a JSON path to the bad field, here the first display's id
    // given as the string seven.
    EXPECT_NE(found.error().find("the scenario is refused: broken.json: $.displays[0].id"), std::string::npos)
        << found.error();
}

// A path to something that is not a file reaches the loader, which names what it is.
TEST_F(ScenarioLookupTest, APathToAFolderOrAFifoIsRefusedForWhatItIs) {
    fs::create_directories(_root / "first" / "folder.json");
    // mkfifo must succeed or the case tests nothing; no process writes to the FIFO, so opening it
    // for reading would block, and the test expects a refusal instead.
    ASSERT_EQ(::mkfifo((_root / "first" / "fifo.json").c_str(), 0600), 0);
    struct Case {
        const char* name;
        fs::path path;
        std::string expected;
    };
    const Case cases[] = {
        {"a folder", _root / "first" / "folder.json", "folder.json: $: is a folder, not a file"},
        {"a FIFO", _root / "first" / "fifo.json", "fifo.json: $: is a FIFO, not a file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto found = findScenario(c.path.string(), folders());
        ASSERT_FALSE(found.hasValue());
        EXPECT_NE(found.error().find(c.expected), std::string::npos) << found.error();
    }
}

TEST(ScenarioFolders, TheSourceTreeScenariosAreFoundFromAnyProgramPlace) {
    // The program path does not exist, so the folders returned cannot depend on anything beside
    // the program; each named scenario must then be found in them.
    auto folders = scenarioFolders("/nowhere/bin/displays-pane");
    ASSERT_FALSE(folders.empty());
    for (const char* name : {"one-display", "eight-displays", "mirrored-pair", "safe-boot", "remote-devices"}) {
        SCOPED_TRACE(name);
        auto found = findScenario(name, folders);
        EXPECT_TRUE(found.hasValue()) << found.error();
    }
}

}  // namespace
}  // namespace host
