/*
 * Tests chooserOrder, the chooser's ordering of displays. It compares horizontal centres, then
 * vertical centres, then puts a mirror set's source before its mirrors, then compares names. It
 * places a missing display last, and a centre that is not a number is before nothing and after
 * nothing. Linked displays are placed by their screen rect and local ones by their window-server
 * bounds. sortInChooserOrder has to give the same order as a stable sort with chooserOrder. The
 * same file checks how the chooser titles each kind of display and labels the page.
 */
#include "shell/ChooserOrder.h"

#include "core/Display.h"
#include "core/DisplaysManager.h"
#include "tests/support/ManagerTest.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace displays {
namespace {

// Display 4 ("Zulu") is the source of a mirror set with 5 ("Zeta"), 6 and 7 (both "Beta"),
// all on one rectangle left of display 1; display 3 sits under 1 on the same centre line,
// and the small display 2 stands right of 1.
sim::Scenario arrangedDisplays() {
    // Centres: display 1 at (960, 540), display 2 at (2320, 300), display 3 at (960, 1620), and
    // displays 4 to 7 all at (-960, 540).
    return scenarioOf({
        plainDisplay(1, "Alpha", JvRectMake(0, 0, 1920, 1080)),
        plainDisplay(2, "Aardvark", JvRectMake(1920, 0, 800, 600)),
        plainDisplay(3, "Below", JvRectMake(0, 1080, 1920, 1080)),
        plainDisplay(4, "Zulu", JvRectMake(-1920, 0, 1920, 1080)),
        plainDisplay(5, "Zeta", JvRectMake(-1920, 0, 1920, 1080), 4),
        plainDisplay(6, "Beta", JvRectMake(-1920, 0, 1920, 1080), 4),
        plainDisplay(7, "Beta", JvRectMake(-1920, 0, 1920, 1080), 4),
    });
}

class ChooserOrderTest : public ManagerTest {};

TEST_F(ChooserOrderTest, ComparesCentresThenMirroringThenNames) {
    startWith(arrangedDisplays());
    struct Case {
        const char* name;
        DisplayID a;
        DisplayID b;
        bool aFirst;
        bool bFirst;
    };
    // 960 < 2320 decides the first case and 540 < 1620 the second. Display 4 comes before display
    // 5 although "Zulu" sorts after "Zeta". Equal names give false both ways, as a strict ordering
    // must.
    const Case cases[] = {
        {"smaller horizontal centre first, whatever the sizes", 1, 2, true, false},
        {"equal horizontal centres: smaller vertical centre first", 1, 3, true, false},
        {"the source of a mirror set before its mirrors, against name order", 4, 5, true, false},
        {"mirrors of one set in name order", 6, 5, true, false},
        {"equal names cannot be told apart", 6, 7, false, false},
        {"a display is not before itself", 1, 1, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(display(c.a), nullptr);
        ASSERT_NE(display(c.b), nullptr);
        EXPECT_EQ(chooserOrder(display(c.a), display(c.b)), c.aFirst);
        EXPECT_EQ(chooserOrder(display(c.b), display(c.a)), c.bFirst);
    }
    // Only a display with a mirror source counts as mirroring another; the source itself and a
    // display outside any set do not.
    EXPECT_TRUE(mirrorsAnotherDisplay(*display(5)));
    EXPECT_FALSE(mirrorsAnotherDisplay(*display(4)));
    EXPECT_FALSE(mirrorsAnotherDisplay(*display(1)));
}

TEST_F(ChooserOrderTest, AStableSortKeepsTheMapOrderOfDisplaysItCannotTellApart) {
    startWith(arrangedDisplays());
    std::vector<DisplayRef> displays;
    for (const auto& [displayID, display] : manager().allDisplaysMap()) displays.push_back(display);
    auto keyed = displays;
    // A null entry is put in the middle so the single-read sort has to move it to the end.
    keyed.insert(keyed.begin() + 2, DisplayRef());
    std::stable_sort(displays.begin(), displays.end(),
                     [](const DisplayRef& a, const DisplayRef& b) { return chooserOrder(a, b); });
    // The sort that reads each display once gives the same order, a missing display last.
    sortInChooserOrder(keyed);
    ASSERT_EQ(keyed.back(), nullptr);
    keyed.pop_back();
    EXPECT_EQ(keyed, displays);

    std::vector<DisplayID> order;
    for (const auto& display : displays) order.push_back(display->displayID());
    // The x = -960 group comes first: source 4, then the two "Beta" mirrors 6 and 7 in map order,
    // then "Zeta" 5. Next come 1 and 3 at x = 960, where 540 < 1620. Display 2 is last at x =
    // 2320.
    EXPECT_EQ(order, (std::vector<DisplayID>{4, 6, 7, 5, 1, 3, 2}));
}

TEST_F(ChooserOrderTest, ALinkedDisplayIsPlacedByItsScreenRectALocalOneByItsWindowServerBounds) {
    startWith(sim::defaultScenario());
    const auto builtIn = display(1);
    const auto monitor = display(2);
    const auto linked = firstLinkedDisplay();
    ASSERT_NE(linked, nullptr);
    // The default order is the built-in panel, then the monitor, then the linked display.
    ASSERT_TRUE(chooserOrder(builtIn, monitor));
    ASSERT_TRUE(chooserOrder(monitor, linked));

    // The local rect is not what the chooser reads for a local display...
    monitor->setScreenRect(JvRectMake(-20000, 0, 100, 100));
    // The monitor's screen rect is moved far left, yet it stays after the built-in panel because
    // its window-server bounds are read instead.
    EXPECT_TRUE(chooserOrder(builtIn, monitor));
    // ...but it is for a linked one.
    linked->setScreenRect(JvRectMake(-20000, 0, 100, 100));
    EXPECT_TRUE(chooserOrder(linked, builtIn));

    // A centre that is not a number is before nothing and after nothing.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // A NaN x makes the horizontal comparison false both ways, so neither display is before the
    // other.
    linked->setScreenRect(JvRectMake(nan, 0, 1366, 1024));
    EXPECT_FALSE(chooserOrder(linked, builtIn));
    EXPECT_FALSE(chooserOrder(builtIn, linked));
    // The copy keeps the monitor's horizontal centre, so the vertical centres decide, and a NaN y
    // again gives false both ways.
    JvRect besideMonitor = chooserRect(*monitor);  // same horizontal centre, vertical centre not a number
    besideMonitor.origin.y = nan;
    linked->setScreenRect(besideMonitor);
    EXPECT_FALSE(chooserOrder(linked, monitor));
    EXPECT_FALSE(chooserOrder(monitor, linked));
}

// A null display is after any real display, and two nulls are equal.
TEST_F(ChooserOrderTest, AMissingDisplaySortsLast) {
    startWith(arrangedDisplays());
    EXPECT_TRUE(chooserOrder(display(1), DisplayRef()));
    EXPECT_FALSE(chooserOrder(DisplayRef(), display(1)));
    EXPECT_FALSE(chooserOrder(DisplayRef(), DisplayRef()));
}

// Every kind of item the chooser titles: local displays, a tablet used as a display, a
// streamed display, and linked devices of each kind.
sim::Scenario everyKindOfDisplay() {
    // Only the first two default displays are kept. A streamed display 30 is added, along with a
    // tablet whose display is 20 and three linked devices with displays at x = 5000, 7000 and
    // 9000. One linked device has no type identifier.
    sim::Scenario scenario = sim::defaultScenario();
    scenario.displays.resize(2);  // the built-in panel and the 4K monitor
    sim::DisplaySpec streamed = plainDisplay(30, "Living Room", JvRectMake(-1920, 0, 1920, 1080));
    streamed.isBeamora = true;
    scenario.displays.push_back(streamed);
    scenario.sections["tandel"] = nlohmann::json::parse(R"({
      "devices": [{"id": "8B2F6C1D-4E3A-4B9C-A7D5-0F1E2D3C4B5A", "name": "Sketch Slate", "connected": true,
                   "displayID": 20}]})");
    scenario.sections["crossdeck"] = nlohmann::json::parse(R"({
      "devices": [
        {"id": "6F1D2C3B-8A4E-4F5D-9C2B-1E0A7B6C5D4E", "name": "Studio Tablet", "model": "Pellin8,1",
         "typeIdentifier": "com.tavrel.pellin.8", "connected": true,
         "displays": [{"id": 1, "origin": {"x": 5000, "y": 0}, "size": {"width": 1366, "height": 1024}, "builtIn": true}]},
        {"id": "3C5A9E21-7B4D-4F0A-8E6C-2D1B9A8F7E60", "name": "Desk Korvo", "model": "Korvo14,2",
         "typeIdentifier": "com.tavrel.korvo", "connected": true,
         "displays": [{"id": 2, "name": "Reference Monitor", "origin": {"x": 7000, "y": 0}}]},
        {"id": "0A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D", "name": "Plain Box", "model": "Box1,1", "connected": true,
         "displays": [{"id": 3, "name": "Side Screen", "origin": {"x": 9000, "y": 0}}]}
      ]})");
    return scenario;
}

DisplayRef linkedNamed(const DisplaysManager& manager, const std::string& deviceName) {
    for (const auto& [displayID, display] : manager.allDisplaysMap()) {
        // Linked displays are the map's entries with negative IDs; the first one whose device name
        // matches is returned, or null if none matches.
        if (displayID < 0 && display->deviceName() == deviceName) return display;
    }
    return nullptr;
}

// With the first argument true, the device name shows for local displays and for linked devices
// that are not tablets, including one without a type. It never shows when the second argument is
// false. Tablets and streamed displays get the streaming symbol. A linked tablet is titled by its
// device name, and other linked devices by their display's name.
TEST_F(ChooserOrderTest, TitlesTheDisplaysOfThisComputerAndOfLinkedComputersByTheirDevicesWhileRemoteDevicesShow) {
    startWith(everyKindOfDisplay());
    ASSERT_TRUE(manager().hasRemoteDevices());
    struct Case {
        const char* name;
        DisplayRef display;
        bool showsDevice;
        ChooserName nameText;
    };
    const Case cases[] = {
        {"built-in panel", display(1), true, {"", "Built-in Display"}},
        {"external monitor", display(2), true, {"", "Lumen 27 4K"}},
        {"tablet used as a display", display(20), false, {kStreamingSymbol, "Sketch Slate"}},
        {"streamed display", display(30), false, {kStreamingSymbol, "Living Room"}},
        {"linked tablet", linkedNamed(manager(), "Studio Tablet"), false, {"", "Studio Tablet"}},
        {"linked computer", linkedNamed(manager(), "Desk Korvo"), true, {"", "Reference Monitor"}},
        {"linked device without a type", linkedNamed(manager(), "Plain Box"), true, {"", "Side Screen"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(c.display, nullptr);
        EXPECT_EQ(showsDeviceName(*c.display, true), c.showsDevice);
        EXPECT_FALSE(showsDeviceName(*c.display, false));
        EXPECT_EQ(nameText(*c.display), c.nameText);
    }
    // The built-in panel's device name is the machine's name, not its title.
    EXPECT_EQ(display(1)->deviceName(), "Studio Workstation");
}

// With no display selected the label is generic; otherwise it adds the title, and for a tablet
// that is its device name.
TEST_F(ChooserOrderTest, ThePageLabelNamesTheSelectedDisplayATabletByItsDevice) {
    startWith(everyKindOfDisplay());
    EXPECT_EQ(pageAccessibilityLabel(nullptr), "Display settings");
    EXPECT_EQ(pageAccessibilityLabel(display(2).get()), "Display settings for Lumen 27 4K");
    EXPECT_EQ(pageAccessibilityLabel(display(1).get()), "Display settings for Built-in Display");
    EXPECT_EQ(pageAccessibilityLabel(display(20).get()), "Display settings for Sketch Slate");
}

}  // namespace
}  // namespace displays
