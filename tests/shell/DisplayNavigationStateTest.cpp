/*
 * Tests DisplayNavigationState, the shared object that holds the chooser's display records,
 * preview caches, measured heights and update counter. Each test makes a fresh state through
 * make(), often counts objectWillChange signals through a sink subscription, and then checks the
 * effect of one operation: replacing the displays, fetching the generic preview, posting the
 * tablet-preferences notification, or recording measured heights.
 */
#include "shell/DisplayNavigationState.h"
#include "shell/DisplayNavigationPreviews.h"
#include "shell/DisplayNavigationViews.h"

#include "core/Display.h"
#include "tests/support/Displays.h"
#include "tests/support/MachineTest.h"
#include "tests/support/Scenarios.h"

#include "platform/Morvane.h"
#include "platform/runtime/NotificationCenter.h"
#include "platform/sim/Machine.h"
#include "platform/tandel/TandelNotifications.h"

#include <gtest/gtest.h>

namespace displays {
namespace {

class DisplayNavigationStateTest : public MachineTest {};

TEST_F(DisplayNavigationStateTest, SetDisplaysReplacesTheRecordsDropsTheOlderPreviewsAndMeasuresAgain) {
    auto state = DisplayNavigationState::make();
    state->oldProvidedDisplayPreviews[1] = DisplayNavigationPreview{};
    state->oldCrossdeckDisplayPreviews[CrossdeckDisplayID(4)] = DisplayNavigationPreview{};
    state->providedDisplayPreviews[2] = DisplayNavigationPreview{};
    // The heights start non-zero so that their reset to 0 by setDisplays can be seen.
    state->displayHeightPublished().set(120);
    state->titleHeightPublished().set(30);
    int signals = 0;
    // The subscription must stay alive for the sink to keep counting, so it is held until the test
    // ends.
    auto subscription = state->objectWillChange().sink([&] { ++signals; });

    // Scenario index 2 is expected to be display 3, which is why local(3) reads 270.
    useScenario([](sim::Scenario& scenario) { scenario.displays[2].orientation = 270; });
    const std::vector<DisplayRef> displays{local(3), local(1)};
    state->setDisplays(displays);

    ASSERT_EQ(state->unorderedDisplays().size(), 2u);
    // The records follow the order of the vector passed in, not any chooser order.
    EXPECT_EQ(state->unorderedDisplays()[0].display, displays[0]);
    EXPECT_EQ(state->unorderedDisplays()[0].rotation, 270);
    EXPECT_EQ(state->unorderedDisplays()[1].display, displays[1]);
    // Both old preview maps are emptied, while the current provided map keeps its entry.
    EXPECT_TRUE(state->oldProvidedDisplayPreviews.empty());
    EXPECT_TRUE(state->oldCrossdeckDisplayPreviews.empty());
    EXPECT_EQ(state->providedDisplayPreviews.size(), 1u);
    // One setDisplays moves the update counter from 0 to 1.
    EXPECT_EQ(state->update(), 1u);
    EXPECT_EQ(state->displayHeight(), 0);
    EXPECT_EQ(state->titleHeight(), 0);
    EXPECT_EQ(signals, 3);  // update, then both heights
}

TEST_F(DisplayNavigationStateTest, TheGenericPreviewIsAskedForOnceAtSizeZero) {
    auto state = DisplayNavigationState::make();
    // The journal is cleared after make(), so only the requests that generic() itself makes are
    // counted.
    sim::Machine::shared()->journal().clear();
    const auto& first = state->generic();
    const auto& second = state->generic();
    // The second call returns the same object, and the journal holds a single request, so the
    // generic preview is made once and then cached.
    EXPECT_EQ(&first, &second);
    ASSERT_NE(first.icon, nullptr);
    EXPECT_EQ(first.size, XwDisplayEnclosurePreviewSize::small);
    EXPECT_EQ(journalArguments("displayEnclosurePreview"),
              (std::vector<std::string>{"size=0, type=\"public.display\", orientation=0"}));
}

// When the platform gives back no preview, the generic preview keeps a null icon and an error is
// logged instead of the call failing.
TEST_F(DisplayNavigationStateTest, AGenericPreviewThePlatformCannotMakeLeavesAnEmptyOne) {
    auto state = DisplayNavigationState::make();
    sim::Machine::shared()->faults().inject(
        {"displayEnclosurePreview", std::nullopt, sim::FaultAnswer::of(sim::FaultKind::none)});
    EXPECT_EQ(state->generic().icon, nullptr);
    EXPECT_EQ(messages(ulog::Level::error), std::vector<std::string>{"No generic display preview"});
}

// The notification only signals observers once. The update counter and the heights are left as
// they were.
TEST_F(DisplayNavigationStateTest, TheTabletPreferencesNotificationReevaluatesObserversOnly) {
    auto state = DisplayNavigationState::make();
    int signals = 0;
    auto subscription = state->objectWillChange().sink([&] { ++signals; });
    ZqNotificationCenter::defaultCenter().post(TandelDisplayManagerPreferencesChangedNotification);
    EXPECT_EQ(signals, 1);
    EXPECT_EQ(state->update(), 0u);
    EXPECT_EQ(state->displayHeight(), 0);
}

// A smaller height leaves the stored value in place, but every call still signals: three calls
// give three signals.
TEST_F(DisplayNavigationStateTest, RecordingKeepsTheTallestHeightAndAlwaysAnnouncesTheWrite) {
    auto state = DisplayNavigationState::make();
    state->displayHeightPublished().set(100);
    int signals = 0;
    auto subscription = state->objectWillChange().sink([&] { ++signals; });
    // Only the height of the proxy's size matters here, and the width is held at 50.
    auto measured = [](double height) { return zentra::GeometryProxy({}, {}, {50, height}, {}); };

    recordTallest(*state, MeasuredHeight::display, measured(80));
    EXPECT_EQ(state->displayHeight(), 100);
    EXPECT_EQ(signals, 1);

    recordTallest(*state, MeasuredHeight::display, measured(120));
    recordTallest(*state, MeasuredHeight::title, measured(30));
    EXPECT_EQ(state->displayHeight(), 120);
    EXPECT_EQ(state->titleHeight(), 30);
    EXPECT_EQ(signals, 3);
}

}  // namespace
}  // namespace displays
