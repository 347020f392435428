/*
 * Tests refreshDisplayPreviews against a simulated machine whose journal records each
 * displayEnclosurePreview ask. The function asks an enclosure preview per display and stores the
 * results in a DisplayNavigationState. A pass tries large previews first and, when one is missing
 * outside the tablet case, asks small ones for all. Linked displays fall back from type to vendor
 * and product to a generic item type. The records (display list, update count, heights) follow
 * either at once or on a later main-queue turn, and the previous generation of previews stays
 * readable until they do.
 */
#include "shell/DisplayNavigationPreviews.h"

#include "core/Display.h"
#include "core/TessaryDeviceDisplay.h"
#include "tests/support/Displays.h"
#include "tests/support/MachineTest.h"
#include "tests/support/Scenarios.h"

#include "platform/runtime/Executor.h"
#include "platform/runtime/MainQueue.h"

#include "platform/Kindrel.h"
#include "platform/Morvane.h"
#include "platform/morvane/DisplayControl.h"
#include "platform/sim/Machine.h"

#include <gtest/gtest.h>

#include <string_view>

namespace displays {
namespace {

using Size = XwDisplayEnclosurePreviewSize;

class DisplayNavigationPreviews : public MachineTest {
protected:
    std::shared_ptr<DisplayNavigationState> state = DisplayNavigationState::make();
};

// The first refresh returns true and fills the records at once with update count 0. After the
// queued work runs, the count is 1 and the records still list both displays in the given order.
TEST_F(DisplayNavigationPreviews, TheFirstRenderSetsTheRecordsAtOnceThenAgainAfterTheRender) {
    const std::vector<DisplayRef> displays{local(2), local(1)};
    EXPECT_TRUE(refreshDisplayPreviews(state, displays));

    ASSERT_EQ(state->unorderedDisplays().size(), 2u);
    EXPECT_EQ(state->unorderedDisplays()[0].display, displays[0]);
    EXPECT_EQ(state->update(), 0u);
    EXPECT_EQ(state->displayPreviewSize(), Size::large);
    EXPECT_EQ(state->providedDisplayPreviews.size(), 2u);
    EXPECT_EQ(state->providedDisplayPreviews.at(1).size, Size::large);

    runUntilIdle();

    EXPECT_EQ(state->update(), 1u);
    EXPECT_EQ(state->unorderedDisplays()[1].display, displays[1]);
    EXPECT_EQ(state->providedDisplayPreviews.size(), 2u);
}

// A render that finds other displays leaves the records (and the heights they reset) to the
// loop's next turn, once its frame shows the new list at the heights measured so far.
TEST_F(DisplayNavigationPreviews, TheRecordsCatchUpInTheLoopsNextTurn) {
    const auto one = local(1), two = local(2);
    refreshDisplayPreviews(state, {one, two});
    runUntilIdle();
    state->displayHeightPublished().set(120);

    // Refreshing inside a main-queue turn with fewer displays keeps that turn's records as they
    // were: count 1, both displays, height 120. It also queues a follow-up turn.
    runtime::mainQueueAsync([&] { refreshDisplayPreviews(state, {one}); });  // the render's turn
    runtime::runTurn();
    EXPECT_EQ(state->update(), 1u);
    EXPECT_EQ(state->unorderedDisplays().size(), 2u);
    EXPECT_EQ(state->displayHeight(), 120);
    EXPECT_TRUE(runtime::nextTurnQueued());

    // The follow-up turn applies the new list, bumps the count to 2 and resets the height to 0.
    runtime::runTurn();
    EXPECT_EQ(state->update(), 2u);
    EXPECT_EQ(state->unorderedDisplays().size(), 1u);
    EXPECT_EQ(state->displayHeight(), 0);
}

// An unchanged list returns false, asks nothing and leaves the count at 1.
TEST_F(DisplayNavigationPreviews, RendersWithTheSameDisplaysAskNothingAndScheduleNothing) {
    const std::vector<DisplayRef> displays{local(1), local(2)};
    refreshDisplayPreviews(state, displays);
    runUntilIdle();
    clearJournal();

    EXPECT_FALSE(refreshDisplayPreviews(state, displays));
    runUntilIdle();

    EXPECT_TRUE(journalArguments("displayEnclosurePreview").empty());
    EXPECT_EQ(state->update(), 1u);
}

// Order, count, a new DisplayRef for the same display and a turned display each count as a change.
// The refresh then returns true, asks once per display and the count reaches 2.
TEST_F(DisplayNavigationPreviews, AnyChangeOfIdentityOrderOrOrientationRebuildsEveryPreview) {
    const auto one = local(1), two = local(2), three = local(3);
    struct Case {
        std::string_view name;
        std::vector<DisplayRef> displays;
        bool turnSecond = false;
    };
    const Case cases[] = {
        {"another order", {two, one}},
        {"one more display", {one, two, three}},
        {"one display less", {one}},
        {"a new object for the same display", {one, local(2)}},
        {"a turned display", {one, two}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Resets the scenario so a display turned in an earlier case does not carry over.
        useScenario([](sim::Scenario&) {});
        auto fresh = DisplayNavigationState::make();
        refreshDisplayPreviews(fresh, {one, two});
        runUntilIdle();
        if (c.turnSecond) {
            useScenario([](sim::Scenario& scenario) { scenario.displays[1].orientation = 90; });
        }
        clearJournal();

        EXPECT_TRUE(refreshDisplayPreviews(fresh, c.displays));
        EXPECT_EQ(journalArguments("displayEnclosurePreview").size(), c.displays.size());
        runUntilIdle();
        EXPECT_EQ(fresh->update(), 2u);
        EXPECT_EQ(fresh->unorderedDisplays().size(), c.displays.size());
    }
}

// An empty list counts as a change, takes the large size and clears both maps, including an entry
// set by hand.
TEST_F(DisplayNavigationPreviews, NoDisplaysGiveTheLargeSizeAndEmptyMaps) {
    state->providedDisplayPreviews[1] = DisplayNavigationPreview{};
    state->setDisplays({local(1)});
    EXPECT_TRUE(refreshDisplayPreviews(state, {}));
    EXPECT_EQ(state->displayPreviewSize(), Size::large);
    EXPECT_TRUE(state->providedDisplayPreviews.empty());
    EXPECT_TRUE(state->crossdeckDisplayPreviews.empty());
}

// Display 2 lacks a large preview, so the large pass stops there and never asks the linked display
// large. The small pass asks every display again, the linked one by type, and every stored preview
// is small. As the tablet case shows, size=1 is a large ask and size=0 a small one.
TEST_F(DisplayNavigationPreviews, OneMissingLargePreviewMakesEveryDisplayUseSmallOnes) {
    sim::leaveOutLargePreview(2);
    const auto korvo = linked([](auto& v) { v.orientation = CrossdeckDisplayOrientation::right; }, "com.tavrel.korvo");
    clearJournal();

    refreshDisplayPreviews(state, {local(1), local(2), korvo});

    EXPECT_EQ(state->displayPreviewSize(), Size::small);
    EXPECT_EQ(journalArguments("displayEnclosurePreview"), (std::vector<std::string>{
                                                               "size=1, display=1, fallback=false, orientation=0",
                                                               "size=1, display=2, fallback=false, orientation=0",
                                                               "size=0, display=1, fallback=false, orientation=0",
                                                               "size=0, display=2, fallback=false, orientation=0",
                                                               "size=0, type=\"com.tavrel.korvo\", orientation=180",
                                                           }));
    ASSERT_EQ(state->providedDisplayPreviews.size(), 2u);
    EXPECT_EQ(state->providedDisplayPreviews.at(1).size, Size::small);
    EXPECT_EQ(state->crossdeckDisplayPreviews.at(CrossdeckDisplayID(7)).size, Size::small);
}

// The injected fault empties only the first ask. The tablet is then asked small at once, and the
// pass goes on large, so display 1 keeps a large preview.
TEST_F(DisplayNavigationPreviews, ATabletWithoutALargePreviewTakesTheSmallOneWithoutFailingThePass) {
    const auto tablet = linked([](auto&) {}, "com.tavrel.pellin.8");
    // Only the first asking, the tablet's large preview, finds nothing.
    sim::Machine::shared()->faults().inject(
        {"displayEnclosurePreview", std::nullopt, sim::FaultAnswer::of(sim::FaultKind::none)});
    clearJournal();

    refreshDisplayPreviews(state, {tablet, local(1)});

    EXPECT_EQ(state->displayPreviewSize(), Size::large);
    EXPECT_EQ(journalArguments("displayEnclosurePreview"),
              (std::vector<std::string>{
                  "size=1, type=\"com.tavrel.pellin.8\", fallback=false, orientation=0",
                  "size=0, type=\"com.tavrel.pellin.8\", fallback=false, orientation=0",
                  "size=1, display=1, fallback=false, orientation=0",
              }));
    EXPECT_EQ(state->crossdeckDisplayPreviews.at(CrossdeckDisplayID(7)).size, Size::small);
    EXPECT_EQ(state->providedDisplayPreviews.at(1).size, Size::large);
}

// With both vendor and product present, a typeless linked display is asked by that pair. With only
// a vendor it goes straight to the public.item type in the small pass. A pair the catalogue lacks
// is tried large, then small, then as public.item. Each path stores a preview under the display's
// id.
TEST_F(DisplayNavigationPreviews, LinkedDisplaysFallBackFromTypeToVendorAndProductToAnyItem) {
    struct Case {
        std::string_view name;
        std::function<void(CrossdeckDisplay::Values&)> edit;
        std::optional<std::string> type;
        std::vector<std::string> calls;
        Size size;
    };
    const Case cases[] = {
        {"by vendor and product",
         [](auto& v) {
             v.vendorID = 4268;
             v.productID = 41337;
         },
         std::nullopt,
         {"size=1, vendor=4268, product=41337, fallback=false, orientation=0"},
         Size::large},
        {"neither type nor both IDs: the item type in the second pass",
         [](auto& v) {
             v.vendorID = 4268;
             v.orientation = CrossdeckDisplayOrientation::left;
         },
         std::nullopt,
         {"size=0, type=\"public.item\", orientation=90"},
         Size::small},
        {"a pair the catalogue lacks: the item type after it",
         [](auto& v) {
             v.vendorID = 4268;
             v.productID = 0;
         },
         std::nullopt,
         {"size=1, vendor=4268, product=0, fallback=false, orientation=0",
          "size=0, vendor=4268, product=0, fallback=false, orientation=0",
          "size=0, type=\"public.item\", orientation=0"},
         Size::small},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto fresh = DisplayNavigationState::make();
        const auto display = linked(c.edit, c.type);
        clearJournal();
        refreshDisplayPreviews(fresh, {display});
        EXPECT_EQ(journalArguments("displayEnclosurePreview"), c.calls);
        EXPECT_EQ(fresh->displayPreviewSize(), c.size);
        EXPECT_EQ(fresh->crossdeckDisplayPreviews.count(CrossdeckDisplayID(7)), 1u);
    }
}

// The faceless display gets no ask, so the only ask is for display 1 and the size stays large.
TEST_F(DisplayNavigationPreviews, ADisplayWithNeitherFaceIsSkippedWithoutFailingThePass) {
    const auto display = faceless(-3);
    clearJournal();
    refreshDisplayPreviews(state, {display, local(1)});
    EXPECT_EQ(state->displayPreviewSize(), Size::large);
    EXPECT_EQ(journalArguments("displayEnclosurePreview").size(), 1u);
}

TEST_F(DisplayNavigationPreviews, TheGenerationBeforeIsKeptUntilTheRecordsCatchUp) {
    const auto one = local(1), two = local(2);
    refreshDisplayPreviews(state, {one, two});
    runUntilIdle();

    // Dropping display 2 moves its preview to the old map, where lookups can still find it until
    // the records catch up. The old map empties once the queued work has run.
    refreshDisplayPreviews(state, {one});
    EXPECT_EQ(state->oldProvidedDisplayPreviews.count(2), 1u);
    EXPECT_EQ(state->providedDisplayPreviews.count(2), 0u);

    runUntilIdle();
    EXPECT_TRUE(state->oldProvidedDisplayPreviews.empty());
}

}  // namespace
}  // namespace displays
