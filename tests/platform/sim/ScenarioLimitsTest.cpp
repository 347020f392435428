/*
 * Checks that the scenario parser and file loader refuse over-limit or malformed input by
 * returning an error value rather than throwing. The error text names the file, the JSON path and,
 * where there is one, the line and column. Small builders produce the oversized texts, and the
 * file-kind tests make a folder, a FIFO and a sparse oversized file inside a temporary folder.
 */
#include "platform/sim/ScenarioDocument.h"
#include "platform/sim/ScenarioLoader.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <sys/stat.h>

namespace {

// Wraps a literal 1 in depth copies of open and close: nested("[", "]", 2) gives "[[1]]", while an
// open of "{\"a\":" with a close of "}" nests objects one key deep per level.
std::string nested(std::string_view open, std::string_view close, std::size_t depth) {
    std::string text;
    for (std::size_t i = 0; i < depth; ++i) text += open;
    text += "1";
    for (std::size_t i = 0; i < depth; ++i) text += close;
    return text;
}

// Builds a displays array with IDs 1 to count: displays(2) gives {"displays":[{"id":1},{"id":2}]},
// and a count of 0 gives an empty array.
std::string displays(std::size_t count) {
    std::string text = "{\"displays\":[";
    for (std::size_t i = 1; i <= count; ++i) text += (i > 1 ? ",{\"id\":" : "{\"id\":") + std::to_string(i) + "}";
    return text + "]}";
}

std::string repeated(std::string_view part, std::size_t count) {
    std::string text;
    for (std::size_t i = 0; i < count; ++i) text += part;
    return text;
}

struct TextCase {
    const char* name;
    std::string text;
    std::string error;  // the whole ScenarioError text
};

// Hostile scenario texts: each is refused as a value naming the place, never thrown.
TEST(ScenarioLimits, HostileTextIsRefusedNamingThePlace) {
    // The outer object counts as one level and the presets array as the next, so the path with
    // kMaxScenarioDepth - 1 indices after $.presets names the first array past the limit.
    const std::string deepPath = "$.presets" + repeated("[0]", sim::kMaxScenarioDepth - 1);
    const TextCase cases[] = {
        {"a number beyond a double", R"({"displays":[{"id":1,"origin":{"x":1e400,"y":0}}]})",
         "x.json: $.displays[0].origin.x: number out of range (1e400) at line 1, column 36"},
        {"a negative number beyond a double", R"({"displays":[{"id":1,"origin":{"x":0,"y":-1e400}}]})",
         "x.json: $.displays[0].origin.y: number out of range (-1e400) at line 1, column 42"},
        {"a number beyond a double in an array", "{\"faults\":[{},\n 1e999]}",
         "x.json: $.faults[1]: number out of range (1e999) at line 2, column 2"},
        {"arrays nested past the limit in a framework section", "{\"presets\":" + nested("[", "]", 100000) + "}",
         "x.json: " + deepPath + ": nested deeper than 64 levels"},
        {"objects nested past the limit", "{\"presets\":" + nested("{\"a\":", "}", 100000) + "}",
         "x.json: $.presets" + repeated(".a", sim::kMaxScenarioDepth - 1) + ": nested deeper than 64 levels"},
        {"more displays than the limit", displays(sim::kMaxScenarioDisplays + 1),
         "x.json: $.displays: more than 64 displays"},
        {"broken text still names its line and column", "{\n  \"displays\": [,]}",
         "x.json: $: not valid JSON at line 2, column 16"},
    };
    // The whole message is compared, so any change to the wording, the path or the position breaks
    // a case.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto parsed = sim::parseScenario(c.text, "x.json");
        ASSERT_FALSE(parsed.hasValue());
        EXPECT_EQ(parsed.error().text(), c.error);
    }
}

// Exactly kMaxScenarioDisplays displays, and kMaxScenarioDepth - 1 nested arrays, which together
// with the enclosing object reach the depth limit without passing it.
TEST(ScenarioLimits, TheLimitsThemselvesAreAccepted) {
    EXPECT_TRUE(sim::parseScenario(displays(sim::kMaxScenarioDisplays), "x.json").hasValue());
    EXPECT_TRUE(
        sim::parseScenarioDocument("{\"presets\":" + nested("[", "]", sim::kMaxScenarioDepth - 1) + "}", "x.json")
            .hasValue());
}

// Files that are not scenario files are named as what they are, before anything is read.
class ScenarioFileKinds : public ::testing::Test {
protected:
    // _folder is declared after _temporary, so it is initialised from a folder that already
    // exists. Swapping the two members would read the path before the folder is made.
    const TemporaryFolder _temporary{"scenario-files"};
    const std::filesystem::path _folder = _temporary.path();
};

TEST_F(ScenarioFileKinds, EachIsRefusedForWhatItIs) {
    std::filesystem::create_directory(_folder / "folder.json");
    // Opening a FIFO for reading blocks until a writer appears, which is why it has to be refused
    // by its kind.
    ASSERT_EQ(::mkfifo((_folder / "fifo.json").c_str(), 0600), 0);
    // Sparse: a file one byte over the limit costs no disk.
    std::ofstream(_folder / "huge.json").close();
    // Extends the empty file to kMaxScenarioBytes + 1 bytes, so the size check is met one byte
    // past the limit.
    std::filesystem::resize_file(_folder / "huge.json", sim::kMaxScenarioBytes + 1);
    struct Case {
        const char* file;
        std::string error;
    };
    // missing.json is never created, which gives the cannot-be-read case.
    const Case cases[] = {
        {"folder.json", "folder.json: $: is a folder, not a file"},
        {"fifo.json", "fifo.json: $: is a FIFO, not a file"},
        {"huge.json", "huge.json: $: is 8388609 bytes, over the limit of 8388608"},
        {"missing.json", "missing.json: $: cannot be read"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        auto loaded = sim::loadScenarioFile(_folder / c.file);
        ASSERT_FALSE(loaded.hasValue());
        EXPECT_EQ(loaded.error().text(), c.error);
    }
}

}  // namespace
