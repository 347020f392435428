/*
 * Tests the simulated window system and the dock. A ZqWindow appears in `sim::windowsOnScreen()`
 * only between being ordered front and being closed. Shown windows stack by level, then by the
 * order they came forward. The window system holds a shown window alive, and every change to a
 * shown window raises `windowsOnScreenGeneration()`. The Dock tests load scenarios and check that
 * the dock height narrows only the main screen's visible frame, and that bad dock values are
 * refused when a machine is made, not when the scenario is parsed.
 */
#include "platform/halcyra/HalcyraPart.h"
#include "platform/halcyra/ZqScreen.h"
#include "platform/halcyra/ZqWindow.h"
#include "platform/sim/ScenarioLoader.h"
#include "tests/platform/sim/SimFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

class WindowSystem : public SimTest {
protected:
    // Makes a 10 by 10 borderless window with defer false. It sets the level before ordering the
    // window front, so the window joins the stack at its final level.
    static ZqWindowRef shownWindow(ZqWindowLevel level) {
        auto window =
            ZqWindow::make(JvRectMake(0, 0, 10, 10), ZqWindowStyleMaskBorderless, ZqBackingStoreBuffered, false);
        window->setLevel(level);
        window->makeKeyAndOrderFront(nullptr);
        return window;
    }
    // Lists window numbers in the order `windowsOnScreen` gives them, which the stacking test
    // shows runs from back to front: the front-most window is last.
    static std::vector<std::int64_t> numbersOnScreen() {
        std::vector<std::int64_t> numbers;
        for (const auto& shown : sim::windowsOnScreen()) numbers.push_back(shown.number);
        return numbers;
    }
};

// The frame passes through to the query unchanged. The journal shows how the constants are
// recorded: `ZqWindowStyleMaskBorderless` as 0 and `ZqBackingStoreBuffered` as 2.
TEST_F(WindowSystem, AWindowIsOnScreenOnlyFromOrderFrontToClose) {
    auto window = ZqWindow::make(JvRectMake(1, 2, 3, 4), ZqWindowStyleMaskBorderless, ZqBackingStoreBuffered, true);
    EXPECT_FALSE(window->isVisible());
    EXPECT_TRUE(sim::windowsOnScreen().empty());
    // The generation is compared only for change here, so the test does not depend on its step
    // size.
    const auto before = sim::windowsOnScreenGeneration();
    window->makeKeyAndOrderFront(nullptr);
    EXPECT_TRUE(window->isVisible());
    ASSERT_EQ(sim::windowsOnScreen().size(), 1u);
    EXPECT_EQ(sim::windowsOnScreen()[0].frame, JvRectMake(1, 2, 3, 4));
    EXPECT_NE(sim::windowsOnScreenGeneration(), before);
    window->close();
    EXPECT_FALSE(window->isVisible());
    EXPECT_TRUE(sim::windowsOnScreen().empty());
    EXPECT_EQ(journalArguments("ZqWindow.initWithContentRect"),
              (std::vector<std::string>{"frame=(1, 2, 3, 4), styleMask=0, backing=2, defer=true"}));
    // The window number is 1 because this is the first window made in the test.
    EXPECT_EQ(journalArguments("ZqWindow.close"), (std::vector<std::string>{"window=1"}));
}

// A weak pointer observes the window so the test can see whether anything besides the test still
// owns it.
TEST_F(WindowSystem, TheWindowSystemKeepsAShownWindowAliveUntilItIsClosed) {
    auto window = shownWindow(23);
    const std::weak_ptr<ZqWindow> weak = window;
    // This drops the test's only strong reference. The weak pointer still locking afterwards shows
    // the window system holds one while the window is shown.
    window.reset();
    ASSERT_FALSE(weak.expired());
    weak.lock()->close();
    // The window expires immediately after `close()`, so the window system releases its reference
    // within the call itself.
    EXPECT_TRUE(weak.expired());
}

// The levels are 23, 0, 23, giving {2, 1, 3}: level 0 sits at the back, then the level-23 windows
// in the order they came forward. Ordering 1 front again moves it behind nothing at its level: {2,
// 3, 1}. Raising 2 to level 25 restacks a shown window at once, to {3, 1, 2}. Closing 3 removes
// it.
TEST_F(WindowSystem, WindowsStackByLevelThenByTheOrderTheyCameForward) {
    const auto high = shownWindow(23);    // 1
    const auto normal = shownWindow(0);   // 2
    const auto second = shownWindow(23);  // 3
    EXPECT_EQ(numbersOnScreen(), (std::vector<std::int64_t>{2, 1, 3}));
    high->makeKeyAndOrderFront(nullptr);
    EXPECT_EQ(numbersOnScreen(), (std::vector<std::int64_t>{2, 3, 1}));
    normal->setLevel(25);
    EXPECT_EQ(numbersOnScreen(), (std::vector<std::int64_t>{3, 1, 2}));
    second->close();
    EXPECT_EQ(numbersOnScreen(), (std::vector<std::int64_t>{1, 2}));
}

// Three changes are made to a shown window. The generation must end strictly greater, so it only
// grows.
TEST_F(WindowSystem, ChangesToAShownWindowReachTheQueryFaceAndMoveItsGeneration) {
    const auto window = shownWindow(23);
    auto generation = sim::windowsOnScreenGeneration();
    window->setFrame(JvRectMake(5, 6, 7, 8), true);
    window->setBackgroundColor(ZqColor::systemRedColor());
    window->setAlphaValue(0.5);
    EXPECT_GT(sim::windowsOnScreenGeneration(), generation);
    const auto shown = sim::windowsOnScreen();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].frame, JvRectMake(5, 6, 7, 8));
    EXPECT_EQ(shown[0].backgroundColor, ZqColor::systemRedColor());
    EXPECT_EQ(shown[0].alphaValue, 0.5);
    // Of the three changes, only `setFrame` with display true adds a display. Colour and alpha
    // changes leave the count at 2.
    EXPECT_EQ(window->displayCount(), 2u) << "shown once, then redisplayed with its new frame";
    EXPECT_EQ(journalArguments("ZqWindow.setBackgroundColor"),
              (std::vector<std::string>{"window=1, color=systemRedColor"}));
}

// `ZqWindow::make()` with no arguments gives the pane's own window. It has number 0, is not listed
// on screen, and still reports visible occlusion.
TEST_F(WindowSystem, ThePanesOwnWindowIsNotAWindowOfTheWindowSystem) {
    const auto pane = ZqWindow::make();
    EXPECT_EQ(pane->windowNumber(), 0);
    EXPECT_TRUE(sim::windowsOnScreen().empty());
    EXPECT_EQ(pane->occlusionState(), ZqWindowOcclusionStateVisible);
}

// `useScenario` installs a new machine whose screen list starts empty. A window shown on the
// previous machine can still be closed and then reports not visible.
TEST_F(WindowSystem, ANewMachineStartsWithNoWindowsOnScreen) {
    const auto window = shownWindow(23);
    useScenario(sim::defaultScenario());
    EXPECT_TRUE(sim::windowsOnScreen().empty());
    window->close();  // on a machine that is no longer installed: no harm
    EXPECT_FALSE(window->isVisible());
}

class Dock : public SimTest {};

// The main display is 1920 by 1080. With no dock, or dock 0, the visible frame is (0, 0, 1920,
// 1056), so 24 points are always left off the top. With dock 70 the frame starts at y 70 and is
// 1080 - 70 - 24 = 986 high. With dock 5000 the height clamps to 0 at y 1080. The second display
// keeps its full frame.
TEST_F(Dock, TheDockIsLeftOutOfTheBottomOfTheMainScreenOnly) {
    struct Case {
        const char* json;
        JvRect mainVisible;
    };
    const Case cases[] = {
        {R"({ "displays": [ { "id": 1 }, { "id": 2, "origin": { "x": 1920, "y": 0 } } ] })",
         JvRectMake(0, 0, 1920, 1056)},
        {R"({ "displays": [ { "id": 1 }, { "id": 2, "origin": { "x": 1920, "y": 0 } } ], "dock": 70 })",
         JvRectMake(0, 70, 1920, 986)},
        {R"({ "displays": [ { "id": 1 }, { "id": 2, "origin": { "x": 1920, "y": 0 } } ], "dock": 0 })",
         JvRectMake(0, 0, 1920, 1056)},
        {R"({ "displays": [ { "id": 1 }, { "id": 2, "origin": { "x": 1920, "y": 0 } } ], "dock": 5000 })",
         JvRectMake(0, 1080, 1920, 0)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        // Parsing accepts any dock value; the dock is only checked when the machine is installed
        // by `useScenario`.
        auto scenario = sim::parseScenario(c.json, "dock.json");
        ASSERT_TRUE(scenario.hasValue()) << scenario.error();
        useScenario(*scenario);
        const auto screens = ZqScreen::screens();
        ASSERT_EQ(screens.size(), 2u);
        EXPECT_EQ(screens[0]->visibleFrame(), c.mainVisible);
        EXPECT_EQ(screens[1]->visibleFrame(), screens[1]->frame());
    }
}

// Each bad dock parses successfully. `Machine::reset` refuses it with the file name, the JSON path
// `$.dock`, and a message: a negative number gets a range message, while any non-number, including
// null and objects, gets the type message.
TEST_F(Dock, ABadDockIsAScenarioError) {
    struct Case {
        const char* json;
        const char* error;
    };
    const Case cases[] = {
        {R"({ "dock": -1 })", "dock.json: $.dock: the dock's height must be 0 or more points"},
        {R"({ "dock": "tall" })", "dock.json: $.dock: the dock is a height in points, e.g. 70"},
        {R"({ "dock": { "height": 70 } })", "dock.json: $.dock: the dock is a height in points, e.g. 70"},
        {R"({ "dock": null })", "dock.json: $.dock: the dock is a height in points, e.g. 70"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        auto scenario = sim::parseScenario(c.json, "dock.json");
        ASSERT_TRUE(scenario.hasValue()) << scenario.error();
        auto made = sim::Machine::reset(*scenario);
        ASSERT_FALSE(made.hasValue());
        EXPECT_EQ(made.error().text(), c.error);
    }
}

}  // namespace
