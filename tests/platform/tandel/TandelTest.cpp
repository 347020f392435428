/*
 * Checks the tablet display manager against a simulated machine that the JSON scenario builds: the
 * devices it lists, the displays it adds, moves or removes, and the notifications and journal
 * entries it leaves. Each test loads the scenario, fetches the shared manager and listens for the
 * four display notifications. It then calls the manager, drives the queues with runUntilIdle and
 * compares events() with the expected entries. Completions are recorded through noting, and each
 * recorded event carries an "@" suffix naming the executor it ran on. Displays are read back from
 * the simulated world under the machine's lock.
 */
#include "tests/support/DevicesTest.h"

#include "platform/halcyra/HalcyraNotifications.h"
#include "platform/morvane/MorvaneNotifications.h"

#include "platform/Tandel.h"
#include "platform/sim/DisplayWorld.h"

#include <optional>

namespace {

// Device 1 has a display ID and a size, device 2 sets extends to false and headWorn to true, and
// device 3 is the only one connected at load. The built-in panel is high density, so 3024 pixels
// give the 1512 points that the bounds tests count from.
constexpr std::string_view kTandelScenario = R"({
  "displays": [ { "id": 1, "builtIn": true, "panel": { "width": 3024, "height": 1964, "highDensity": true } } ],
  "tandel": {
    "devices": [
      { "id": "00000000-0000-0000-0000-000000000001", "name": "Studio Pellin", "exclusiveMode": true,
        "displayID": 20, "size": { "width": 1366, "height": 1024 } },
      { "id": "00000000-0000-0000-0000-000000000002", "name": "", "extends": false, "headWorn": true,
        "exclusiveMode": 0 },
      { "id": "00000000-0000-0000-0000-000000000003", "name": "Spare", "connected": true }
    ]
  }
})";

// The order here is the order the tests expect the posts to reach main after a connect or
// disconnect.
const std::vector<std::string> kDisplayNotifications{
    TandelDisplayMenuControllerMenuItemsChangedNotification, kXwDisplaysHardwareChangeNotification,
    kXwDisplaysReconfigureNotification, ZqApplicationDidChangeScreenParametersNotification};

class TandelTest : public DevicesTest {
protected:
    // The base SetUp must run first. The manager is fetched only after load, the same order the
    // table-driven test keeps when it reloads for each row.
    void SetUp() override {
        DevicesTest::SetUp();
        machine = load(kTandelScenario);
        manager = TandelDisplayManager::sharedManager();
        listen(kDisplayNotifications);
    }

    // at() throws on an index past the three scenario devices instead of reading past the end.
    TandelDeviceRef tablet(std::size_t index) const { return manager->devices().at(index); }

    // The spec is copied while the lock is held, so the result stays valid after the guard is
    // released.
    std::optional<sim::DisplaySpec> worldDisplay(std::int32_t id) const {
        auto guard = machine->lock();
        const auto* display = machine->world().find(id);
        return display ? std::optional(*display) : std::nullopt;
    }

    // Each call records "<what> <ok or the error's description> <connected count>". The count is
    // read when the completion runs, so it shows the state after the request, for example 2 after
    // connecting a second tablet.
    TandelDisplayManager::Completion noting(std::string what) {
        return [this, what](ZqErrorRef error) {
            note(what + " " + (error ? error->localizedDescription() : "ok") + " " +
                 std::to_string(manager->connectedDevices().size()));
        };
    }

    std::shared_ptr<sim::Machine> machine;
    std::shared_ptr<TandelDisplayManager> manager;
};

// Tablet 1 sets extends to false, so it offers no additional display, and its headWorn flag makes
// it a Vireon device. Tablet 2 is connected at load, and its display takes ID 2 because the
// built-in display holds 1.
TEST_F(TandelTest, ScenarioListsTabletsAndAddsTheDisplayOfOneConnectedAtStart) {
    ASSERT_EQ(manager->devices().size(), 3u);
    EXPECT_EQ(tablet(0)->name(), "Studio Pellin");
    EXPECT_TRUE(tablet(0)->offersAdditionalDisplay());
    EXPECT_FALSE(tablet(1)->offersAdditionalDisplay());
    EXPECT_TRUE(tablet(1)->isVireonDevice());
    ASSERT_EQ(manager->connectedDevices().size(), 1u);
    EXPECT_EQ(*manager->connectedDevices()[0], *tablet(2));

    auto spare = worldDisplay(2);
    ASSERT_TRUE(spare) << "the next free display ID";
    EXPECT_TRUE(spare->isTandel);
    EXPECT_EQ(spare->name, "Spare");
}

// The completion runs on the framework queue and counts 2 connected tablets, the spare and this
// one. After it, the four notifications follow on main.
TEST_F(TandelTest, ConnectAddsTheDisplayThenCompletesOnTheFrameworkQueueThenPostsOnMain) {
    manager->connectToDevice(*tablet(0), noting("connected"));
    EXPECT_FALSE(worldDisplay(20)) << "nothing changes before the tablet answers";
    runUntilIdle();

    EXPECT_EQ(events(), (std::vector<std::string>{"connected ok 2@sim.frameworkQueue",
                                                  TandelDisplayMenuControllerMenuItemsChangedNotification + "@main",
                                                  kXwDisplaysHardwareChangeNotification + "@main",
                                                  kXwDisplaysReconfigureNotification + "@main",
                                                  ZqApplicationDidChangeScreenParametersNotification + "@main"}));
    auto display = worldDisplay(20);
    ASSERT_TRUE(display);
    EXPECT_TRUE(display->isTandel);
    // The built-in panel is 1512 points wide and the spare tablet's display (1366 points)
    // already sits to its right: the new display goes right of both, at its own size.
    EXPECT_EQ(display->bounds, JvRectMake(2878, 0, 1366, 1024));
    EXPECT_FALSE(display->mirrors.has_value());
}

// The count drops from 1 to 0, and display 2, which belonged to the spare tablet, is gone from the
// world.
TEST_F(TandelTest, DisconnectRemovesTheDisplayWithTheSameNotifications) {
    manager->disconnectFromDevice(*tablet(2), noting("disconnected"));
    runUntilIdle();

    EXPECT_EQ(events(), (std::vector<std::string>{"disconnected ok 0@sim.frameworkQueue",
                                                  TandelDisplayMenuControllerMenuItemsChangedNotification + "@main",
                                                  kXwDisplaysHardwareChangeNotification + "@main",
                                                  kXwDisplaysReconfigureNotification + "@main",
                                                  ZqApplicationDidChangeScreenParametersNotification + "@main"}));
    EXPECT_FALSE(worldDisplay(2));
}

// This tablet does not extend, so its display mirrors display 1 and sits at the origin. It takes
// ID 3, the next free one after 1 and 2, because the scenario gives this tablet no display ID.
TEST_F(TandelTest, ATabletThatMirrorsShowsTheMainDisplaysPicture) {
    manager->connectToDevice(*tablet(1), nullptr);
    runUntilIdle();
    auto display = worldDisplay(3);
    ASSERT_TRUE(display);
    EXPECT_EQ(display->mirrors, 1);
    EXPECT_EQ(display->bounds.origin, (JvPoint{0, 0}));
}

// Each row expects only its completion, with the connected count still 1, and no notifications or
// change to the world's configuration.
TEST_F(TandelTest, RequestsThatChangeNothingOrFailPostNothing) {
    struct Case {
        const char* name;
        std::optional<sim::FaultSpec> fault;
        bool connect;
        std::size_t tablet;
        std::string expected;
    };
    const Case cases[] = {
        {"connecting a connected tablet", std::nullopt, true, 2, "request ok 1@sim.frameworkQueue"},
        {"disconnecting a tablet not in use", std::nullopt, false, 0, "request ok 1@sim.frameworkQueue"},
        {"a refused connection",
         sim::FaultSpec{"connectToDevice", std::nullopt,
                        sim::FaultAnswer::thrown("TandelErrorDomain", 5, "The tablet declined.")},
         true, 0, "request The tablet declined. 1@sim.frameworkQueue"},
        {"a refused disconnection",
         sim::FaultSpec{"disconnectFromDevice", std::nullopt,
                        sim::FaultAnswer::thrown("TandelErrorDomain", 6, "The tablet is busy.")},
         false, 2, "request The tablet is busy. 1@sim.frameworkQueue"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        // Each row starts from a freshly loaded scenario, so a fault injected by an earlier row
        // cannot carry over.
        machine = load(kTandelScenario);
        manager = TandelDisplayManager::sharedManager();
        auto configuration = machine->world().configuration();
        // events() keeps the entries from earlier rows, so only the entries after this index are
        // compared.
        auto before = events().size();
        if (row.fault) machine->faults().inject(*row.fault);
        if (row.connect)
            manager->connectToDevice(*tablet(row.tablet), noting("request"));
        else
            manager->disconnectFromDevice(*tablet(row.tablet), noting("request"));
        runUntilIdle();

        auto seen = events();
        EXPECT_EQ(std::vector<std::string>(seen.begin() + static_cast<std::ptrdiff_t>(before), seen.end()),
                  (std::vector<std::string>{row.expected}));
        EXPECT_EQ(machine->world().configuration(), configuration);
    }
}

TEST_F(TandelTest, AnUnknownTabletCannotBeConnected) {
    // This UUID is not in the scenario, so the request fails with an error and the manager has no
    // configuration for the device.
    TandelDevice stranger({*ZqUUID::fromString("00000000-0000-0000-0000-0000000000FF"), "Stranger"});
    manager->connectToDevice(stranger, noting("connected"));
    runUntilIdle();
    EXPECT_EQ(events(), (std::vector<std::string>{"connected The tablet is not available. 1@sim.frameworkQueue"}));
    EXPECT_EQ(manager->configForDevice(stranger), nullptr);
}

// The JSON true maps to 1 and 0 stays 0. A device with no exclusiveMode key gives nullopt rather
// than 0.
TEST_F(TandelTest, ConfigurationsGiveTheExclusiveModeAsTheScenarioSetsIt) {
    EXPECT_EQ(manager->configForDevice(*tablet(0))->configureDisplayExclusiveMode(), 1);
    EXPECT_EQ(manager->configForDevice(*tablet(1))->configureDisplayExclusiveMode(), 0);
    EXPECT_EQ(manager->configForDevice(*tablet(2))->configureDisplayExclusiveMode(), std::nullopt);
}

// The keys are journalled joined by ", ", and the journal entry records the executor it ran on.
TEST_F(TandelTest, PreferenceChangesAreJournalledAndPostedOnMain) {
    listen({TandelDisplayManagerPreferencesChangedNotification});
    manager->preferencesChanged({"sidebarShown", "sidebarRight"});

    EXPECT_EQ(events(), (std::vector<std::string>{TandelDisplayManagerPreferencesChangedNotification + "@main"}))
        << "posted before the call returns when called on main";
    auto calls = machine->journal().entriesFor("preferencesChanged");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].arguments, "keys=sidebarShown, sidebarRight");
    EXPECT_EQ(calls[0].executor, "main");
}

}  // namespace
