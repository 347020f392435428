/*
 * Drives the simulated platform frameworks through the SimTest fixture and checks what each
 * reports back: modifier-key events, activation and occlusion notifications, the screen list,
 * workspace launches, beeps, the computer name and type conformance. Each test changes the
 * simulated machine with sim:: calls and then reads the result through the platform API.
 * runUntilIdle is called where delivery is deferred, so checks made before it see only what
 * happened synchronously.
 */
#include "platform/halcyra/HalcyraControl.h"
#include "platform/halcyra/HalcyraNotifications.h"
#include "platform/halcyra/ZqEvent.h"
#include "platform/halcyra/ZqScreen.h"
#include "platform/halcyra/ZqWindow.h"
#include "platform/halcyra/ZqWorkspace.h"
#include "platform/kindrel/KrType.h"
#include "platform/sysconfa/YcDynamicStore.h"
#include "tests/platform/sim/SimFixture.h"

#include <gtest/gtest.h>

namespace {

// Fixture that records every flags-changed event seen by one global monitor, so tests can compare
// the sequence of held-key sets and the thread each event arrived on.
class ModifierKeys : public SimTest {
protected:
    void SetUp() override {
        SimTest::SetUp();
        // The callback appends to both vectors, so received and onMain always have the same length
        // and index i of each describes the same event.
        monitor = ZqEvent::addGlobalMonitorForEventsMatchingMask(ZqEventMaskFlagsChanged, [this](const ZqEvent& event) {
            received.push_back(event.eventModifierFlags());
            onMain.push_back(runtime::isOnMain());
        });
    }

    std::vector<ZqEventModifierFlags> received;
    std::vector<bool> onMain;
    ZqEventMonitorRef monitor;
};

TEST_F(ModifierKeys, EachChangeOfTheHeldKeysIsOneFlagsChangedEventOnMain) {
    ASSERT_NE(monitor, nullptr);
    sim::pressModifierKeys(ZqEventModifierFlagOption);
    sim::pressModifierKeys(ZqEventModifierFlagShift);
    sim::pressModifierKeys(ZqEventModifierFlagOption);  // already held: no event
    sim::releaseModifierKeys(ZqEventModifierFlagOption | ZqEventModifierFlagShift);
    runUntilIdle();
    // Four calls give three events: the repeated Option press adds none, and releasing both keys
    // at once is a single change that leaves nothing held, hence the final 0.
    EXPECT_EQ(received, (std::vector<ZqEventModifierFlags>{0x80000, 0xa0000, 0}));
    EXPECT_EQ(onMain, (std::vector<bool>{true, true, true}));
    EXPECT_EQ(ZqEvent::modifierFlags(), 0u);
}

TEST_F(ModifierKeys, KeysHeldAtStartAreReadBeforeAnyEvent) {
    auto scenario = sim::defaultScenario();
    scenario.input.modifierFlags = ZqEventModifierFlagOption | ZqEventModifierFlagCommand;
    // No runUntilIdle follows, so the keys held in the scenario are visible to modifierFlags
    // straight away, with no event delivered.
    useScenario(scenario);
    EXPECT_EQ(ZqEvent::modifierFlags(), 0x180000u);
}

TEST_F(ModifierKeys, ARemovedMonitorHearsNothingMore) {
    ZqEvent::removeMonitor(monitor);
    sim::pressModifierKeys(ZqEventModifierFlagControl);
    runUntilIdle();
    EXPECT_TRUE(received.empty());
    // The global state still follows the press even though the removed monitor's callback never
    // runs.
    EXPECT_EQ(ZqEvent::modifierFlags(), ZqEventModifierFlagControl);
}

class Application : public SimTest {};

TEST_F(Application, ActivationPostsOnlyOnAChange) {
    // The first activate must post nothing, so the application is already active when the test
    // starts; the second resign is likewise a no-op, leaving one resign and one become-active.
    sim::activateApplication();
    sim::resignApplication();
    sim::resignApplication();
    sim::activateApplication();
    EXPECT_EQ(notifications.names(), (std::vector<ZqNotificationName>{ZqApplicationDidResignActiveNotification,
                                                                      ZqApplicationDidBecomeActiveNotification}));
}

TEST_F(Application, AnOcclusionChangeIsSentByItsWindow) {
    auto window = ZqWindow::make();
    std::vector<const void*> senders;
    auto token = std::make_shared<int>();
    // senders stores raw addresses, so the list itself does not hold the window alive.
    ZqNotificationCenter::defaultCenter().addObserver(
        token, [&](const ZqNotification& notification) { senders.push_back(notification.object().get()); },
        ZqWindowDidChangeOcclusionStateNotification);
    EXPECT_EQ(window->occlusionState(), ZqWindowOcclusionStateVisible);
    sim::setOcclusionState(window, 0);
    // Setting the same state twice posts once, so senders ends with a single entry.
    sim::setOcclusionState(window, 0);
    EXPECT_EQ(window->occlusionState(), 0u);
    EXPECT_EQ(senders, (std::vector<const void*>{window.get()}));

    // Once the last strong reference goes, the weak pointer must expire, so neither the machine
    // nor the posted notification retains the window.
    std::weak_ptr<ZqWindow> weak = window;
    window.reset();
    EXPECT_TRUE(weak.expired()) << "the machine does not keep windows alive";
}

TEST_F(Application, ScreensFollowTheArrangementWithYUpward) {
    struct Expected {
        std::int32_t id;
        JvRect frame;
        double visibleHeight;
        double scale;
    };
    // Screen 3 sits left of the main screen with a negative y origin, and only screen 1 has a
    // visible height below its frame height.
    const Expected expected[] = {
        {1, JvRectMake(0, 0, 1512, 982), 958, 2},
        {2, JvRectMake(1512, 0, 1920, 1080), 1080, 2},
        {3, JvRectMake(-1920, -98, 1920, 1080), 1080, 1},
    };
    auto screens = ZqScreen::screens();
    ASSERT_EQ(screens.size(), std::size(expected));
    for (std::size_t i = 0; i < screens.size(); ++i) {
        SCOPED_TRACE(expected[i].id);
        EXPECT_EQ(screens[i]->displayID(), expected[i].id);
        EXPECT_EQ(screens[i]->frame(), expected[i].frame);
        EXPECT_EQ(screens[i]->visibleFrame().size.height, expected[i].visibleHeight);
        EXPECT_EQ(screens[i]->backingScaleFactor(), expected[i].scale);
    }
}

class Workspace : public SimTest {};

TEST_F(Workspace, OpeningAnApplicationIsJournalledAndCompletesOnTheFrameworkQueue) {
    sim::installApplication({"com.tavrel.calibrator", "file:///Applications/Calibrator.app", true});
    auto workspace = ZqWorkspace::sharedWorkspace();
    auto url = workspace->URLForApplicationWithBundleIdentifier("com.tavrel.calibrator");
    ASSERT_EQ(url, "file:///Applications/Calibrator.app");
    ZqWorkspaceOpenConfiguration configuration;
    configuration.setAddsToRecentItems(false);
    configuration.setArguments({"-display", "2"});
    std::optional<std::string> launched;
    std::string executor;
    // The completion runs later on the framework queue, so launched stays empty until runUntilIdle
    // drains it, and executor records which queue ran it.
    workspace->openURL(*url, configuration, [&](std::optional<std::string> application, ZqErrorRef error) {
        EXPECT_EQ(error, nullptr);
        launched = application;
        executor = runtime::currentExecutor()->name();
    });
    EXPECT_EQ(launched, std::nullopt) << "the completion comes later";
    runUntilIdle();
    EXPECT_EQ(launched, "com.tavrel.calibrator");
    EXPECT_EQ(executor, "sim.frameworkQueue");
    // The launch journal holds one entry carrying the URL and the arguments set on the
    // configuration.
    EXPECT_EQ(sim::workspaceLaunches(), (std::vector<sim::WorkspaceLaunch>{{*url, {"-display", "2"}, false}}));
    ASSERT_EQ(workspace->runningApplications().size(), 1u);
    EXPECT_EQ(workspace->runningApplications()[0]->bundleIdentifier(), "com.tavrel.calibrator");
}

TEST_F(Workspace, BeepsAreCountedAndFilesOpenedAreListed) {
    // Each beep adds one to the count, and each successful openURL of a file is appended to the
    // opened list.
    ZqSound::beep();
    ZqSound::beep();
    EXPECT_TRUE(ZqWorkspace::sharedWorkspace()->openURL("file:///Library/Profiles/Studio.icc"));
    EXPECT_EQ(sim::beepCount(), 2u);
    EXPECT_EQ(sim::openedURLs(), (std::vector<std::string>{"file:///Library/Profiles/Studio.icc"}));
    sim::Machine::reset();
    EXPECT_EQ(sim::beepCount(), 0u) << "a fresh machine starts from nothing";
}

TEST_F(Workspace, TheComputerNameMayBeMissing) {
    EXPECT_EQ(YcDynamicStoreCopyComputerName(), "Studio Workstation");
    auto scenario = sim::defaultScenario();
    // Clearing the optional name in the scenario makes the computer-name call return nullopt
    // instead of a string.
    scenario.computer.name.reset();
    useScenario(scenario);
    EXPECT_EQ(YcDynamicStoreCopyComputerName(), std::nullopt);
}

TEST(Kindrel, TabletTypesConformToTheTabletTypeAndEveryTypeToTheRoot) {
    struct Case {
        std::string_view identifier;
        bool isTablet;
    };
    // pellin.8 conforms to the tablet type as a dotted child, while pellinx, which only shares its
    // text as a prefix, does not; every listed type still conforms to item.
    const Case cases[] = {
        {"com.tavrel.pellin", true},       {"com.tavrel.pellin.8", true}, {"com.tavrel.pellinx", false},
        {"com.tavrel.workstation", false}, {"public.display", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.identifier);
        auto type = KrType::typeWithIdentifier(c.identifier);
        ASSERT_TRUE(type.has_value());
        EXPECT_EQ(type->conformsToType(KrType::pellinTablet()), c.isTablet);
        EXPECT_TRUE(type->conformsToType(KrType::item()));
        EXPECT_EQ(type->identifier(), c.identifier);
    }
    // An empty identifier and one containing a space produce no type at all.
    EXPECT_FALSE(KrType::typeWithIdentifier("").has_value());
    EXPECT_FALSE(KrType::typeWithIdentifier("has space").has_value());
    EXPECT_EQ(KrType::propertyList().preferredFilenameExtension(), "plist");
}

}  // namespace
