/*
 * Checks ScreenBorders, which frames one display with four thin windows, using a simulated main
 * 1920x1080 display that has a smaller mode and a same-size display placed above it. Each test
 * makes borders for one display id, shows or hides them, and compares the four window frames, the
 * windows the simulated window system reports and the window-creation journal. Later tests switch
 * the mode, or inject a failing mode query and post a reconfigure notification, to check that
 * shown borders follow the display, hidden ones stay hidden, and a failed query leaves frames as
 * they were.
 */
#include "arrangement/ScreenBorders.h"

#include "tests/support/MachineTest.h"
#include "tests/support/Scenarios.h"

#include "platform/halcyra/HalcyraPart.h"
#include "platform/morvane/DisplayControl.h"
#include "platform/morvane/MorvaneNotifications.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <vector>

namespace displays {
namespace {

// The main display, 1920 by 1080 with the menu bar and a 70-point dock, and display 2 of the
// same size right above it; display 1 also has a smaller mode to switch to.
sim::Scenario mainAndAbove() {
    auto scenario = sim::rowOfDisplays(2);
    scenario.displays[0].modes = {sim::ModeSpec{.number = 1, .width = 1920, .height = 1080},
                                  sim::ModeSpec{.number = 2, .width = 1280, .height = 720}};
    scenario.displays[0].currentMode = 1;
    // A y of -1080 with height 1080 puts display 2's bottom edge exactly on display 1's top edge.
    scenario.displays[1].bounds = JvRectMake(0, -1080, 1920, 1080);
    scenario.sections["dock"] = 70;
    return scenario;
}

// Missing windows give an empty rect, so a hidden border reads as four zero rects.
std::array<JvRect, 4> framesOf(const ScreenBorders& borders) {
    std::array<JvRect, 4> frames{};
    const auto windows = borders.windows();
    for (std::size_t i = 0; i < windows.size(); ++i) frames[i] = windows[i] ? windows[i]->frame() : JvRect{};
    return frames;
}

class ScreenBordersTest : public MachineTest {
protected:
    void SetUp() override {
        MachineTest::SetUp();
        useScenario(mainAndAbove());
    }
};

TEST_F(ScreenBordersTest, TheMainDisplayIsFramedBelowItsMenuBarWhateverItsDock) {
    const auto borders = ScreenBorders::make(1);
    // Main display: origin 0. Display 2 at y -1080 gives 1080; both cases fit the main height
    // minus the rect's bottom edge, 1080 - (-1080 + 1080).
    EXPECT_EQ(borders->flippedOriginForGlobalRect(JvRectMake(0, 0, 1920, 1080)), 0);
    EXPECT_EQ(borders->menubarHeightForScreenRect(JvRectMake(0, 0, 0, 0)), 24);
    borders->showDisplayBorders();
    EXPECT_TRUE(borders->showing());
    // Frames are 8 points thick. The side windows start at y 8 and are the display height minus
    // the 24-point menu bar high, 1080 - 24 = 1056; the top window sits at 1080 - 8 = 1072. The
    // dock's 70 points change nothing.
    EXPECT_EQ(framesOf(*borders), (std::array<JvRect, 4>{JvRectMake(0, 8, 8, 1056), JvRectMake(0, 1072, 1920, 8),
                                                         JvRectMake(1912, 8, 8, 1056), JvRectMake(0, 0, 1920, 8)}));
}

TEST_F(ScreenBordersTest, ADisplayAboveTheMainOneHasNoMenuBarAndItsSidesReachPastItsTop) {
    const auto borders = ScreenBorders::make(2);
    EXPECT_EQ(borders->flippedOriginForGlobalRect(JvRectMake(0, -1080, 1920, 1080)), 1080);
    EXPECT_EQ(borders->menubarHeightForScreenRect(JvRectMake(0, 1080, 0, 0)), 0);
    borders->showDisplayBorders();
    // Without a menu bar the sides are the full 1080 high, from 1088 to 2168, past the top window
    // at 2152.
    EXPECT_EQ(framesOf(*borders),
              (std::array<JvRect, 4>{JvRectMake(0, 1088, 8, 1080), JvRectMake(0, 2152, 1920, 8),
                                     JvRectMake(1912, 1088, 8, 1080), JvRectMake(0, 1080, 1920, 8)}));
}

TEST_F(ScreenBordersTest, TheWindowSystemShowsFourRedStationaryWindowsJustBelowTheMenuBar) {
    const auto borders = ScreenBorders::make(1);
    borders->showDisplayBorders();
    const auto shown = sim::windowsOnScreen();
    ASSERT_EQ(shown.size(), 4u);
    const auto windows = borders->windows();
    for (std::size_t i = 0; i < shown.size(); ++i) {
        SCOPED_TRACE(i);
        // The window system lists the windows in the same order as the borders' array.
        EXPECT_EQ(shown[i].window, windows[i]) << "the left window is the farthest back";
        EXPECT_EQ(shown[i].styleMask, ZqWindowStyleMaskBorderless);
        EXPECT_EQ(shown[i].backingType, 2u);
        EXPECT_EQ(shown[i].level, 23);
        EXPECT_EQ(shown[i].alphaValue, 1.0);
        EXPECT_EQ(shown[i].backgroundColor, ZqColor::systemRedColor());
        EXPECT_EQ(shown[i].collectionBehavior, 0x10u);
        EXPECT_FALSE(shown[i].releasedWhenClosed);
        EXPECT_TRUE(windows[i]->isVisible());
        EXPECT_EQ(windows[i]->orderedFrontBy(), borders.get());
    }
    const auto made = journalArguments("ZqWindow.initWithContentRect");
    ASSERT_EQ(made.size(), 4u);
    // The first window created has the left frame and is not deferred.
    EXPECT_EQ(made[0], "frame=(0, 8, 8, 1056), styleMask=0, backing=2, defer=false");
}

TEST_F(ScreenBordersTest, ShowingAgainMovesTheSameWindowsAndHidingLetsThemGo) {
    const auto borders = ScreenBorders::make(1);
    borders->showDisplayBorders();
    const auto first = borders->windows();
    // Showing again reuses the four windows: no new one is created and each is displayed a second
    // time.
    borders->showDisplayBorders();
    EXPECT_EQ(borders->windows(), first);
    EXPECT_EQ(sim::windowsOnScreen().size(), 4u);
    EXPECT_EQ(journalCount("ZqWindow.initWithContentRect"), 4u);
    for (const auto& window : first) EXPECT_EQ(window->displayCount(), 2u);

    const std::weak_ptr<ZqWindow> left = first[0];
    borders->hideDisplayBorders();
    EXPECT_FALSE(borders->showing());
    EXPECT_FALSE(first[0]->isVisible());
    EXPECT_TRUE(sim::windowsOnScreen().empty());
    // Hiding clears all four slots, and the next show creates new windows.
    EXPECT_EQ(borders->windows(), (std::array<ZqWindowRef, 4>{}));

    borders->showDisplayBorders();
    const auto second = borders->windows();
    for (std::size_t i = 0; i < 4; ++i) EXPECT_NE(second[i], first[i]) << i;
    EXPECT_EQ(sim::windowsOnScreen().size(), 4u);
    EXPECT_EQ(framesOf(*borders)[1], JvRectMake(0, 1072, 1920, 8));
}

TEST_F(ScreenBordersTest, AHiddenFrameOutlivesNoWindowAndIgnoresReconfigurations) {
    const auto borders = ScreenBorders::make(1);
    borders->showDisplayBorders();
    std::weak_ptr<ZqWindow> left = borders->windows()[0];
    borders->hideDisplayBorders();
    // The weak pointer expires on hide, so the borders keep no reference of their own.
    EXPECT_TRUE(left.expired()) << "nothing but the window system held the window";

    // A mode change while hidden does not bring the borders back.
    ASSERT_TRUE(sim::changeMode(1, 2));
    runUntilIdle();
    EXPECT_FALSE(borders->showing());
    EXPECT_TRUE(sim::windowsOnScreen().empty());
}

TEST_F(ScreenBordersTest, ShownBordersFollowAModeChange) {
    const auto borders = ScreenBorders::make(1);
    borders->showDisplayBorders();
    const auto windows = borders->windows();
    ASSERT_TRUE(sim::changeMode(1, 2));
    runUntilIdle();
    EXPECT_EQ(borders->windows(), windows);
    // At 1280x720 the sides are 720 - 24 = 696 high, the top sits at 712 and the right at 1280 - 8
    // = 1272, with the same window objects.
    EXPECT_EQ(framesOf(*borders), (std::array<JvRect, 4>{JvRectMake(0, 8, 8, 696), JvRectMake(0, 712, 1280, 8),
                                                         JvRectMake(1272, 8, 8, 696), JvRectMake(0, 0, 1280, 8)}));
}

TEST_F(ScreenBordersTest, AFailedPlacementLeavesShownWindowsWhereTheyWere) {
    const auto borders = ScreenBorders::make(1);
    borders->showDisplayBorders();
    const auto before = framesOf(*borders);
    // Only the first call to the mode-description query fails; the reconfigure that follows cannot
    // place the windows, so they keep their frames and the failure is logged once.
    machine()->faults().inject({"JvsGetDisplayModeDescriptionOfLength", 1, sim::FaultAnswer::withStatus(1001)});
    sim::postNotifications({kXwDisplaysReconfigureNotification});
    runUntilIdle();
    EXPECT_TRUE(borders->showing());
    EXPECT_EQ(framesOf(*borders), before);
    EXPECT_EQ(sim::windowsOnScreen().size(), 4u);
    EXPECT_EQ(countMessagesStartingWith("JvsGetDisplayModeDescriptionOfLength failed for display id (1), error = "),
              1u);
}

}  // namespace
}  // namespace displays
