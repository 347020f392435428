/*
 * Table-driven checks of parseHostOptions. Each case feeds an argument list and expects either no
 * options and an error containing a given fragment, or options whose fields match the row. One
 * table covers the picture flags (gallery, snapshot, size, scale), a second covers the pane flags
 * (scenario, script, tree, preferences) and whether the host exits when done. A last test checks
 * that help is honoured after another flag and that the usage text names the listed flags.
 */
#include "host/HostOptions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace host {
namespace {

// Rows that give only a name, arguments and an error leave the value fields at their defaults,
// which the loop never reads for them.
struct OptionsCase {
    const char* name;
    std::vector<std::string> arguments;
    // Expected outcome: an error containing `error`, or these values.
    std::string error;
    bool gallery = false;
    std::optional<std::string> snapshot;
    std::optional<zentra::Size> size;
    std::optional<double> scale;
};

// From the rows: 16384x16384 is accepted and 16385x10 refused, so 16384 is the largest side;
// "Pane.PNG" passes, so the extension check ignores case, while "out/.png" fails because nothing
// comes before the extension.
const OptionsCase kOptionsCases[] = {
    {"no arguments keep the defaults", {}, ""},
    {"gallery snapshot at scale 2",
     {"--gallery", "--snapshot", "g.png", "--scale", "2"},
     "",
     true,
     "g.png",
     std::nullopt,
     2.0},
    {"a size in points", {"--size", "1024x640.5"}, "", false, std::nullopt, zentra::Size{1024, 640.5}},
    {"the largest size", {"--size", "16384x16384"}, "", false, std::nullopt, zentra::Size{16384, 16384}},
    {"a size past the largest", {"--size", "16385x10"}, "--size needs"},
    {"a size without a height", {"--size", "800"}, "--size needs"},
    {"a zero size", {"--size", "0x600"}, "--size needs"},
    {"a negative size", {"--size", "-800x600"}, "--size needs"},
    {"a size with trailing text", {"--size", "800x600px"}, "--size needs"},
    {"a size with nothing after it", {"--size"}, "--size needs"},
    {"scale 3 is not offered", {"--scale", "3"}, "--scale needs 1 or 2"},
    {"scale needs a value", {"--scale"}, "--scale needs 1 or 2"},
    {"a snapshot needs a file", {"--snapshot"}, "--snapshot needs a file name"},
    {"a snapshot is a PNG",
     {"--snapshot", "pane.jpg"},
     "its name must end in .png: \"pane.jpg\"",
     false,
     std::nullopt,
     std::nullopt,
     std::nullopt},
    {"a snapshot name is more than the extension",
     {"--snapshot", "out/.png"},
     "must end in .png",
     false,
     std::nullopt,
     std::nullopt,
     std::nullopt},
    {"a snapshot without an extension",
     {"--snapshot", "pane"},
     "must end in .png",
     false,
     std::nullopt,
     std::nullopt,
     std::nullopt},
    {"the extension in capitals", {"--snapshot", "Pane.PNG"}, "", false, "Pane.PNG", std::nullopt, std::nullopt},
    {"an unknown flag is named", {"--galery"}, "unknown argument \"--galery\""},
};

TEST(HostOptions, ParsesTheCommandLineOrSaysWhatIsWrong) {
    for (const auto& c : kOptionsCases) {
        SCOPED_TRACE(c.name);
        ParsedOptions parsed = parseHostOptions(c.arguments);
        // The error is matched as a substring, so rows give only a telling fragment; continue
        // skips the value checks, which would dereference an empty optional.
        if (!c.error.empty()) {
            EXPECT_FALSE(parsed.options.has_value());
            EXPECT_NE(parsed.error.find(c.error), std::string::npos) << parsed.error;
            continue;
        }
        // A failure here returns from the whole test, so cases after it in the table are not run.
        ASSERT_TRUE(parsed.options.has_value()) << parsed.error;
        EXPECT_EQ(parsed.options->showsGallery, c.gallery);
        EXPECT_EQ(parsed.options->snapshotPath, c.snapshot);
        EXPECT_EQ(parsed.options->size, c.size);
        EXPECT_EQ(parsed.options->scale, c.scale);
    }
}

// Unlike OptionsCase, exits is compared with exitsWhenDone(), a derived answer, not a stored
// field.
struct PaneOptionsCase {
    const char* name;
    std::vector<std::string> arguments;
    std::string error;  // expected error text, or empty for success
    std::optional<std::string> scenario;
    std::optional<std::string> script;
    bool tree = false;
    bool exits = false;
};

// From the rows: a scenario alone keeps the window open, while --script, --snapshot, or a scenario
// with --tree make the host exit when done; --gallery refuses --scenario, --script and
// --preferences whichever comes first.
const PaneOptionsCase kPaneOptionsCases[] = {
    {"no arguments open the window", {}, "", std::nullopt, std::nullopt, false, false},
    {"a scenario alone still opens the window",
     {"--scenario", "one-display"},
     "",
     "one-display",
     std::nullopt,
     false,
     false},
    {"a scenario by path", {"--scenario", "/tmp/my.json", "--tree"}, "", "/tmp/my.json", std::nullopt, true, true},
    {"a script exits when done", {"--script", "steps.txt"}, "", std::nullopt, "steps.txt", false, true},
    {"a snapshot exits when done", {"--snapshot", "pane.png"}, "", std::nullopt, std::nullopt, false, true},
    {"script, tree and snapshot together",
     {"--script", "s.txt", "--tree", "--snapshot", "p.png"},
     "",
     std::nullopt,
     "s.txt",
     true,
     true},
    {"a scenario needs a name", {"--scenario"}, "--scenario needs a name"},
    {"an empty scenario name", {"--scenario", ""}, "--scenario needs a name"},
    {"a script needs a file", {"--script"}, "--script needs a file name"},
    {"the gallery has no scenario", {"--gallery", "--scenario", "one-display"}, "--gallery shows the toolkit's"},
    {"the gallery runs no script", {"--script", "s.txt", "--gallery"}, "--gallery shows the toolkit's"},
    {"preferences need a folder", {"--preferences"}, "--preferences needs a folder"},
    {"the gallery keeps no preferences", {"--gallery", "--preferences", "p"}, "--gallery shows the toolkit's"},
};

TEST(HostOptions, PaneFlagsChooseTheScenarioAndWhetherTheHostExits) {
    for (const auto& c : kPaneOptionsCases) {
        SCOPED_TRACE(c.name);
        ParsedOptions parsed = parseHostOptions(c.arguments);
        if (!c.error.empty()) {
            EXPECT_FALSE(parsed.options.has_value());
            EXPECT_NE(parsed.error.find(c.error), std::string::npos) << parsed.error;
            continue;
        }
        ASSERT_TRUE(parsed.options.has_value()) << parsed.error;
        EXPECT_EQ(parsed.options->scenario, c.scenario);
        EXPECT_EQ(parsed.options->scriptPath, c.script);
        EXPECT_EQ(parsed.options->printsTree, c.tree);
        EXPECT_EQ(parsed.options->exitsWhenDone(), c.exits);
    }
}

TEST(HostOptions, HelpIsAskedForAnywhereOnTheLine) {
    // --help after --gallery still yields options with showsHelp set rather than an error.
    ParsedOptions parsed = parseHostOptions({"--gallery", "--help"});
    ASSERT_TRUE(parsed.options.has_value());
    EXPECT_TRUE(parsed.options->showsHelp);
    // Each flag is searched together with its placeholder, so the usage text must show the
    // argument name right after the flag.
    for (const char* flag :
         {"--snapshot FILE", "--scenario NAME", "--script FILE", "--tree", "--gallery", "--preferences DIR"}) {
        EXPECT_NE(hostUsage().find(flag), std::string::npos) << flag;
    }
}

}  // namespace
}  // namespace host
