/*
 * Each test here drives the settled pane with script text through the fixture's run(), which
 * parses it and returns its error text, or "" on success. The test then checks the pane's state,
 * the shared display manager's map, the simulated machine's journal and counts of logged messages.
 * Subclasses override scenario() to pick a different simulated machine before SetUp installs it.
 * Where a test counts journal entries, it clears the journal first, so only its own steps are
 * counted.
 */
#include "host/PaneSession.h"
#include "host/Script.h"
#include "host/ScriptRunner.h"

#include "core/Display.h"
#include "core/DisplaysManager.h"
#include "shell/PanorelExtension.h"

#include "platform/Morvane.h"
#include "platform/UnifiedLog.h"
#include "platform/preferences/PreferencesControl.h"
#include "platform/sim/DisplayWorld.h"
#include "platform/sim/Machine.h"
#include "tests/host/PaneScriptFixture.h"
#include "tests/support/MachineTest.h"
#include "tests/support/TemporaryFolder.h"

#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

namespace host {
namespace {

using namespace std::chrono_literals;
using displays::DeepLinkAnchorKey;

// The pane started by the host on a fresh machine, settled; scripts run against it in
// process, with the log captured.
class PaneScriptTest : public PaneScriptFixture {
protected:
    // Dereferences the session's pane without a check; SetUp has already settled the session and
    // asserted on it.
    displays::PanorelExtension& pane() { return *_session->pane(); }
    // Keyed by display number: the tests read entry 1 as the built-in display and entry 2 as the
    // 4K monitor, and probe 4 for a plugged one.
    const displays::DisplayMap& displaysMap() { return displays::DisplaysManager::shared()->allDisplaysMap(); }

    // The discovery modes sent to the add-display menu's session, oldest first ("1", "2").
    static std::vector<std::string> modesSent() { return journalArguments("setDiscoveryMode"); }
};

TEST_F(PaneScriptTest, StartingThePaneHandsOverTheHostSelectsItAndMakesTheApplicationActive) {
    EXPECT_TRUE(pane().isSelected());
    EXPECT_TRUE(pane().isActive());
    EXPECT_NE(pane().settingsHost(), nullptr);
    // Exactly one selection message: starting the pane selects it once, not again while settling.
    EXPECT_EQ(countMessages("Displays is being selected"), 1u);
    EXPECT_EQ(_session->graph().window(), _session->window());
    EXPECT_FALSE(displaysMap().empty());
    // Selected, active and visible in its window: the add-display menu discovers in detail.
    EXPECT_EQ(countMessages("Setting discoveryMode to .detailed"), 1u);
}

TEST_F(PaneScriptTest, GesturesChooseRightClickHoverAndModifierClicksReachTheViews) {
    // The grid-or-list choice is a preference: kept in a folder of this test's own.
    std::string folder = (std::filesystem::temp_directory_path() / "gestures-XXXXXX").string();
    // mkdtemp rewrites the XXXXXX in the string's own buffer, so afterwards `folder` names the
    // directory it created.
    ASSERT_NE(::mkdtemp(folder.data()), nullptr);
    // Set before the script runs, so the Show List choice is stored here; it is undone by the
    // reset below.
    kernova::setPreferencesRoot(folder);
    // The script fails only at its twelfth and last step, so every earlier step passed. The error
    // carries the file name and line.
    EXPECT_EQ(run("choose \"60 Hertz\" in \"Refresh rate\"\n"
                  "wait 1s\n"
                  "right-click \"Larger Text\"\n"
                  "choose \"Show List\"\n"
                  "expect \"Show all resolutions\"\n"
                  "expect no \"Larger Text\"\n"
                  "click \"Show all resolutions\" with option\n"
                  "expect \"Larger Text\"\n"
                  "hover \"Larger Text\"\n"
                  "unhover\n"
                  "press escape\n"
                  "choose \"Nothing Like This\"\n"),
              "test.txt:12: no view shows \u201CNothing Like This\u201D (a `tree` step lists what is shown)");
    // The 60 Hertz choice made at the script's first line is still in force after the later steps.
    const auto builtIn = displaysMap().at(1)->representedDisplay();
    EXPECT_EQ(builtIn->currentMode()->refreshString(), "60 Hertz");
    kernova::resetPreferences();
    // The error_code overload keeps a failed removal from throwing and failing the test.
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}

TEST_F(PaneScriptTest, AHotPluggedDisplayAppearsOnceTheDebounceHasPassedAndGoesWhenUnplugged) {
    // The debounce is 500ms of virtual time: after wait 499ms the display is still unknown, and
    // the 1ms wait that follows makes 500, when it appears.
    EXPECT_EQ(run("expect \"Built-in Display\"\n"
                  "plug 4 \"Side Monitor\" 2560x1440\n"
                  "expect no display 4\n"
                  "wait 499ms\n"
                  "expect no display 4\n"
                  "expect no \"Side Monitor\"\n"
                  "wait 1ms\n"
                  "expect display 4\n"
                  "expect \"Side Monitor\"\n"),
              "");
    ASSERT_TRUE(displaysMap().contains(4));
    EXPECT_EQ(displaysMap().at(4)->localizedName(), "Side Monitor");

    // Unplugging is not immediate either: display 4 is still known until the settle step.
    EXPECT_EQ(run("unplug 4\n"
                  "expect display 4\n"
                  "settle\n"
                  "expect no display 4\n"
                  "expect no \"Side Monitor\"\n"),
              "");
    EXPECT_FALSE(displaysMap().contains(4));
}

TEST_F(PaneScriptTest, APictureButtonIsClickedThroughItsLabelBeforeShownText) {
    // The 4K monitor's rightmost chiclet is a picture labelled "3840 x 2160"; the same size is
    // also shown as text beside the grid, which takes no clicks.
    EXPECT_EQ(run("click \"Lumen 27 4K\"\n"
                  "click \"3840 x 2160\"\n"
                  "wait 1s\n"),
              "");
    // The click on the picture labelled "3840 x 2160" switched display 2, rather than matching the
    // shown text, which takes no clicks.
    const auto monitor = displaysMap().at(2)->representedDisplay();
    EXPECT_EQ(monitor->currentMode()->resolutionString(), "3840 x 2160");
}

TEST_F(PaneScriptTest, DeepLinksByKeyAndByOpenParameterReachThePane) {
    // A reveal step names a deep-link key without quotes; it sets the pane's scroll target
    // directly.
    EXPECT_EQ(run("reveal resolutionSection"), "");
    EXPECT_EQ(pane().scrollTarget(), DeepLinkAnchorKey::resolutionSection);

    EXPECT_EQ(run("open-parameter \"profileSection\""), "");
    EXPECT_EQ(pane().scrollTarget(), DeepLinkAnchorKey::profileSection);
    // A trailing zero byte is part of the key, which then names no section.
    EXPECT_EQ(run("open-parameter \"characteristicSection\\0\"\n"
                  "open-parameter hex 6368\n"
                  "reveal \" resolutionSection\""),
              "");
    // None of the three requests above names a section, so the target set at profileSection stays.
    EXPECT_EQ(pane().scrollTarget(), DeepLinkAnchorKey::profileSection);
    // Only the one valid request was logged; the three that named no section left no such message.
    EXPECT_EQ(countMessages("Received request to reveal “profileSection”"), 1u);

    // A sheet opens half a second after its request, by the virtual clock.
    EXPECT_EQ(run("reveal advancedSection\nwait 499ms"), "");
    // 499ms after the request the sheet is still closed; the next 1ms brings it to 500ms.
    EXPECT_FALSE(pane().showAdvancedSettingsSheet());
    EXPECT_EQ(run("wait 1ms"), "");
    EXPECT_TRUE(pane().showAdvancedSettingsSheet());
}

TEST_F(PaneScriptTest, SelectionActivationAndOcclusionReachThePaneAndItsWindow) {
    // The root view handed the host's window to the pane, so occlusion reaches discovery.
    EXPECT_EQ(pane().zqWindow(), _session->window());
    // Cleared so that modesSent() sees only what this script's steps send.
    sim::Machine::shared()->journal().clear();
    EXPECT_EQ(run("occlude\nunocclude\nunselect\nselect\ndeactivate\nactivate"), "");
    // Each of the six steps is undone by the next, so the modes alternate: every hiding step sends
    // "1" and every return sends "2".
    EXPECT_EQ(modesSent(), (std::vector<std::string>{"1", "2", "1", "2", "1", "2"}));

    EXPECT_EQ(run("unselect\ndeactivate\nocclude"), "");
    EXPECT_FALSE(pane().isSelected());
    EXPECT_FALSE(pane().isActive());
    // Occluded, the window reports no occlusion flags at all.
    EXPECT_EQ(_session->window()->occlusionState(), 0u);
    // Two unselect messages: one from the script at the top of this test and one from the script
    // just above.
    EXPECT_EQ(countMessages("Displays is being unselected"), 2u);

    EXPECT_EQ(run("unocclude\nactivate\nselect"), "");
    EXPECT_TRUE(pane().isSelected());
    EXPECT_TRUE(pane().isActive());
    EXPECT_EQ(_session->window()->occlusionState(), ZqWindowOcclusionStateVisible);
    // Three selections: the pane's start, the first script and this one.
    EXPECT_EQ(countMessages("Displays is being selected"), 3u);
}

// Every case appends a `tree` step after the failing step. Because a failure stops the script,
// that step never runs, and the output stays empty.
TEST_F(PaneScriptTest, AFailingStepStopsTheScriptAndIsNamedByItsLine) {
    struct Case {
        const char* script;
        const char* error;
    };
    const Case cases[] = {
        {"plug 1\ntree", "test.txt:1: display 1 is already connected"},
        {"settle\nunplug 9\ntree", "test.txt:2: no display 9 is connected"},
        {"click \"Nothing shows this\"\ntree",
         "test.txt:1: no view shows “Nothing shows this” (a `tree` step lists what is shown)"},
        {"drag #nothing-has-this by 10 0\ntree", "test.txt:1: no view shows #nothing-has-this"},
        {"expect #nothing-has-this\ntree", "test.txt:1: expected a view showing #nothing-has-this, but none does"},
        {"# start\nexpect no display 1\ntree",
         "test.txt:2: expected the display manager not to know display 1, but it does"},
        {"expect display 9\ntree", "test.txt:1: expected the display manager to know display 9, but it does not"},
        {"expect \"Use as\" is \"Extended display\"\ntree",
         "test.txt:1: expected “Use as” to show “Extended display”, but it shows “Main display”"},
        {"expect \"Built-in Display\" is \"on\"\ntree", "test.txt:1: no control is named “Built-in Display”"},
        {"expect windows 4\ntree",
         "test.txt:1: expected the window system to show 4 windows of its own, but it shows 0"},
        {"expect focused \"Built-in Display\"\ntree",
         "test.txt:1: expected “Built-in Display” to hold the keyboard focus, but it does not"},
        {"mode 9 1920x1080\ntree", "test.txt:1: no display 9 is connected"},
        {"mode 2 1x1\ntree", "test.txt:1: display 2 has no mode of 1x1 points"},
        {"mode 2 1920x1080 75\ntree", "test.txt:1: display 2 has no mode of 1920x1080 points at 75 Hertz"},
        {"brightness 9 0.5\ntree", "test.txt:1: no display 9 is connected"},
        {"ambient 9 0.5\ntree", "test.txt:1: no display 9 is connected"},
        {"snapshot /no/such/folder/pane.png\ntree", "test.txt:1: "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        // Emptied between cases, so the check on the output applies to each case alone.
        _out.str("");
        std::string error = run(c.script);
        // rfind(prefix, 0) == 0 is a starts-with test, so only the beginning of the error must
        // match.
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
        EXPECT_EQ(_out.str(), "");
    }
}

TEST_F(PaneScriptTest, TreeAndSnapshotStepsReportWhatIsShown) {
    const TemporaryFolder folder("host-script");
    const auto picture = folder / "pane.png";
    EXPECT_EQ(run("tree\nsnapshot " + picture.string()), "");
    const std::string out = _out.str();
    // The tree listing begins with the root view's frame, here 720 by 900.
    EXPECT_EQ(out.rfind("root (0,0 720x900)", 0), 0u) << out;
    EXPECT_NE(out.find("displays-pane: wrote " + picture.string() + " (720 × "), std::string::npos) << out;

    std::ifstream file(picture, std::ios::binary);
    char signature[8] = {};
    file.read(signature, sizeof signature);
    // Bytes 1 to 3 of a PNG file's signature read "PNG"; byte 0 is skipped.
    EXPECT_EQ(std::string(signature + 1, 3), "PNG");
}

TEST_F(PaneScriptTest, AClickOnAViewUnderASheetFailsAndSaysSo) {
    EXPECT_EQ(run("click \"Arrange…\""), "");
    // The arrangement sheet is now shown, and it takes the clicks for everything beneath it.
    EXPECT_TRUE(pane().showArrangementSheet());
    const std::string error = run("click \"Advanced…\"");
    EXPECT_EQ(error,
              "test.txt:1: cannot reach “Advanced…”: it is under a sheet, which takes the clicks while it is shown");
    // The refused click left the advanced sheet closed.
    EXPECT_FALSE(pane().showAdvancedSettingsSheet());
}

TEST_F(PaneScriptTest, TheHelpLinkOpensItsURLInTheWorkspaceAndThePaneLogsIt) {
    auto& driver = _session->driver();
    auto help = driver.find(zentra::Query::label("Help"));
    ASSERT_TRUE(help.has_value());
    // Scrolled into view before the journal is cleared, so any journal entries from scrolling are
    // not counted.
    driver.scrollIntoView(*help);
    sim::Machine::shared()->journal().clear();
    driver.click(zentra::Query::label("Help"));
    const auto opened = sim::Machine::shared()->journal().entriesFor("openURL");
    ASSERT_EQ(opened.size(), 1u);
    // One openURL entry only, whose argument starts with help:anchor=. The log line must quote
    // that same argument.
    EXPECT_EQ(opened[0].arguments.rfind("help:anchor=", 0), 0u) << opened[0].arguments;
    EXPECT_EQ(countMessages("Opened \u201c" + opened[0].arguments + "\u201d"), 1u);
}

// Eight displays in a row: the strip shows the first few, the rest lie beyond its edge.
class EightDisplaysScriptTest : public PaneScriptTest {
protected:
    // Eight displays are more than the strip shows at once.
    sim::Scenario scenario() const override { return sim::rowOfDisplays(8); }
};

TEST_F(EightDisplaysScriptTest, AClickScrollsItsTargetIntoViewFirst) {
    auto& driver = _session->driver();
    auto last = driver.find(zentra::Query::text("Display 8"));
    ASSERT_TRUE(last.has_value());
    const zentra::Node* node = driver.node(*last);
    ASSERT_NE(node, nullptr);
    ASSERT_TRUE(node->clip.has_value());
    // The item's frame shares no area with its clip, so the click below has to scroll before it
    // can reach it.
    ASSERT_TRUE(node->frame.intersection(*node->clip).isEmpty()) << "the last item starts out of view";

    EXPECT_EQ(run("click \"Display 8\""), "");
    // The click selected the display it named.
    const auto selected = displays::DisplaysManager::shared()->selectedDisplay();
    ASSERT_NE(selected, nullptr);
    EXPECT_EQ(selected->localizedName(), "Display 8");
}

// Two displays that share no edge: a machine no script may leave behind. A scenario that
// stores them so starts in one piece (the window server's rules apply at load), so the
// second is put apart behind the window server's back once the machine runs.
class ApartDisplaysScriptTest : public PaneScriptTest {
protected:
    sim::Scenario scenario() const override { return sim::rowOfDisplays(2); }
    void moveApart() {
        auto machine = sim::Machine::shared();
        // The world's bounds are written while the machine's lock is held, and the guard keeps it
        // until the function returns.
        auto guard = machine->lock();
        // Index 1 is the second display of the row, which the tests call display 2.
        machine->world().displays()[1].bounds = JvRectMake(5000, 0, 1920, 1080);
    }
};

TEST_F(ApartDisplaysScriptTest, AScriptThatEndsWithADisplayJoinedToNoneFailsAtItsLastLine) {
    moveApart();
    // Both steps succeed. The arrangement is checked only when the script ends, and the failure is
    // reported against its last line.
    EXPECT_EQ(run("click \"Display 2\"\nexpect selected \"Display 2\""),
              "test.txt:2: the script ends with a broken arrangement: display 2 shares no edge with the other "
              "displays in the window server");
}

}  // namespace
}  // namespace host
