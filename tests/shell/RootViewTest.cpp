/*
 * Drives the root view, item pieces and chooser through a view driver on top of the simulated
 * machine and the shared pane object and displays manager. The root view shows a waiting state
 * until the first display appears, and only then stores its window on the pane. The pane's
 * occlusion task is cancelled and cleared when the chooser goes away. Item pictures, titles and
 * subtitles, and the left-to-right order, are checked. Evaluation counters from the view graph
 * show that height writes, reconfigurations and unplugs evaluate the chooser again while keeping
 * the rows, previews and page unchanged. A sheet's alert survives a hot-plug, and the tablet and
 * rotation pictures follow their settings.
 */
#include "shell/DisplaysView.h"
#include "shell/Extension.h"
#include "shell/PanorelExtension.h"

#include "core/Display.h"
#include "core/DisplaysManager.h"
#include "roles/TandelSettings.h"
#include "shell/DisplayNavigationState.h"
#include "tests/support/Evaluations.h"
#include "tests/support/ManagerTest.h"
#include "tests/support/Scenarios.h"

#include "platform/Halcyra.h"
#include "platform/Zentra.h"
#include "platform/morvane/DisplayControl.h"
#include "platform/preferences/ZqUserDefaults.h"
#include "platform/sim/DisplayWorld.h"
#include "platform/sim/Machine.h"
#include "platform/zentra/core/Driver.h"
#include "platform/zentra/core/GraphState.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace displays {
namespace {

using namespace std::chrono_literals;
using zentra::Driver;
using zentra::Query;

// The waiting text shown while no display is known yet.
constexpr const char* kWaiting = "Gathering displays data…";

class RootViewTest : public ManagerTest {
protected:
    // Built from the shared pane object and the shared manager, the same instances the tests
    // inspect.
    zentra::View rootView() {
        return zentra::View(DisplaysView{PanorelExtension::shared(), DisplaysManager::shared()});
    }

    // Connects a display and lets the debounced rebuild run.
    void plugIn(sim::DisplaySpec spec) {
        // The first run delivers the hot-plug. Advancing the clock by 500 ms lets the delayed
        // rebuild fire, and the second run lets it finish.
        ASSERT_TRUE(sim::hotPlug(std::move(spec)));
        runUntilIdle();
        advance(500ms);
        runUntilIdle();
    }
    // Alpha, Beta and Gamma side by side, each 1920 x 1080.
    static sim::Scenario threeInARow() {
        return scenarioOf({plainDisplay(1, "Alpha", JvRectMake(0, 0, 1920, 1080)),
                           plainDisplay(2, "Beta", JvRectMake(1920, 0, 1920, 1080)),
                           plainDisplay(3, "Gamma", JvRectMake(3840, 0, 1920, 1080))});
    }
    // Counts log messages equal to `message` exactly; partial matches are not counted.
    std::size_t countMessages(const std::string& message) const {
        const auto all = messages();
        return static_cast<std::size_t>(std::count(all.begin(), all.end(), message));
    }
};

// With no displays, the view shows the waiting text and a progress indicator, and gives the pane
// no window. Once a display is plugged in, the chooser lists it and the driver's window is stored
// on the pane.
TEST_F(RootViewTest, WaitsForTheFirstDisplayAndOnlyThenHandsTheWindowOver) {
    startWith(scenarioOf({}));
    const auto window = ZqWindow::make();
    Driver driver(rootView(), {800, 600}, window);

    EXPECT_TRUE(driver.exists(Query::text(kWaiting)));
    EXPECT_TRUE(driver.exists(Query::kind(zentra::NodeKind::progress)));
    EXPECT_EQ(PanorelExtension::shared()->zqWindow(), nullptr);

    plugIn(plainDisplay(1, "Alpha", JvRectMake(0, 0, 1920, 1080)));
    driver.settle();

    EXPECT_FALSE(driver.exists(Query::text(kWaiting)));
    EXPECT_FALSE(driver.exists(Query::kind(zentra::NodeKind::progress)));
    EXPECT_TRUE(driver.exists(Query::text("Alpha"))) << driver.dump();
    EXPECT_EQ(PanorelExtension::shared()->zqWindow(), window);
}

// Shows an item picture while its flag is set.
class ShownFlag final : public notara::Observable {
public:
    // Starts true, so the hosted content is shown at first.
    notara::Observed<bool> _shown{*this, "shown", true};
};
// Shows the root view while its flag is set, as a host that closes the pane would.
struct RootHost {
    std::shared_ptr<ShownFlag> flag;
    zentra::View body() const {
        return zentra::VStack({zentra::when(
            flag->_shown.get(), zentra::View(DisplaysView{PanorelExtension::shared(), DisplaysManager::shared()}))});
    }
};

// Hiding the hosted root view cancels the pane's occlusion task and clears it, but leaves the
// stored window in place.
TEST_F(RootViewTest, WhenTheChooserGoesAwayTheOcclusionTaskIsCancelledAndClearedButTheWindowKept) {
    startWith(scenarioOf({plainDisplay(1, "Alpha", JvRectMake(0, 0, 1920, 1080))}));
    const auto window = ZqWindow::make();
    const auto flag = std::make_shared<ShownFlag>();
    Driver driver(zentra::View(RootHost{flag}), {800, 600}, window);
    const auto pane = PanorelExtension::shared();
    ASSERT_EQ(pane->zqWindow(), window);
    // The task sleeps for an hour, so it is still running when the chooser goes away and can only
    // end by being cancelled.
    const auto following = runtime::Task<>::onMain([]() -> runtime::Async<void> { co_await runtime::sleep(1h); });
    pane->setWindowOcclusionStateTask(following);

    flag->_shown.set(false);
    driver.settle();

    EXPECT_TRUE(following.isCancelled());
    EXPECT_FALSE(pane->windowOcclusionStateTask().has_value());
    EXPECT_EQ(pane->zqWindow(), window);

    // Without a task the chooser's going away changes nothing.
    flag->_shown.set(true);
    driver.settle();
    // With no task stored, a second hide has nothing to cancel, and the stored task stays empty.
    pane->setWindowOcclusionStateTask(std::nullopt);
    flag->_shown.set(false);
    driver.settle();
    EXPECT_FALSE(pane->windowOcclusionStateTask().has_value());
}

struct PictureHost {
    std::shared_ptr<ShownFlag> flag;
    DisplayRef display;
    zentra::View body() const {
        return zentra::VStack({zentra::when(flag->_shown.get(), displayItemPicture(display, {160, 90}))});
    }
};

// Showing the picture starts desktop image monitoring once, and its first frame takes the offered
// 160 x 90. Hiding the picture stops the monitoring once.
TEST_F(RootViewTest, AnItemPictureFillsTheOfferedSizeAndMonitorsTheDesktopWhileShown) {
    startWith(scenarioOf({plainDisplay(1, "Alpha", JvRectMake(0, 0, 1920, 1080))}));
    const auto flag = std::make_shared<ShownFlag>();
    Driver driver(zentra::View(PictureHost{flag, display(1)}));
    EXPECT_EQ(countMessages("Start desktop image monitoring for \u201cAlpha\u201d"), 1u);
    const auto frames = driver.findAll(Query::kind(zentra::NodeKind::frame));
    ASSERT_FALSE(frames.empty());
    EXPECT_EQ(driver.node(frames.front())->frame.size(), (zentra::Size{160, 90}));

    flag->_shown.set(false);
    driver.settle();
    EXPECT_EQ(countMessages("Stop desktop image monitoring for \u201cAlpha\u201d"), 1u);
}

// The item title over its subtitle, as the chooser shows them.
struct ItemLines {
    DisplayRef display;
    // When the display has no subtitle, an empty view takes the subtitle's place, so no "subtitle"
    // node exists.
    zentra::View body() const {
        auto subtitle = displayItemSubtitle(display);
        return zentra::VStack({displayItemTitle(display).accessibilityIdentifier("title"),
                               subtitle ? subtitle->accessibilityIdentifier("subtitle") : zentra::EmptyView()});
    }
};

// While no remote device is present, the built-in display's title is its own name and it has no
// subtitle. After a streamed display is plugged in, the title becomes another string and the
// built-in name moves to the subtitle.
TEST_F(RootViewTest, ItemsShowTheirDeviceOverTheirNameOnlyWhileRemoteDisplaysAreListed) {
    sim::Scenario scenario = scenarioOf({plainDisplay(1, "Alpha", JvRectMake(0, 0, 1920, 1080))});
    scenario.displays.front().isBuiltIn = true;
    startWith(scenario);
    ASSERT_FALSE(manager().hasRemoteDevices());
    {
        Driver driver(zentra::View(ItemLines{display(1)}));
        EXPECT_EQ(driver.textOf(Query::identifier("title")), "Built-in Display");
        EXPECT_FALSE(driver.exists(Query::identifier("subtitle")));
    }

    sim::DisplaySpec streamed = plainDisplay(30, "Living Room", JvRectMake(1920, 0, 1920, 1080));
    streamed.isBeamora = true;
    plugIn(streamed);
    ASSERT_TRUE(manager().hasRemoteDevices());
    {
        Driver driver(zentra::View(ItemLines{display(1)}));
        EXPECT_EQ(driver.textOf(Query::identifier("title")), "Studio Workstation");
        EXPECT_EQ(driver.textOf(Query::identifier("subtitle")), "Built-in Display");
    }
    {
        // A streamed display keeps one line: one text, the streaming symbol standing inside it
        // before the name.
        Driver driver(zentra::View(ItemLines{display(30)}));
        EXPECT_FALSE(driver.exists(Query::identifier("subtitle")));
        // The streamed item is a single text: the inline symbol mark at index 0 stands for the
        // symbol, and the accessibility label keeps the plain name with no separate image node.
        const std::string mark(zentra::kInlineSymbolMark);
        const auto& title = driver.require(Query::text(mark + " Living Room"));
        const auto* content = title.as<zentra::TextContent>();
        ASSERT_NE(content, nullptr);
        EXPECT_EQ(content->symbols, (std::vector<zentra::InlineSymbol>{{0, "beamoravideo"}}));
        EXPECT_EQ(title.accessibility->label, "Living Room");
        EXPECT_FALSE(driver.exists(Query::kind(zentra::NodeKind::image))) << driver.dump();
    }
}

// The map order is Centre, West, East, but the chooser's x positions follow the displays' bounds
// from left to right.
TEST_F(RootViewTest, TheChooserListsTheDisplaysLeftToRightWhateverTheMapOrder) {
    startWith(scenarioOf({plainDisplay(1, "Centre", JvRectMake(0, 0, 1920, 1080)),
                          plainDisplay(2, "West", JvRectMake(-1920, 0, 1920, 1080)),
                          plainDisplay(3, "East", JvRectMake(1920, 0, 1920, 1080))}));
    Driver driver(rootView(), {1200, 700});
    const double west = driver.require(Query::text("West")).frame.x;
    const double centre = driver.require(Query::text("Centre")).frame.x;
    const double east = driver.require(Query::text("East")).frame.x;
    EXPECT_LT(west, centre) << driver.dump();
    EXPECT_LT(centre, east);
}

// The page's accessibility label follows the manager's selected display, both when the view is
// first built and after a later change.
TEST_F(RootViewTest, ThePageCarriesTheLabelOfTheSelectedDisplay) {
    startWith(scenarioOf({plainDisplay(1, "Alpha", JvRectMake(0, 0, 1920, 1080)),
                          plainDisplay(2, "Beta", JvRectMake(1920, 0, 1920, 1080))}));
    manager().setSelectedDisplay(display(2));
    Driver driver(rootView());
    EXPECT_TRUE(driver.exists(Query::label("Display settings for Beta"))) << driver.dump();

    manager().setSelectedDisplay(display(1));
    driver.settle();
    EXPECT_TRUE(driver.exists(Query::label("Display settings for Alpha")));
}

// The chooser's measuring overlays write its heights whether or not they change; the
// chooser hears each write and evaluates again, while the page below it, the same page as
// before, is kept as it stands. A change of the selected display still makes it anew.
TEST_F(RootViewTest, AWriteOfTheChoosersHeightsKeepsThePage) {
    startWith(scenarioOf({plainDisplay(1, "Alpha", JvRectMake(0, 0, 1920, 1080)),
                          plainDisplay(2, "Beta", JvRectMake(1920, 0, 1920, 1080))}));
    Driver driver(rootView(), {800, 600});
    driver.settle();
    auto evaluations = [&](const char* type) { return evaluationsOf(driver.graph(), type); };
    const std::uint64_t chooser = evaluations("DisplayNavigation");
    const std::uint64_t page = evaluations("DisplayOptionsView");
    ASSERT_GT(page, 0u);

    // The height is written back with its current value; the chooser is still evaluated again,
    // while the page is not.
    auto& height = PanorelExtension::shared()->displayNavigationState()->displayHeightPublished();
    height.set(height.get());
    driver.settle();
    EXPECT_GT(evaluations("DisplayNavigation"), chooser);
    EXPECT_EQ(evaluations("DisplayOptionsView"), page);

    manager().setSelectedDisplay(display(2));
    driver.settle();
    EXPECT_GT(evaluations("DisplayOptionsView"), page);
    EXPECT_TRUE(driver.exists(Query::label("Display settings for Beta")));
}

// A reconfiguration that leaves every row as it was (the display on the right takes another
// size) evaluates the chooser again, which keeps its rows and their previews as they stand.
TEST_F(RootViewTest, ARebuildThatLeavesTheRowsAsTheyWereKeepsThem) {
    startWith(threeInARow());
    Driver driver(rootView(), {1200, 700});
    driver.settle();
    auto evaluations = [&](const char* type) { return evaluationsOf(driver.graph(), type); };
    const std::uint64_t chooser = evaluations("DisplayNavigation");
    const std::uint64_t rows = evaluations("NotchStripItem");
    const std::uint64_t previews = evaluations("DisplayNavigationContainer");
    ASSERT_GT(previews, 0u);
    const zentra::Node* gamma = &driver.require(Query::identifier("DisplayNavigationItem-3"));

    // A mode with both a width other than 1920 and a height other than 1080 is chosen, the last
    // such in the list. The world is read under the machine lock.
    std::int32_t mode = 0;
    {
        auto machine = sim::Machine::shared();
        auto guard = machine->lock();
        for (const auto& candidate : machine->world().find(3)->modes) {
            if (candidate.width != 1920 && candidate.height != 1080) mode = candidate.number;
        }
    }
    ASSERT_NE(mode, 0);
    ASSERT_TRUE(sim::changeMode(3, mode));
    // A second on the clock lets the reconfiguration's rebuild run before the driver settles.
    advance(1s);
    driver.settle();
    ASSERT_NE(display(3)->screenRect().size.width, 1920);
    EXPECT_GT(evaluations("DisplayNavigation"), chooser);
    EXPECT_EQ(evaluations("NotchStripItem"), rows);
    EXPECT_EQ(evaluations("DisplayNavigationContainer"), previews);
    // The same node address shows that Gamma's row node was kept rather than made anew.
    EXPECT_EQ(&driver.require(Query::identifier("DisplayNavigationItem-3")), gamma);
    EXPECT_LT(driver.require(Query::text("Beta")).frame.x, driver.require(Query::text("Gamma")).frame.x);
}

// An unplug clears the measured heights and measures them again: the rows of the displays
// left take each height in turn, and keep what they show (the row and the device picture)
// as it stands.
TEST_F(RootViewTest, AnUnplugMeasuresTheStripAgainAndKeepsTheRowsLeft) {
    startWith(threeInARow());
    Driver driver(rootView(), {1200, 700});
    driver.settle();
    // Evaluations of the views of a type in the rows of the first two displays, which stay.
    auto evaluations = [&](std::string_view type) {
        std::uint64_t count = 0;
        for (const char* id : {"DisplayNavigationItem-1", "DisplayNavigationItem-2"}) {
            const zentra::Node* row = &driver.require(Query::identifier(id));
            while (row->parent && row->parent->typeName != "NotchStripItem") row = row->parent;
            count += evaluationsUnder(driver.graph(), *row, type);
        }
        return count;
    };
    auto state = PanorelExtension::shared()->displayNavigationState();
    const double heights = state->displayHeight() + state->titleHeight();
    // The navigation state's update counter. A larger value after the unplug shows the heights
    // were measured again.
    const std::uint64_t generation = state->update();
    ASSERT_GT(heights, 0);
    const zentra::Node* row = &driver.require(Query::identifier("DisplayNavigationItem-2"));
    const zentra::Rect beta = row->frame;
    const std::uint64_t rows = evaluations("NotchStripRow");
    const std::uint64_t pictures = evaluations("DisplayNavigationDevicePicture");
    const std::uint64_t areas = evaluations("DisplayNavigationPreviewArea");

    ASSERT_TRUE(sim::unplug(3));
    runUntilIdle();
    advance(1s);
    driver.settle();
    ASSERT_FALSE(driver.exists(Query::text("Gamma")));
    EXPECT_GT(state->update(), generation);
    EXPECT_EQ(state->displayHeight() + state->titleHeight(), heights);
    // The preview parts followed the heights to 0 and back, each a view of its own.
    EXPECT_GE(evaluations("DisplayNavigationPreviewArea"), areas + 2 * 2);
    EXPECT_EQ(evaluations("NotchStripRow"), rows);
    EXPECT_EQ(evaluations("DisplayNavigationDevicePicture"), pictures);
    // Beta's row is the same node as before and keeps its size.
    EXPECT_EQ(&driver.require(Query::identifier("DisplayNavigationItem-2")), row);
    EXPECT_EQ(driver.require(Query::identifier("DisplayNavigationItem-2")).frame.size(), beta.size());
}

// A hot-plug rebuilds the root view; the page of the display on show keeps its evening-shift
// model, so the sheet's inverted-colours alert stays up and its answer still counts.
TEST_F(RootViewTest, AnEveningShiftAlertSurvivesAHotPlug) {
    auto scenario = scenarioOf({plainDisplay(1, "Alpha", JvRectMake(0, 0, 1920, 1080))});
    scenario.sections["quennet"]["invertColors"] = true;
    startWith(scenario);
    Driver driver(rootView(), {800, 900});
    driver.settle();
    driver.click(Query::text("Dusklume\u2026"));
    driver.click(Query::text("Turn on until tomorrow"));
    ASSERT_TRUE(driver.exists(Query::text("Enable Dusklume")));
    plugIn(plainDisplay(2, "Beta", JvRectMake(1920, 0, 1920, 1080)));
    driver.settle();
    EXPECT_TRUE(driver.exists(Query::text("Beta")));
    EXPECT_TRUE(driver.exists(Query::text("Enable Dusklume")));
    driver.click(Query::text("Enable"));
    EXPECT_FALSE(driver.exists(Query::text("Enable Dusklume")));
    // Answering "Enable" after the rebuild reaches the machine exactly once.
    EXPECT_EQ(journalCount("setEnabled:"), 1u);
}

// `Extension`'s body hands over the shared pane, and its root view, with no displays, starts on
// the waiting text.
TEST_F(RootViewTest, TheEntryShowsTheRootViewOfTheSharedPaneObjectAndManager) {
    startWith(scenarioOf({}));
    const auto scene = Extension{}.body();
    EXPECT_EQ(scene.pane, PanorelExtension::shared());
    ASSERT_TRUE(scene.makeRootView);
    Driver driver(scene.makeRootView());
    EXPECT_TRUE(driver.exists(Query::text(kWaiting)));
}

}  // namespace
}  // namespace displays

namespace displays {
namespace {

class ChooserPictureTest : public RootViewTest {};

// Counts overlapping occurrences, because the search resumes one character past each match. For
// example, "aa" occurs twice in "aaa".
std::size_t countOf(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
}

TEST_F(ChooserPictureTest, TheTabletsPictureFollowsItsOptions) {
    startWith(tabletScenario(false, false));
    // The tablet's suite as it comes: sidebar and touch strip shown.
    ZqUserDefaults suite("com.tavrel.tandel.display");
    // The keys are removed so the tablet picture starts from default values, with sidebar and
    // touch strip shown.
    for (const auto key : {"sidebarShown", "sidebarRight", "showFendrow", "fendrowTop"}) suite.removeObjectForKey(key);
    Driver driver(rootView(), {1200, 900});
    ASSERT_EQ(countOf(driver.dump(), "TandelSidebar"), 1u) << driver.dump();

    TandelSettings::shared()->setPreference(false, TandelPreferenceKey::sidebarShown);
    runUntilIdle();
    driver.settle();
    EXPECT_EQ(countOf(driver.dump(), "TandelSidebar"), 0u);
    EXPECT_EQ(countOf(driver.dump(), "TandelFendrow"), 1u);

    TandelSettings::shared()->setPreference(false, TandelPreferenceKey::showFendrow);
    runUntilIdle();
    driver.settle();
    EXPECT_EQ(countOf(driver.dump(), "TandelFendrow"), 0u);
    // The suite's keys are removed again, so the preferences written here do not carry over to
    // other tests.
    for (const auto key : {"sidebarShown", "showFendrow"}) suite.removeObjectForKey(key);
}

TEST_F(ChooserPictureTest, ARotatedDisplaysPictureTurnsAndTurnsBack) {
    start();
    Driver driver(rootView(), {1200, 900});
    const auto& navigation = PanorelExtension::shared()->displayNavigationState();
    const auto rotationOf = [&](DisplayID displayID) {
        for (const auto& record : navigation->unorderedDisplays())
            if (record.display && record.display->displayID() == displayID) return record.rotation;
        // -1 is returned when display `displayID` is not in the navigation state.
        return XwDisplayEnclosurePreviewOrientation(-1);
    };
    ASSERT_EQ(rotationOf(2), 0);

    // The clock is advanced so the rotation's rebuild runs. Main is run again after settling so
    // that work the view queued reaches the navigation state.
    display(2)->setOrientation(90);
    advance(1s);
    runUntilIdle();
    driver.settle();
    runUntilIdle();
    EXPECT_EQ(rotationOf(2), 90);

    display(2)->setOrientation(0);
    advance(1s);
    runUntilIdle();
    driver.settle();
    runUntilIdle();
    EXPECT_EQ(rotationOf(2), 0);
}

}  // namespace
}  // namespace displays
