/*
 * Tests building a DisplayNavigationItem from a display and a shared DisplayNavigationState, which
 * holds current and previous preview maps plus a generic preview. make picks a preview, scales it
 * to a thumbnail and derives the screen frame, tablet layout, screen size and alignment through
 * the geometry functions. Items for the same display id compare and hash equal.
 */
#include "shell/DisplayNavigationItem.h"
#include "shell/DisplayNavigationPreviews.h"
#include "shell/DisplayNavigationState.h"

#include "core/Display.h"
#include "core/TessaryDeviceDisplay.h"
#include "tests/support/Displays.h"
#include "tests/support/MachineTest.h"
#include "tests/support/Scenarios.h"

#include "platform/Morvane.h"

#include <gtest/gtest.h>

#include <string_view>

namespace displays {
namespace {

// A 400x300 image with 200- and 400-wide representations, so its preview scale is 200/400 = 0.5.
// The corner radius lets a test tell which preview an item took.
DisplayNavigationPreview preview(double cornerRadius) {
    auto image = ZqImage::withRepresentations({400, 300}, {{200, 150, nullptr}, {400, 300, nullptr}});
    return {image, JvRectMake(10, 20, 100, 50), XwDisplayEnclosurePreviewSize::large, cornerRadius};
}

class DisplayNavigationItemTest : public MachineTest {
protected:
    std::shared_ptr<DisplayNavigationState> state = DisplayNavigationState::make();
};

TEST_F(DisplayNavigationItemTest, ScalesThePreviewAndPlacesTheScreenInIt) {
    state->providedDisplayPreviews[1] = preview(6);
    const auto item = DisplayNavigationItem::make(local(1), state);

    EXPECT_EQ(item->id, 1);
    EXPECT_EQ(item->thumbnail, state->providedDisplayPreviews[1].icon);
    EXPECT_EQ(item->thumbSize, (zentra::Size{200, 150}));
    EXPECT_EQ(item->cornerRadius, 6);
    // Thumbnail is 400*0.5 by 300*0.5 = 200x150. Screen x is 10*0.5 = 5 and y is (300 - 20 -
    // 50)*0.5 = 115. Size is 100*0.5 + 1 by 50*0.5 + 1 = 51x26, repeated as screenSize. A local
    // display is no tablet, so the picture is centered.
    EXPECT_EQ(item->screenFrame, (zentra::Rect{5, 115, 51, 26}));
    EXPECT_EQ(item->screenSize, (zentra::Size{51, 26}));
    EXPECT_EQ(item->deviceFrame, (zentra::Rect{0, 0, 200, 150}));
    EXPECT_FALSE(item->tandel.isTandel);
    EXPECT_EQ(item->screenAlignment(), zentra::Alignment::center());
}

// The current generation wins over the one before, which wins over the generic preview. This holds
// alike for the local display keyed by id 2 and the linked one keyed by CrossdeckDisplayID(7).
TEST_F(DisplayNavigationItemTest, TakesTheCurrentPreviewThenTheOneBeforeThenTheGenericOne) {
    struct Case {
        std::string_view name;
        bool current;
        bool old;
        double cornerRadius;  // tells which one was taken
    };
    const Case cases[] = {
        {"both generations", true, true, 1},
        {"only the generation before", false, true, 2},
        {"neither", false, false, -1},
    };
    const auto korvo = linked([](auto&) {}, "com.tavrel.korvo");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto fresh = DisplayNavigationState::make();
        if (c.current)
            fresh->providedDisplayPreviews[2] = fresh->crossdeckDisplayPreviews[CrossdeckDisplayID(7)] = preview(1);
        if (c.old)
            fresh->oldProvidedDisplayPreviews[2] = fresh->oldCrossdeckDisplayPreviews[CrossdeckDisplayID(7)] =
                preview(2);
        const double expected = c.cornerRadius < 0 ? fresh->generic().cornerRadius : c.cornerRadius;
        EXPECT_EQ(DisplayNavigationItem::make(local(2), fresh)->cornerRadius, expected);
        EXPECT_EQ(DisplayNavigationItem::make(korvo, fresh)->cornerRadius, expected);
    }
}

// A display with neither a local nor a linked face falls back to the generic preview and logs
// exactly one error.
TEST_F(DisplayNavigationItemTest, ADisplayWithNeitherFaceGetsTheGenericPreviewAndALoggedError) {
    const auto display = faceless(-3);
    const auto item = DisplayNavigationItem::make(display, state);
    EXPECT_EQ(item->thumbnail, state->generic().icon);
    EXPECT_EQ(messages(ulog::Level::error),
              std::vector<std::string>{"Display -3 has neither a local nor a linked display"});
}

// A head-worn tablet shows neither sidebar nor strip, and spaces spanning displays drop only the
// strip.
TEST_F(DisplayNavigationItemTest, ATabletFitsItsPictureBesideSidebarAndTouchStrip) {
    struct Case {
        std::string_view name;
        bool headWorn;
        bool spacesSpanDisplays;
        TandelLayout layout;
    };
    const Case cases[] = {
        {"own spaces: sidebar and touch strip", false, false, {true, true, false, true, false}},
        {"spaces spanning the displays: no touch strip", false, true, {true, true, false, false, false}},
        {"a head-worn device: neither", true, false, {true, false, false, false, false}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        restart(tabletScenario(c.headWorn, c.spacesSpanDisplays));
        auto fresh = DisplayNavigationState::make();
        refreshDisplayPreviews(fresh, {local(20)});
        const auto item = DisplayNavigationItem::make(local(20), fresh);

        EXPECT_EQ(item->tandel, c.layout);
        const auto mode = panel(20)->currentMode();
        ASSERT_NE(mode, nullptr);
        const JvSize pixels{static_cast<double>(mode->width()), static_cast<double>(mode->height())};
        const zentra::Size frame{item->screenFrame.width, item->screenFrame.height};
        // The expected size is recomputed from the item's own screen frame and the panel's current
        // mode. The test therefore checks the wiring rather than fixed numbers.
        EXPECT_EQ(item->screenSize, tandelScreenSize(frame, c.layout, pixels));
        EXPECT_EQ(item->screenAlignment(), screenAlignment(c.layout));
    }
}

// Two items made separately for display 1 are equal, hash equal and give equal handles, while
// display 2 differs.
TEST_F(DisplayNavigationItemTest, ItemsAreEqualByDisplayID) {
    const auto a = DisplayNavigationItem::make(local(1), state);
    const auto b = DisplayNavigationItem::make(local(1), state);
    const auto c = DisplayNavigationItem::make(local(2), state);
    EXPECT_EQ(*a, *b);
    EXPECT_FALSE(*a == *c);
    EXPECT_EQ(std::hash<DisplayNavigationItem>{}(*a), std::hash<DisplayNavigationItem>{}(*b));
    EXPECT_EQ((DisplayNavigationItemHandle{a}), (DisplayNavigationItemHandle{b}));
}

}  // namespace
}  // namespace displays
