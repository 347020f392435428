/*
 * Tests the pane object's own behaviour against the simulated machine. Application activation,
 * pane selection and window occlusion together decide which discovery mode is sent: "2", logged as
 * detailed, only when a window is stored, the application is active, the pane is selected and the
 * window is visible. Otherwise "1", logged as presence, is sent. Other tests check that selection
 * logs on the calling thread but changes state on main, and how occlusion tasks are replaced or
 * kept when windows change. Teardown cancelling every task, retention of the settings host and the
 * selectors the pane answers are covered as well.
 */
#include "tests/shell/PaneFixture.h"

#include "shell/DisplayNavigation.h"
#include "shell/PanorelExtension.h"

#include "platform/Halcyra.h"
#include "platform/halcyra/HalcyraControl.h"
#include "platform/sim/Machine.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace displays {
namespace {

using Level = ulog::Level;
using Strings = std::vector<std::string>;

// An occlusion state with no flags set, so the visible flag is clear.
constexpr ZqWindowOcclusionState kHidden = 0;

class PaneObjectTest : public PaneTest {
protected:
    void SetUp() override {
        PaneTest::SetUp();
        pane = PanorelExtension::make();
    }
    std::shared_ptr<PanorelExtension> pane;
};

// Each notification task is checked on its own: the other one is cancelled, or a state is set so
// that only one task's notification causes a change.
TEST_F(PaneObjectTest, ANewPaneObjectStartsInactiveUnselectedWithTwoActivationTasks) {
    EXPECT_FALSE(pane->isActive());
    EXPECT_FALSE(pane->isSelected());
    EXPECT_FALSE(pane->showAdvancedSettingsSheet());
    EXPECT_FALSE(pane->showArrangementSheet());
    EXPECT_FALSE(pane->showDusklumeSheet());
    EXPECT_EQ(pane->scrollTarget(), DeepLinkAnchorKey::displaysSection);
    EXPECT_EQ(pane->zqWindow(), nullptr);
    EXPECT_EQ(pane->settingsHost(), nullptr);
    EXPECT_NE(pane->displayNavigationState(), nullptr);
    EXPECT_FALSE(pane->windowOcclusionStateTask());
    ASSERT_EQ(pane->notificationTasks().size(), 2u);
    EXPECT_FALSE(pane->notificationTasks()[0] == pane->notificationTasks()[1]);
    runUntilIdle();
    EXPECT_TRUE(modesSent().empty());

    // The first task follows becoming active, the second resigning.
    pane->notificationTasks()[0].cancel();
    // With the first task cancelled, activation reaches nothing, so the pane stays inactive and no
    // mode is sent.
    sim::activateApplication();
    runUntilIdle();
    EXPECT_FALSE(pane->isActive());
    EXPECT_TRUE(modesSent().empty());
    // Set directly so that resigning is a real change. The pane turns inactive and sends "1",
    // because the pane is unselected and has no window.
    pane->setIsActive(true);
    sim::resignApplication();
    runUntilIdle();
    EXPECT_FALSE(pane->isActive());
    EXPECT_EQ(modesSent(), Strings{"1"});
}

TEST_F(PaneObjectTest, DiscoveryIsDetailedExactlyWhenWindowActiveSelectedAndVisible) {
    struct Row {
        const char* what;
        bool hasWindow;
        bool active;
        bool selected;
        ZqWindowOcclusionState occlusion;
        const char* mode;
    };
    // Each row varies one condition from the case where all four hold. The `| 8` rows show that
    // only the visible bit counts, whatever other bits are set.
    const Row rows[] = {
        {"all four hold", true, true, true, ZqWindowOcclusionStateVisible, "2"},
        {"visible among other flags", true, true, true, ZqWindowOcclusionStateVisible | 8, "2"},
        {"no window", false, true, true, ZqWindowOcclusionStateVisible, "1"},
        {"application inactive", true, false, true, ZqWindowOcclusionStateVisible, "1"},
        {"pane unselected", true, true, false, ZqWindowOcclusionStateVisible, "1"},
        {"window hidden", true, true, true, kHidden, "1"},
        {"other flags without visible", true, true, true, 8, "1"},
        {"nothing holds", false, false, false, kHidden, "1"},
    };
    // The fixture's pane is released so that only each row's `subject` reacts to notifications.
    pane.reset();
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        // Each row starts over, so the journal and the log are empty and the application is
        // inactive again.
        startWith(sim::defaultScenario());
        auto subject = PanorelExtension::make();
        auto window = ZqWindow::make();
        // The occlusion is set on the window even in rows that never store it, so "no window"
        // differs from "all four hold" only in the stored window.
        sim::setOcclusionState(window, row.occlusion);
        if (row.hasWindow) subject->setWindow(window);
        if (row.active) sim::activateApplication();
        runUntilIdle();
        if (row.selected) {
            subject->willSelect();
        } else {
            subject->didUnselect();
        }
        runUntilIdle();
        const auto modes = modesSent();
        // Activation and selection can each send a mode, so only the last one sent is compared.
        ASSERT_FALSE(modes.empty());
        EXPECT_EQ(modes.back(), row.mode);
        const char* expected =
            std::string(row.mode) == "2" ? "Setting discoveryMode to .detailed" : "Setting discoveryMode to .presence";
        EXPECT_EQ(lines().back(), (Line{Level::info, expected}));
    }
}

TEST_F(PaneObjectTest, SelectingAVisibleActivePaneDetailsDiscoveryAndUnselectingDropsIt) {
    auto window = ZqWindow::make();
    pane->setWindow(window);
    sim::activateApplication();
    runUntilIdle();
    EXPECT_TRUE(pane->isActive());
    // Activation alone sends "1", because the pane is not yet selected.
    EXPECT_EQ(modesSent(), Strings{"1"});

    pane->willSelect();
    // Logged on the spot; the state changes at a later turn of main.
    EXPECT_EQ(lines().back(), (Line{Level::info, "Displays is being selected"}));
    // The log line comes from `willSelect` itself, but `isSelected` changes only after main has
    // run.
    EXPECT_FALSE(pane->isSelected());
    runUntilIdle();
    EXPECT_TRUE(pane->isSelected());
    EXPECT_EQ(modesSent(), (Strings{"1", "2"}));

    // Hidden behind other windows: presence at the next occlusion notification.
    sim::setOcclusionState(window, kHidden);
    runUntilIdle();
    // The occlusion task alone reacts to the hidden state, dropping to "1" while the pane stays
    // selected and active.
    EXPECT_EQ(modesSent(), (Strings{"1", "2", "1"}));
    sim::setOcclusionState(window, ZqWindowOcclusionStateVisible);
    runUntilIdle();
    EXPECT_EQ(modesSent(), (Strings{"1", "2", "1", "2"}));

    pane->didUnselect();
    EXPECT_EQ(lines().back(), (Line{Level::info, "Displays is being unselected"}));
    runUntilIdle();
    EXPECT_FALSE(pane->isSelected());
    EXPECT_EQ(modesSent(), (Strings{"1", "2", "1", "2", "1"}));
}

// A second selection repeats the log line and the mode send but leaves `isSelected` unchanged, so
// observers are told only once. Both sends are "1", because no window is stored.
TEST_F(PaneObjectTest, SelectingTwiceLogsAndSendsTwiceButNotifiesOnce) {
    ChangeCounter selected([this] { (void)pane->isSelected(); });
    pane->willSelect();
    runUntilIdle();
    EXPECT_EQ(selected.count(), 1);
    pane->willSelect();
    runUntilIdle();
    EXPECT_EQ(selected.count(), 1);
    EXPECT_EQ(modesSent(), (Strings{"1", "1"}));
    std::size_t logged = 0;
    for (const auto& message : messages()) logged += message == "Displays is being selected";
    EXPECT_EQ(logged, 2u);
}

// All three log lines are written on the host thread before `join` returns, but selection and
// scroll target change only after main runs.
TEST_F(PaneObjectTest, SelectionFromAnotherThreadLogsThereAndChangesStateOnMain) {
    std::thread host([&] {
        pane->willSelect();
        pane->revealElement("profileSection");
    });
    host.join();
    EXPECT_EQ(messages(),
              (Strings{"Displays is being selected", "Received request to reveal \u201CprofileSection\u201D",
                       "Setting scroll target to \u201CprofileSection\u201D"}));
    EXPECT_FALSE(pane->isSelected());
    EXPECT_EQ(pane->scrollTarget(), DeepLinkAnchorKey::displaysSection);
    runUntilIdle();
    EXPECT_TRUE(pane->isSelected());
    EXPECT_EQ(pane->scrollTarget(), DeepLinkAnchorKey::profileSection);
}

// Setting the window it already holds does not notify `zqWindow` observers. The occlusion task,
// however, is replaced by a new one, and the old one is cancelled and finished by the time main is
// idle.
TEST_F(PaneObjectTest, SettingTheSameWindowAgainReplacesTheOcclusionTaskOnly) {
    auto window = ZqWindow::make();
    pane->setWindow(window);
    ASSERT_TRUE(pane->windowOcclusionStateTask());
    const auto first = *pane->windowOcclusionStateTask();

    ChangeCounter windowChanges([this] { (void)pane->zqWindow(); });
    ChangeCounter taskChanges([this] { (void)pane->windowOcclusionStateTask(); });
    pane->setWindow(window);
    runUntilIdle();
    EXPECT_EQ(windowChanges.count(), 0);
    EXPECT_EQ(taskChanges.count(), 1);
    ASSERT_TRUE(pane->windowOcclusionStateTask());
    EXPECT_FALSE(*pane->windowOcclusionStateTask() == first);
    EXPECT_TRUE(first.isCancelled());
    EXPECT_TRUE(first.isFinished());
    // Storing a window sends no mode by itself.
    EXPECT_TRUE(modesSent().empty());

    // Only the new task follows the window.
    sim::setOcclusionState(window, kHidden);
    runUntilIdle();
    // A single "1" shows that only the replacement task reacted to the hidden state.
    EXPECT_EQ(modesSent(), Strings{"1"});
}

// Storing null clears the window but keeps the current task, which still follows the old window.
// The old window reports visible, yet "1" is sent, because the pane now holds no window.
TEST_F(PaneObjectTest, ANilWindowIsStoredButTheOldTaskFollowsTheOldWindow) {
    auto window = ZqWindow::make();
    pane->setWindow(window);
    const auto task = *pane->windowOcclusionStateTask();
    sim::activateApplication();
    pane->willSelect();
    runUntilIdle();
    EXPECT_EQ(modesSent().back(), "2");

    pane->setWindow(nullptr);
    runUntilIdle();
    EXPECT_EQ(pane->zqWindow(), nullptr);
    ASSERT_TRUE(pane->windowOcclusionStateTask());
    EXPECT_TRUE(*pane->windowOcclusionStateTask() == task);
    EXPECT_FALSE(task.isCancelled());
    const auto sent = modesSent().size();

    sim::setOcclusionState(window, ZqWindowOcclusionStateVisible | 8);
    runUntilIdle();
    ASSERT_EQ(modesSent().size(), sent + 1);
    EXPECT_EQ(modesSent().back(), "1");
}

// `other` is held only by the task that follows it. Once the old window's new task replaces that
// task, dropping the local handle must free `other`.
TEST_F(PaneObjectTest, AReplacedWindowIsNotKeptAlive) {
    auto window = ZqWindow::make();
    pane->setWindow(window);
    // The occlusion task keeps its window until another window's task replaces it.
    auto other = ZqWindow::make();
    pane->setWindow(other);
    std::weak_ptr<ZqWindow> watched = other;
    pane->setWindow(window);
    other.reset();
    runUntilIdle();
    EXPECT_TRUE(watched.expired());
    EXPECT_EQ(pane->zqWindow(), window);
}

// Releasing the pane cancels its activation and occlusion tasks at once. They finish after main
// runs, and notifications sent afterwards send no mode.
TEST_F(PaneObjectTest, TeardownCancelsEveryTaskAndLaterNotificationsChangeNothing) {
    auto window = ZqWindow::make();
    pane->setWindow(window);
    const auto activation = pane->notificationTasks();
    const auto occlusion = *pane->windowOcclusionStateTask();
    runUntilIdle();

    pane.reset();
    for (const auto& task : activation) EXPECT_TRUE(task.isCancelled());
    EXPECT_TRUE(occlusion.isCancelled());
    sim::activateApplication();
    sim::setOcclusionState(window, kHidden);
    runUntilIdle();
    for (const auto& task : activation) EXPECT_TRUE(task.isFinished());
    EXPECT_TRUE(occlusion.isFinished());
    EXPECT_TRUE(modesSent().empty());
}

// The pane keeps the first host alive after its local handle is dropped. Setting a second host,
// even from another thread, releases the first one.
TEST_F(PaneObjectTest, TheHostObjectIsKeptAndThePreviousOneReleased) {
    struct Host : PreferraHostProtocol {};
    auto first = std::make_shared<Host>();
    std::weak_ptr<Host> firstWatch = first;
    pane->setSettingsHost(first);
    first.reset();
    EXPECT_FALSE(firstWatch.expired());
    EXPECT_EQ(pane->settingsHost(), firstWatch.lock());

    auto second = std::make_shared<Host>();
    std::thread host([&] { pane->setSettingsHost(second); });
    host.join();
    EXPECT_TRUE(firstWatch.expired());
    EXPECT_EQ(pane->settingsHost(), second);
}

// The pane must answer only the selectors it implements. Each selector in the second list must be
// reported as not handled.
TEST_F(PaneObjectTest, ThePaneAnswersExactlyTheSelectorsItImplements) {
    const PreferraProtocol& contract = *pane;
    for (const char* selector : {"settingsHost", "setSettingsHost:", "willSelect", "didUnselect",
                                 "handleOpenParameterWithTqDesc:", "revealElementForKey:"}) {
        SCOPED_TRACE(selector);
        EXPECT_TRUE(contract.respondsToSelector(selector));
    }
    for (const char* selector : {"willSelect:", "willSelectWithSidebarItemWithUUID:", "willSelectWithRevealElementKey:",
                                 "willSelectWithNavigationPath:", "isCloudSyncEnabled:", "setCloudSyncEnabled:",
                                 "openDocumentWithUrl:", "setNavigationWithPath:", "popNavigationStack", "undoLast"}) {
        SCOPED_TRACE(selector);
        EXPECT_FALSE(contract.respondsToSelector(selector));
    }
}

// `shared` returns the same object on each call, already holding its two activation tasks, so
// activation alone makes it active.
TEST_F(PaneObjectTest, TheSharedPaneObjectIsMadeOnceAndStarted) {
    auto shared = PanorelExtension::shared();
    EXPECT_EQ(PanorelExtension::shared(), shared);
    EXPECT_EQ(shared->notificationTasks().size(), 2u);
    sim::activateApplication();
    runUntilIdle();
    EXPECT_TRUE(shared->isActive());
}

}  // namespace
}  // namespace displays
