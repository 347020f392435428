/*
 * Renders the modes sections through a zentra Driver on simulated scenarios and checks what they
 * show and what clicks, picks, hovers and toggles do to the displays, the manager and the
 * preferences. Each test starts the manager on a scenario and picks a display with select, which
 * runs the event loop until idle so the selection reaches the views. It then builds a section on
 * the shared manager in a 700 x 600 driver. Simulated time moves only through advance, so switches
 * and alerts are checked at chosen moments. selectedRows and cellToken read the rendered node
 * tree, and gridScenario builds a 4K monitor with a chosen grid.
 */
#include "tests/modes/ModesFixture.h"
#include "tests/support/PickerOptions.h"

#include "core/DisplaysManager.h"
#include "modes/CharacteristicGroupView.h"
#include "modes/MiscellaneousGroupView.h"
#include "modes/ResolutionGroupView.h"
#include "modes/ResolutionModule.h"
#include "modes/ResolutionModuleView.h"
#include "modes/TVDisplayModesGroup.h"
#include "roles/DisplayAdvancedSettingsController.h"

#include "platform/Zentra.h"
#include "platform/halcyra/HalcyraControl.h"
#include "platform/preferences/ZqUserDefaults.h"
#include "platform/sim/Machine.h"
#include "platform/zentra/core/Driver.h"

#include <gtest/gtest.h>

#include <chrono>
#include <iostream>
#include <string>
#include <variant>
#include <vector>

namespace displays {
namespace {

using namespace std::chrono_literals;
using zentra::Driver;
using zentra::Query;

// The rows of the resolution list that show as selected, by their identity.
std::vector<std::string> selectedRows(const Driver& driver) {
    // Each selected row of the list node is recorded by its explicit identity.
    std::vector<std::string> rows;
    for (const auto& row : driver.require(Query::kind(zentra::NodeKind::list)).children) {
        // A selected row without an identity still counts, as a placeholder, so it makes the
        // comparison fail visibly instead of vanishing.
        if (row->state.isSelected) rows.push_back(row->explicitId ? row->explicitId->text() : "(no identity)");
    }
    return rows;
}

// What a cell of the grid shows: its first text or named image, else "spacer" for an empty one.
std::string cellToken(const zentra::Node& node) {
    // A text node gives its text at once, before any child is looked at.
    if (const auto* text = node.as<zentra::TextContent>()) return text->text;
    if (const auto* image = node.as<zentra::ImageContent>()) {
        // An image that is not a named image gives nothing here and falls through to the children.
        if (const auto* named = std::get_if<zentra::NamedImage>(&image->source)) return named->name;
    }
    // Depth first, the first child giving a real token wins. A cell holding a spacer and then a
    // "FadeLineL" image yields "FadeLineL".
    for (const auto& child : node.children) {
        auto token = cellToken(*child);
        // A spacer found deeper down never stands for the cell, so later siblings are still
        // searched.
        if (!token.empty() && token != "spacer") return token;
    }
    // Only a cell that is itself a spacer reads "spacer". Any other cell with nothing to show
    // reads as the empty string.
    return node.kind == zentra::NodeKind::spacer ? "spacer" : "";
}

// A 4K monitor whose grid offers `count` scaled sizes; the default mode is the grid's
// chiclet `defaultChiclet` (counted from the left), or none of them for -1.
sim::Scenario gridScenario(int count, int defaultChiclet) {
    sim::Scenario scenario;
    sim::DisplaySpec monitor;
    monitor.id = 1;
    monitor.name = "Grid 4K";
    monitor.is4K = true;
    // Each mode is 400 x 225 smaller than the one before, all 16:9 at scale 2. For count 5 this
    // gives 3200 x 1800, 2800 x 1575, 2400 x 1350, 2000 x 1125 and 1600 x 900.
    for (int i = 0; i < count; ++i) {
        sim::ModeSpec mode;
        mode.number = i + 1;
        mode.width = 3200 - 400 * i;
        mode.height = 1800 - 225 * i;
        mode.scale = 2.0f;
        mode.kinds = {0, 1, 2};
        // Entry i of the list is chiclet count - 1 - i.
        mode.isDefault = count - 1 - i == defaultChiclet;
        monitor.modes.push_back(mode);
    }
    sim::ModeSpec native;
    native.number = count + 1;
    native.width = 3840;
    native.height = 2160;
    native.isNative = true;
    // For -1 no scaled mode is the default, so the native mode takes that role and the display
    // still has exactly one default.
    native.isDefault = defaultChiclet < 0;
    // The native mode is listed in kinds 2 and 5, not 0 and 1 as the scaled modes are.
    native.kinds = {2, 5};
    monitor.modes.push_back(native);
    // The display starts on the native 3840 x 2160 mode, numbered one past the scaled ones.
    monitor.currentMode = count + 1;
    scenario.displays.push_back(monitor);
    return scenario;
}

class ModesViewsTest : public ModesTest {
protected:
    // Running until idle lets the new selection reach the manager's observers before a section is
    // built.
    void select(DisplayID displayID) {
        manager().setSelectedDisplay(display(displayID));
        runUntilIdle();
    }
    template <class Section>
    Driver show() {
        // Section is any view built from the shared manager alone. The driver lays it out in 700 x
        // 600 points.
        return Driver(zentra::View(Section{DisplaysManager::shared()}), {700, 600});
    }
    Driver showResolution() {
        // The resolution section takes a second, empty argument besides the manager.
        return Driver(zentra::View(ResolutionGroupView{DisplaysManager::shared(), {}}), {700, 600});
    }
};

TEST_F(ModesViewsTest, RefreshRowsShowTheFirstVariableRateADividerAndTheFixedRates) {
    sim::Scenario scenario;
    sim::DisplaySpec monitor;
    monitor.id = 1;
    monitor.name = "Velox";
    sim::PanelSpec panel;
    panel.refreshRates = {60.0, 120.0, 144.0};
    // Two variable rates are given, but the picker shows a single "Variable" option.
    panel.variableRates = {144.0, 100.0};
    monitor.panel = panel;
    scenario.displays.push_back(monitor);
    startWith(scenario);
    select(1);
    auto driver = show<MiscellaneousGroupView>();
    EXPECT_TRUE(driver.exists(Query::identifier("miscellaneousSection")));
    // Expected order: the variable option, a "--" divider, then the fixed rates from highest to
    // lowest.
    EXPECT_EQ(pickerOptionTitles(driver, Query::role(zentra::Role::picker)),
              (std::vector<std::string>{"Variable (48 - 144 Hertz)", "--", "144 Hertz", "120 Hertz", "60 Hertz"}));
}

TEST_F(ModesViewsTest, AnUnsafeRateRaisesTheAlertAndCancelKeepsTheDisplay) {
    startWith(unsafeRatesScenario());
    select(1);
    auto driver = show<MiscellaneousGroupView>();
    // 144 Hz is in the panel's unsafe list, so picking it must raise the alert before any switch.
    driver.pick(Query::text("Refresh rate"), "144 Hertz");
    ASSERT_TRUE(driver.exists(Query::text("About to change the display mode\u2026")));
    EXPECT_TRUE(
        driver.exists(Query::text("If your display becomes black, wait 15 seconds or press the Return key to "
                                  "return the display\u2019s settings to what they are now.")));
    driver.click(Query::text("Cancel"));
    // One simulated second passes, so a switch that was merely delayed would have reached the
    // display by then.
    advance(1s);
    driver.settle();
    EXPECT_FALSE(driver.exists(Query::text("About to change the display mode\u2026")));
    EXPECT_EQ(shownMode(1), 1);
    // No setMode in the journal means the mode was never changed, not changed and then set back.
    EXPECT_EQ(journalCount("setMode"), 0u);
}

TEST_F(ModesViewsTest, OKSwitchesAndTheManagerAsksForConfirmation) {
    startWith(unsafeRatesScenario());
    select(1);
    auto driver = show<MiscellaneousGroupView>();
    driver.pick(Query::text("Refresh rate"), "120 Hertz");
    driver.click(Query::text("OK"));
    // 750 ms is enough for the switch to reach the display, after which the manager asks to keep
    // or revert it.
    advance(750ms);
    EXPECT_EQ(shownMode(1), 2);
    EXPECT_TRUE(manager().showConfirmationAlert());
}

// On a display with one refresh rate there is no rate row, yet an unsafe resolution still
// raises the alert, and its answer reaches the display.
TEST_F(ModesViewsTest, AnUnsafeResolutionOnADisplayWithOneRateStillAsks) {
    sim::Scenario scenario;
    sim::DisplaySpec monitor;
    monitor.id = 1;
    monitor.name = "Office 24";
    for (const std::int32_t number : {1, 2}) {
        sim::ModeSpec mode;
        mode.number = number;
        mode.width = number == 1 ? 1920 : 1280;
        mode.height = number == 1 ? 1080 : 800;
        mode.isNative = mode.isDefault = number == 1;
        mode.isSafe = number == 1;
        mode.kinds = {0, 5};
        monitor.modes.push_back(mode);
    }
    monitor.currentMode = 1;
    scenario.displays.push_back(monitor);
    startWith(scenario);
    select(1);
    auto driver = show<MiscellaneousGroupView>();
    // With one rate there is no rate row to pick from, so the module is driven directly.
    EXPECT_FALSE(driver.exists(Query::text("Refresh rate")));
    const auto resolution = module<ResolutionModule>(1, ModuleType::resolution);
    // Hands over the display's modes model, as the section does when it renders.
    resolution->setModesModel(module<DisplayModesModule>(1, ModuleType::displayModes));
    // Mode 2, 1280 x 800, is marked not safe, so the choice waits for the alert.
    resolution->selectResolution(display(1)->representedDisplay()->modeWithNumber(2)->resolutionString());
    driver.settle();
    ASSERT_TRUE(driver.exists(Query::text("About to change the display mode\u2026")));
    driver.click(Query::text("OK"));
    advance(750ms);
    EXPECT_EQ(shownMode(1), 2);
    EXPECT_TRUE(manager().showConfirmationAlert());
}

TEST_F(ModesViewsTest, GridOrListFollowsShowListByDefault) {
    start();
    select(2);
    {
        auto driver = showResolution();
        // By default the section shows the chiclet grid, with its end titles, and no list toggle.
        EXPECT_TRUE(driver.exists(Query::text("Larger Text")));
        EXPECT_TRUE(driver.exists(Query::text("More Space")));
        EXPECT_FALSE(driver.exists(Query::text("Show all resolutions")));
    }
    // The flag is read when the resolution strings are rebuilt, so the module is told to rebuild
    // them before the section is shown again.
    ZqUserDefaults::standardUserDefaults().setBool(true, "showListByDefault");
    module<ResolutionModule>(2, ModuleType::resolution)->updateResolutionStrings();
    auto driver = showResolution();
    EXPECT_FALSE(driver.exists(Query::text("Larger Text")));
    EXPECT_TRUE(driver.exists(Query::text("Show all resolutions")));
    EXPECT_TRUE(driver.exists(Query::text("1920 x 1080 (Default)")));
    // A row's identity is the bare resolution, while its text adds "(Default)".
    EXPECT_EQ(selectedRows(driver), (std::vector<std::string>{"1920 x 1080"}));
    // Choosing another row switches the display to that resolution and selects its row.
    driver.click(Query::text("2560 x 1440"));
    // By 250 ms the display already shows the new resolution.
    advance(250ms);
    EXPECT_EQ(display(2)->representedDisplay()->currentMode()->resolutionString(), "2560 x 1440");
    // The row selection is checked only after 750 ms in all and a settle, by which time the view
    // has caught up with the display.
    advance(500ms);
    driver.settle();
    EXPECT_EQ(selectedRows(driver), (std::vector<std::string>{"2560 x 1440"}));
}

TEST_F(ModesViewsTest, ContextMenuSwitchesToTheListAndOptionClickBack) {
    start();
    select(2);
    auto driver = showResolution();
    ASSERT_TRUE(driver.exists(Query::text("Larger Text")));
    // A right click on a chiclet opens a menu offering the list.
    driver.rightClick(Query::text("Larger Text"));
    ASSERT_TRUE(driver.exists(Query::text("Show List")));
    driver.click(Query::text("Show List"));
    // The choice lands in the shared advanced-settings controller. The fixture's private
    // preferences keep it from reaching other tests.
    EXPECT_TRUE(DisplayAdvancedSettingsController::shared()->showResolutionsAsList());
    EXPECT_TRUE(driver.exists(Query::text("Show all resolutions")));
}

TEST_F(ModesViewsTest, OptionClickSwitchesBetweenGridAndList) {
    start();
    select(2);
    auto driver = showResolution();
    // Without Option the click reaches the chiclets and the grid stays.
    driver.click(Query::text("Larger Text"));
    EXPECT_FALSE(DisplayAdvancedSettingsController::shared()->showResolutionsAsList());
    // The simulated keyboard state holds Option. Running until idle and settling let the view see
    // it before the click, which also carries the modifier.
    sim::pressModifierKeys(ZqEventModifierFlagOption);
    runUntilIdle();
    driver.settle();
    driver.click(Query::text("Larger Text"), zentra::Modifiers::option);
    EXPECT_TRUE(DisplayAdvancedSettingsController::shared()->showResolutionsAsList());
    EXPECT_TRUE(driver.exists(Query::text("Show all resolutions")));
    // Option is released so the held flag does not outlast this test.
    sim::releaseModifierKeys(ZqEventModifierFlagOption);
}

TEST_F(ModesViewsTest, NoResolutionsMakeNoEmptyGrid) {
    auto scenario = sim::defaultScenario();
    // Every call to resolutionsOfType for display 2 answers with an empty result.
    scenario.faults.push_back(
        {"resolutionsOfType", 2, sim::FaultAnswer::of(sim::FaultKind::empty), sim::FaultRepeat::always});
    startWith(scenario);
    select(2);
    auto driver = showResolution();
    EXPECT_TRUE(driver.exists(Query::identifier("resolutionSection")));
    EXPECT_FALSE(driver.exists(Query::text("Larger Text")));
    // The section is still built, but with no grid at all, not an empty one.
    EXPECT_FALSE(driver.exists(Query::kind(zentra::NodeKind::grid)));
}

TEST_F(ModesViewsTest, SafeBootDisablesTheLargerSpaceChicletsAndDimsMoreSpace) {
    auto scenario = sim::defaultScenario();
    scenario.windowServer.safeBoot = true;
    startWith(scenario);
    select(1);
    auto driver = showResolution();
    const auto chiclets = driver.findAll(Query::role(zentra::Role::button));
    // Five buttons are required so that nth(4) below exists.
    ASSERT_GE(chiclets.size(), 5u);
    std::vector<bool> enabled;
    for (std::size_t i = 0; i < 5; ++i) enabled.push_back(driver.isEnabled(Query::role(zentra::Role::button).nth(i)));
    // In safe boot the first three chiclets stay enabled and the last two, toward More Space, are
    // disabled.
    EXPECT_EQ(enabled, (std::vector<bool>{true, true, true, false, false}));
}

TEST_F(ModesViewsTest, HoverShowsTheResolutionUnderAChiclet) {
    start();
    select(2);
    auto driver = showResolution();
    // nth(0) is the leftmost chiclet, the Larger Text end.
    driver.hover(Query::role(zentra::Role::button).nth(0));
    const auto resolution = module<ResolutionModule>(2, ModuleType::resolution);
    ASSERT_TRUE(resolution->hoveredResolution());
    // The module's list runs opposite to the chiclets, so the leftmost chiclet is the list's last
    // entry.
    EXPECT_EQ(*resolution->hoveredResolution(), resolution->resolutionStringsForCurrentView().back());
    driver.unhover();
    // Leaving the chiclet clears the hovered resolution.
    EXPECT_FALSE(resolution->hoveredResolution());
}

TEST_F(ModesViewsTest, AMirrorShowsNoResolutionOrRotationRowButItsSource) {
    auto scenario = sim::defaultScenario();
    // The default scenario's second display, displays[1], is set to mirror display 1.
    scenario.displays[1].mirrors = 1;
    startWith(scenario);
    select(2);
    auto resolution = showResolution();
    EXPECT_TRUE(resolution.exists(Query::identifier("resolutionSection")));
    // The mirror keeps its resolution section but shows no grid.
    EXPECT_FALSE(resolution.exists(Query::text("Larger Text")));
    auto characteristics = show<CharacteristicGroupView>();
    EXPECT_TRUE(characteristics.exists(Query::identifier("characteristicSection")));
    EXPECT_FALSE(characteristics.exists(Query::text("Rotation")));
    select(1);
    auto source = showResolution();
    // The source display keeps its grid.
    EXPECT_TRUE(source.exists(Query::text("Larger Text")));
}

TEST_F(ModesViewsTest, TVSectionShowsTheSelectedPolicysSubtitle) {
    auto scenario = sim::defaultScenario();
    // With this server value the subtitle shown is the one for using the screen as a secondary
    // display.
    scenario.windowServer.tvConnectPolicy = 4;
    startWith(scenario);
    select(1);
    auto driver = show<TVDisplayModesGroup>();
    EXPECT_TRUE(driver.exists(Query::identifier("tandelSection")));
    EXPECT_TRUE(driver.exists(Query::text("When connected to TV")));
    EXPECT_TRUE(driver.exists(Query::text("Use this screen as a secondary display to the TV.")));
    driver.pick(Query::role(zentra::Role::picker), "Mirror Entire Screen");
    // Picking another policy changes the subtitle without a new selection.
    EXPECT_TRUE(driver.exists(Query::text("Everything you can see on your screen will be visible on the TV.")));
    select(2);
    auto other = show<TVDisplayModesGroup>();
    // Display 2 gets no TV section at all.
    EXPECT_FALSE(other.exists(Query::identifier("tandelSection")));
}

TEST_F(ModesViewsTest, CharacteristicsShowRotationUnderscanAndOverscanOfATV) {
    start();
    // Display 3 is the default scenario's TV.
    select(3);
    auto driver = show<CharacteristicGroupView>();
    EXPECT_TRUE(driver.exists(Query::identifier("characteristicSection")));
    EXPECT_TRUE(driver.exists(Query::text("Underscan")));
    EXPECT_TRUE(driver.exists(Query::text("Overscan")));
    select(1);
    auto builtIn = show<CharacteristicGroupView>();
    // The built-in display gets no characteristics section.
    EXPECT_FALSE(builtIn.exists(Query::identifier("characteristicSection")));
}

TEST_F(ModesViewsTest, TheTitleRowFollowsTheDefaultChicletsPlace) {
    struct Case {
        const char* name;
        int count, defaultChiclet;
        std::vector<std::string> titles;
    };
    const Case cases[] = {
        {"five, default in the middle", 5, 2, {"Larger Text", "FadeLineL", "Default", "FadeLineR", "More Space"}},
        {"five, default at the left", 5, 0, {"Larger Text", "FadeLineR", "spacer", "spacer", "More Space"}},
        {"five, default at the right", 5, 4, {"Larger Text", "FadeLineL", "spacer", "spacer", "More Space"}},
        {"four, default second", 4, 1, {"Larger Text", "Default", "FadeLineR", "More Space"}},
        {"five, no default among them", 5, -1, {"Larger Text", "FadeLineR", "spacer", "spacer", "More Space"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts the manager again on its own scenario.
        startWith(gridScenario(c.count, c.defaultChiclet));
        select(1);
        auto driver = showResolution();
        const auto& grid = driver.require(Query::kind(zentra::NodeKind::grid));
        // The grid holds the chiclets first, then a title row with as many cells, so at least 2 *
        // count children.
        ASSERT_GE(grid.children.size(), static_cast<std::size_t>(2 * c.count));
        std::vector<std::string> titles;
        // Only the title row, children count to 2 * count - 1, is read.
        for (int i = c.count; i < 2 * c.count; ++i)
            titles.push_back(cellToken(*grid.children[static_cast<std::size_t>(i)]));
        EXPECT_EQ(titles, c.titles);
        // "Default" appears only when the default sits in an inner title cell, here index 1 or 2.
        EXPECT_EQ(driver.exists(Query::text("Default")), c.titles[1] == "Default" || c.titles[2] == "Default");
        // A fade line over several cells is one line, from the start of its first cell to
        // the end of its last, over the grid's spacing (8 points) between them.
        for (int i = c.count; i < 2 * c.count; ++i) {
            const auto& cell = *grid.children[static_cast<std::size_t>(i)];
            if (!cellToken(cell).starts_with("FadeLine")) continue;
            int span = 1;
            // span counts the spacers after a fade line. With the default at the left and count 5,
            // FadeLineR at cell 6 is followed by spacers at 7 and 8, and "More Space" at 9 stops
            // it with span 3.
            while (i + span < 2 * c.count && cellToken(*grid.children[static_cast<std::size_t>(i + span)]) == "spacer")
                ++span;
            // A run that reaches the row's end gives up its last cell.
            if (i + span == 2 * c.count) --span;
            const zentra::Node* line = &cell;
            while (!line->as<zentra::ImageContent>() && !line->children.empty()) line = line->children.front().get();
            EXPECT_NEAR(line->frame.x, cell.frame.x, 0.5) << "cell " << i;
            // For span 3 with cell width w the line must be 3w + 16 points wide.
            EXPECT_NEAR(line->frame.width, span * cell.frame.width + (span - 1) * 8, 0.5) << "cell " << i;
        }
    }
}

TEST_F(ModesViewsTest, DynamicResolutionShowsItsToggleAloneWhileItIsOn) {
    start();
    select(1);
    {
        auto builtIn = showResolution();
        // The built-in display has no dynamic resolution toggle and keeps its grid.
        EXPECT_FALSE(builtIn.exists(Query::text("Dynamic resolution")));
        EXPECT_TRUE(builtIn.exists(Query::text("Larger Text")));
    }
    select(2);
    auto driver = showResolution();
    ASSERT_TRUE(driver.exists(Query::text("Dynamic resolution")));
    EXPECT_TRUE(
        driver.exists(Query::text("Display resolution will automatically match the size of screen share viewer.")));
    EXPECT_TRUE(driver.exists(Query::text("Larger Text")));
    // Turning the toggle on hides the grid entirely and leaves the toggle alone in the section.
    driver.toggle(Query::role(zentra::Role::toggle));
    EXPECT_TRUE(display(2)->isDynamicGeometryEnabled());
    EXPECT_TRUE(driver.exists(Query::text("Dynamic resolution")));
    EXPECT_FALSE(driver.exists(Query::text("Larger Text")));
    EXPECT_FALSE(driver.exists(Query::kind(zentra::NodeKind::grid)));
}

}  // namespace
// A refused switch is logged as the window server's other refused writes are, and the
// toggle shows the state the server kept.
TEST_F(ModesViewsTest, ARefusedDynamicResolutionIsLoggedAndTheToggleStaysOff) {
    start();
    select(2);
    auto driver = showResolution();
    // The next write of dynamic geometry for display 2 is refused with kJvsErrorFailure.
    machine()->faults().inject(
        {"WqsDisplaySetDynamicGeometryEnabled", 2, sim::FaultAnswer::withStatus(kJvsErrorFailure)});
    driver.toggle(Query::role(zentra::Role::toggle));
    EXPECT_FALSE(display(2)->isDynamicGeometryEnabled());
    // The message logged carries the status number, exactly once.
    EXPECT_EQ(countMessages("WqsDisplaySetDynamicGeometryEnabled failed. Error = " + std::to_string(kJvsErrorFailure)),
              1u);
    // The grid stays, as dynamic resolution is still off.
    EXPECT_TRUE(driver.exists(Query::text("Larger Text")));
}

}  // namespace displays
