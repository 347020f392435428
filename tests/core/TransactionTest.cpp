/*
 * Drives `applyDisplayConfiguration` and `setMainDisplay` on a simulated machine whose window
 * server and linked Crossdeck devices keep a journal of calls. Each test starts the manager,
 * listens for the will/did reconfigure notifications, saves every rect, moves displays, and
 * optionally injects a one-time fault. It then runs the loop until idle and checks the journal,
 * the log and the announcements. The fixture records each announcement together with the manager's
 * changing flag at delivery. A new case must reset the runtime before starting again.
 */
#include "tests/support/ChangeCounter.h"
#include "tests/support/ManagerTest.h"

#include "core/DeviceLookups.h"
#include "core/Display.h"
#include "core/TessaryDeviceDisplay.h"

#include "platform/crossdeck/CrossdeckDevice.h"
#include "platform/crossdeck/CrossdeckDisplay.h"
#include "platform/crossdeck/CrossdeckManager.h"
#include "platform/runtime/NotificationCenter.h"
#include "platform/sim/Faults.h"
#include "platform/windowserver/Jvs.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <limits>
#include <map>
#include <optional>
#include <string_view>

namespace displays {
namespace {

using namespace std::chrono_literals;

// What the notifications of the transaction carried, with the changing flag at that moment.
struct Announcement {
    // The notification's name, for telling will from did.
    std::string name;
    // The manager's changing flag at the moment of delivery, not at the end.
    bool changing = false;
    // Left empty when the notification has no `userInfo`.
    std::optional<bool> success;
};

class TransactionTest : public ManagerTest {
protected:
    // One observer per notification name, both under the same token.
    void listen() {
        auto& center = ZqNotificationCenter::defaultCenter();
        for (const auto& name : {kDisplaysWillReconfigureNotification, kDisplaysDidReconfigureNotification}) {
            center.addObserver(
                _token,
                [this](const ZqNotification& notification) {
                    Announcement announcement{notification.name(), manager().isChangingConfiguration(), std::nullopt};
                    if (const auto& info = notification.userInfo()) {
                        // `at` throws if a `userInfo` lacks the success key, and `std::get` throws
                        // if that value is not a bool.
                        announcement.success = std::get<bool>(info->at(kDisplaysDidReconfigureSuccessKey));
                    }
                    _announcements.push_back(announcement);
                },
                name);
        }
    }
    // A table's case starts afresh: a new runtime and manager on the default machine, heard
    // from the start, with every display's rect saved.
    void startCase() {
        // Resetting first drops the previous case's manager and state, so each row starts from the
        // same default machine.
        runtime::reset(runtime::Mode::deterministic);
        // Cleared so that `lastSuccess` only sees this case's announcements.
        _announcements.clear();
        start();
        listen();
        saveAllRects();
    }
    // Reports the latest announcement's success: empty if nothing was heard or if that
    // announcement carried no `userInfo`.
    std::optional<bool> lastSuccess() const {
        return _announcements.empty() ? std::nullopt : _announcements.back().success;
    }
    void failOnce(std::string call, std::optional<std::int64_t> subject, sim::FaultAnswer answer) {
        // `FaultRepeat::once` makes only the first matching call fail; later calls succeed.
        machine()->faults().inject(sim::FaultSpec{std::move(call), subject, answer, sim::FaultRepeat::once});
    }

    // Observers are registered under this object as their token.
    std::shared_ptr<int> _token = std::make_shared<int>();
    std::vector<Announcement> _announcements;
};

TEST_F(TransactionTest, MovesOnlyMovedDisplaysThatMirrorNothing) {
    sim::Scenario scenario = sim::defaultScenario();
    // Display 3 mirrors display 1, so its move below must not reach the window server.
    scenario.displays[2].mirrors = 1;  // the TV shows the built-in display
    startWith(scenario);
    listen();
    saveAllRects();
    moveDisplay(2, {1600, 0});
    moveDisplay(3, {-1000, 0});
    moveDisplay(-1, {3520, 0});

    manager().applyDisplayConfiguration(true);
    // The flag goes up in the call itself; the transaction finishes only once the loop runs.
    EXPECT_TRUE(manager().isChangingConfiguration());
    EXPECT_TRUE(manager().displayStateChangedByRearrangement());
    runUntilIdle();

    EXPECT_EQ(journalArguments("JvsConfigureDisplayOrigin"),
              (std::vector<std::string>{"config=1, display=2, x=1600, y=0"}));
    EXPECT_EQ(journalArguments("setOriginForJvsDisplay").size(), 1u);
    EXPECT_EQ(journalArguments("setOrigin"), (std::vector<std::string>{"origin=(3520.0, 0.0), display=1"}));
    EXPECT_EQ(journalCount("JvsCompleteDisplayConfiguration"), 1u);
    EXPECT_EQ(journalCount("commit"), 1u);
    ASSERT_EQ(_announcements.size(), 2u);
    EXPECT_EQ(_announcements[0].name, kDisplaysWillReconfigureNotification);
    // Will is sent before the flag goes up and did while it is still up. Afterwards the flag is
    // down.
    EXPECT_FALSE(_announcements[0].changing);
    EXPECT_EQ(_announcements[1].name, kDisplaysDidReconfigureNotification);
    EXPECT_TRUE(_announcements[1].changing);
    EXPECT_EQ(lastSuccess(), true);
    EXPECT_FALSE(manager().isChangingConfiguration());
}

struct RefusalCase {
    std::string_view name;
    std::string call;
    std::optional<std::int64_t> subject;
    sim::FaultAnswer answer;
    std::string_view error;
    // 1 when a window-server transaction was open to cancel.
    std::size_t windowServerCancels;  // none when no window-server transaction was opened
    std::size_t completions = 0;      // 1: every origin was sent and the completion refused
};

TEST_F(TransactionTest, ARefusalCancelsBothConfigurationsAndPutsTheRectsBack) {
    // Each row makes a different step refuse, from opening the transaction to completing it.
    const RefusalCase cases[] = {
        {"the window server refuses display 2", "JvsConfigureDisplayOrigin", 2, sim::FaultAnswer::withStatus(1001),
         "Failed to configure display origin. Error = 1001", 1},
        {"the linked device refuses its display", "setOrigin", std::nullopt,
         sim::FaultAnswer::thrown("CrossdeckErrorDomain", 2, "Display not connected"),
         "Failed to set display origin for Tessary device: Display not connected", 1},
        {"no window-server transaction can be opened", "JvsBeginDisplayConfiguration", std::nullopt,
         sim::FaultAnswer::withStatus(1003), "JvsBeginDisplayConfiguration failed. Error = 1003", 0},
        // The refused completion closed the transaction: nothing is left to cancel on the
        // window server's side, and the linked devices do not take origins the local
        // displays never got.
        {"the window server refuses the completion", "JvsCompleteDisplayConfiguration", std::nullopt,
         sim::FaultAnswer::withStatus(1004), "JvsCompleteDisplayConfiguration failed. Error = 1004", 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        startCase();
        std::map<DisplayID, JvRect> placed;
        // The rects as placed before any move; the model must end up showing these again.
        for (const auto& [displayID, display] : manager().allDisplaysMap()) placed[displayID] = display->screenRect();
        moveDisplay(-1, {3520, 0});
        moveDisplay(2, {1600, 0});
        // Display 3 is moved after display 2, so a refusal at display 2 stops before it.
        moveDisplay(3, {-2000, 0});
        failOnce(c.call, c.subject, c.answer);
        manager().applyDisplayConfiguration(true);
        runUntilIdle();

        // Whatever step refused, the outcome is a failure, logged once, with no linked commit and
        // exactly one linked cancel.
        EXPECT_EQ(lastSuccess(), false);
        EXPECT_EQ(countMessages(c.error), 1u);
        EXPECT_EQ(journalCount("JvsCancelDisplayConfiguration"), c.windowServerCancels);
        EXPECT_EQ(journalCount("JvsCompleteDisplayConfiguration"), c.completions);
        EXPECT_EQ(journalCount("commit"), 0u);
        EXPECT_EQ(journalCount("cancel"), 1u);
        // Display 3 comes after a refused origin and is never looked at.
        for (const auto& arguments : journalArguments("JvsConfigureDisplayOrigin")) {
            // Checked only when completion was never reached. When the completion is refused,
            // every origin, display 3's included, was already sent.
            if (c.completions == 0) {
                EXPECT_EQ(arguments.find("display=3"), std::string::npos);
            }
        }
        EXPECT_FALSE(manager().isChangingConfiguration());
        // The model shows the displays where the platforms still have them.
        for (const auto& [displayID, rect] : placed) {
            SCOPED_TRACE(displayID);
            EXPECT_EQ(manager().allDisplaysMap().at(displayID)->screenRect(), rect);
        }
    }
}

// Where the linked device reports its display now.
JvRect reportedByTheDevice() {
    // Reads the first display of the first connected real device, which on the default machine is
    // the tablet.
    return connectedRealDevices(*CrossdeckManager::shared()).front()->displays().front()->screenRect();
}

struct UntakenLinkedMoveCase {
    std::string_view name;
    std::string_view failingCall;
    std::string_view logged;
    std::size_t linkedOriginsSent;
};

// The linked device does not take the tablet's new origin: the window server still moves the
// monitor, but the tablet is shown where its device has it, the map's readers hear of it, and
// the outcome is a failure.
TEST_F(TransactionTest, ALinkedMoveTheDeviceDidNotTakeIsPutBackAndReportedAsAFailure) {
    // When the begin call fails, no linked origin is sent; when the commit fails, the one origin
    // for -1 was sent but not committed.
    const UntakenLinkedMoveCase cases[] = {
        {"no linked configuration", "beginDisplayConfiguration", "Could not fetch Crossdeck config: ", 0},
        {"the linked commit fails", "commit", "Could not commit Crossdeck configuration: ", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        startCase();
        const JvRect linkedBefore = display(-1)->screenRect();
        moveDisplay(-1, {3520, 0});
        moveDisplay(2, {1600, 0});
        failOnce(std::string(c.failingCall), std::nullopt,
                 sim::FaultAnswer::thrown("CrossdeckErrorDomain", 4, "Disabled"));
        // Reads the display map; the counter's count is checked below to show the map's readers
        // were told of the change.
        ChangeCounter mapReaders([&] { manager().allDisplaysMap(); });
        manager().applyDisplayConfiguration(true);
        runUntilIdle();

        EXPECT_EQ(countMessagesStartingWith(std::string(c.logged)), 1u);
        EXPECT_EQ(journalCount("setOrigin"), c.linkedOriginsSent);
        EXPECT_EQ(journalArguments("JvsConfigureDisplayOrigin"),
                  (std::vector<std::string>{"config=1, display=2, x=1600, y=0"}));
        // No window-server cancel: monitor 2's move stands even though the tablet's did not.
        EXPECT_EQ(journalCount("JvsCancelDisplayConfiguration"), 0u);
        EXPECT_EQ(lastSuccess(), false);
        EXPECT_GE(mapReaders.count(), 1);
        EXPECT_NE(display(-1)->screenRect().origin, (JvPoint{3520, 0}));
        // The tablet shows where its device reports it, not at the requested (3520, 0).
        EXPECT_EQ(display(-1)->screenRect(), reportedByTheDevice());
        // A later rebuild, with nothing new from the device, keeps it there.
        advance(2s);
        EXPECT_EQ(display(-1)->screenRect(), reportedByTheDevice());
        EXPECT_EQ(display(-1)->screenRect().size, linkedBefore.size);
    }
}

struct OriginCase {
    std::string_view name;
    JvPoint origin;
    std::optional<std::string> sent;  // none: refused before the window server
};

TEST_F(TransactionTest, OriginsAreTruncatedOrRefused) {
    // -1919.6 truncates to -1919 and 0.4 to 0. NaN, and 3e9 (above the 32-bit maximum of
    // 2147483647), are refused before any window-server call, cancelling both configurations.
    const OriginCase cases[] = {
        {"fractions truncate toward zero", {-1919.6, 0.4}, "config=1, display=2, x=-1919, y=0"},
        {"not a number", {std::numeric_limits<double>::quiet_NaN(), 0}, std::nullopt},
        {"beyond 32 bits", {3e9, 0}, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        startCase();
        moveDisplay(-1, {3520, 0});
        moveDisplay(2, c.origin);
        manager().applyDisplayConfiguration(true);
        runUntilIdle();

        // Rows with a sent string expect that single origin and success; the others expect the
        // cancels and a failure.
        if (c.sent) {
            EXPECT_EQ(journalArguments("JvsConfigureDisplayOrigin"), (std::vector<std::string>{*c.sent}));
            EXPECT_EQ(lastSuccess(), true);
        } else {
            EXPECT_EQ(journalCount("JvsConfigureDisplayOrigin"), 0u);
            EXPECT_EQ(journalCount("JvsCancelDisplayConfiguration"), 1u);
            EXPECT_EQ(journalCount("cancel"), 1u);
            EXPECT_EQ(lastSuccess(), false);
        }
    }
}

struct NonFiniteCase {
    std::string_view name;
    DisplayID display;
    JvPoint origin;
    bool linkedConfiguration;
};

TEST_F(TransactionTest, ANonFiniteOriginNeverStaysInAScreenRect) {
    constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
    constexpr double kInfinity = std::numeric_limits<double>::infinity();
    const NonFiniteCase cases[] = {
        {"a local display, refused", 2, {kNaN, 0}, true},
        {"a linked display, refused", -1, {0, kInfinity}, true},
        {"a linked display passed over without a linked configuration", -1, {kNaN, kNaN}, false},
        {"a mirroring display, passed over", 3, {-kInfinity, 0}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row rebuilds the machine, with display 3 mirroring display 1, so no row sees
        // another's moves.
        runtime::reset(runtime::Mode::deterministic);
        sim::Scenario scenario = sim::defaultScenario();
        scenario.displays[2].mirrors = 1;
        startWith(scenario);
        saveAllRects();
        const auto display = manager().allDisplaysMap().at(c.display);
        moveDisplay(c.display, c.origin);
        // With the linked configuration failing, the tablet's move is passed over rather than
        // refused.
        if (!c.linkedConfiguration) {
            failOnce("beginDisplayConfiguration", std::nullopt,
                     sim::FaultAnswer::thrown("CrossdeckErrorDomain", 4, "Disabled"));
        }
        manager().applyDisplayConfiguration(true);
        runUntilIdle();
        // Time for the rebuild that follows the transaction, so the final rects are read after it.
        advance(500ms);

        // Where the window server, or the linked device, has the display.
        JvRect placed{};
        // Linked displays are compared with the rect last reported by their device, and all others
        // with the window server's bounds.
        if (const auto linked = std::dynamic_pointer_cast<TessaryDeviceDisplay>(display)) {
            placed = linked->lastXdScreenRect();
        } else {
            ASSERT_EQ(JvsGetDisplayBounds(c.display, &placed), kJvsErrorSuccess);
        }
        EXPECT_EQ(display->screenRect(), placed);
        // In no row does a non-finite origin reach the window server.
        EXPECT_EQ(journalCount("JvsConfigureDisplayOrigin"), 0u);
    }
}

TEST_F(TransactionTest, AFailedLinkedCommitIsLoggedAndTheWindowServerKeepsItsOrigins) {
    start();
    listen();
    saveAllRects();
    moveDisplay(-1, {3520, 0});
    moveDisplay(2, {1600, 0});
    // Only the linked commit fails; the window server's side has already been completed.
    failOnce("commit", std::nullopt, sim::FaultAnswer::thrown("CrossdeckErrorDomain", 5, "Device went away"));
    manager().applyDisplayConfiguration(true);
    runUntilIdle();

    EXPECT_EQ(countMessages("Could not commit Crossdeck configuration: "
                            "Error Domain=CrossdeckErrorDomain Code=5 \"Device went away\""),
              1u);
    // The window server completed once and nothing was cancelled, so its origins stand.
    EXPECT_EQ(journalCount("JvsCompleteDisplayConfiguration"), 1u);
    EXPECT_EQ(journalCount("JvsCancelDisplayConfiguration"), 0u);
    EXPECT_EQ(lastSuccess(), false);
    // The linked-device change is announced all the same, and answered with a rebuild. The
    // tablet the moved monitor pushed clear comes back with it as the two close the gap to
    // the built-in display, so the window server has no move of the tablet to announce.
    EXPECT_EQ(countMessages("crossdeckSink"), 1u);
}

TEST_F(TransactionTest, SetMainDisplayShiftsEveryDisplayAndTheNextRebuildFindsIt) {
    start();
    saveAllRects();
    // Display 2 becomes main by moving to (0, 0), so every display shifts by (-1512, 98).
    const auto chosen = manager().allDisplaysMap().at(2);  // at (1512, -98)
    manager().setMainDisplay(chosen);
    EXPECT_EQ(chosen->screenRect().origin, (JvPoint{0, 0}));
    // Display 1 moves from (0, 0) to (-1512, 98). Display 3, at (-1920, 0), lands at (-3432, 98).
    EXPECT_EQ(manager().allDisplaysMap().at(1)->screenRect().origin, (JvPoint{-1512, 98}));
    EXPECT_EQ(manager().allDisplaysMap().at(3)->screenRect().origin, (JvPoint{-3432, 98}));
    EXPECT_EQ(countMessages("New origin is x = 0.0, y = 0.0"), 1u);
    EXPECT_EQ(countMessages("New origin is x = -1512.0, y = 98.0"), 1u);
    // Choosing the main display does not count as a rearrangement.
    EXPECT_FALSE(manager().displayStateChangedByRearrangement());

    runUntilIdle();
    advance(500ms);
    // After the rebuild, display 2 is still the main display, as found from the platform.
    EXPECT_EQ(manager().mainDisplay()->displayID(), 2);
}

TEST_F(TransactionTest, OverlappingTransactionsKeepTheFlagUntilTheLastEnds) {
    start();
    listen();
    saveAllRects();
    moveDisplay(2, {1600, 0});
    manager().applyDisplayConfiguration(true);
    // A second transaction starts before the first one's result is delivered.
    manager().applyDisplayConfiguration(false);
    runUntilIdle();

    // Four announcements are heard, and the last two are the did notifications of the two
    // transactions.
    ASSERT_EQ(_announcements.size(), 4u);
    EXPECT_EQ(_announcements[2].name, kDisplaysDidReconfigureNotification);
    EXPECT_EQ(_announcements[3].name, kDisplaysDidReconfigureNotification);
    // The second result still finds the flag up: the first did not drop it under the second.
    EXPECT_TRUE(_announcements[3].changing);
    // The flag drops only after both transactions have ended.
    EXPECT_FALSE(manager().isChangingConfiguration());
}

}  // namespace
}  // namespace displays
