/*
 * Exercises the linked-device manager against a simulated machine built from a JSON scenario. The
 * scenario has one local display and three linked devices, two of them connected. The fixture
 * subscribes to the manager's will-change signal and notes the tablet's origin each time it fires.
 * events() then shows what a subscriber saw just before each change, tagged with the queue it ran
 * on, such as "@main". The tests cover listing devices, staging origins with commit or cancel,
 * injected faults, where connect and disconnect completions are delivered, and which settings
 * writes are announced. A second group checks that the scenario loader counts local and linked
 * displays against one cap.
 */
#include "tests/support/DevicesTest.h"

#include "platform/Crossdeck.h"
#include "platform/crossdeck/CrossdeckPart.h"

#include <functional>
#include <string>
#include <vector>

namespace {

// Desk Korvo has no "connected" key and is listed but not connected. Its display 9 names display 8
// in "mirrors", which makes the two a mirror set. Test Rig is connected but has no displays. The
// tablet's display 7 starts at (1920, 0), so tabletOrigin() reads "(1920.0, 0.0)" until a commit
// moves it.
constexpr std::string_view kScenario = R"({
  "displays": [ { "id": 1, "builtIn": true } ],
  "crossdeck": {
    "devices": [
      { "id": "11111111-2222-3333-4444-555555555555", "name": "Studio Tablet", "model": "Pellin8,1",
        "typeIdentifier": "com.tavrel.pellin.8", "connected": true,
        "displays": [ { "id": 7, "name": "Tablet", "origin": { "x": 1920, "y": 0 },
                        "size": { "width": 1366, "height": 1024 } } ] },
      { "id": "AAAAAAAA-BBBB-CCCC-DDDD-EEEEEEEEEEEE", "name": "Desk Korvo", "model": "Korvo14,2",
        "displays": [ { "id": 8, "origin": { "x": -1920, "y": 0 } }, { "id": 9, "mirrors": 8 } ] },
      { "id": "99999999-8888-7777-6666-555555555555", "name": "Test Rig", "model": "KorvoSimulator1,1",
        "connected": true }
    ]
  }
})";

const CrossdeckDisplayID kTabletDisplay{7};
const CrossdeckDisplayID kKorvoDisplay{8};
// Dereferences the parsed optional without a check; the literal is Desk Korvo's id in the
// scenario.
const ZqUUID kKorvo = *ZqUUID::fromString("AAAAAAAA-BBBB-CCCC-DDDD-EEEEEEEEEEEE");

// Keeps the devices' order, so comparing the result also checks the order the manager lists them
// in.
std::vector<std::string> names(const std::vector<CrossdeckDeviceRef>& devices) {
    std::vector<std::string> list;
    for (const auto& device : devices) list.push_back(device->displayName());
    return list;
}

class CrossdeckTest : public DevicesTest {
protected:
    // The shared manager is fetched after load(), so it belongs to the machine just installed. The
    // sink is attached last, so only signals raised by the test body are noted.
    void SetUp() override {
        DevicesTest::SetUp();
        machine = load(kScenario);
        manager = CrossdeckManager::shared();
        // The rect a subscriber reads while the change is announced: a will-change signal
        // comes before the change.
        subscription = manager->objectWillChange().sink([this] { note("objectWillChange " + tabletOrigin()); });
    }

    // Looks only through connected devices, so it reads "none" once the tablet is disconnected.
    // Otherwise it returns the formatted origin, for example "(1920.0, 0.0)".
    std::string tabletOrigin() const {
        for (const auto& device : manager->connectedDevices())
            for (const auto& display : device->displays())
                if (display->id() == kTabletDisplay) return JvPointText(display->screenRect().origin);
        return "none";
    }

    // Looks through all available devices, connected or not, and returns nullptr for an unknown
    // name; the tests dereference the result without checking it.
    CrossdeckDeviceRef device(std::string_view name) const {
        for (const auto& device : manager->availableDevices())
            if (device->displayName() == name) return device;
        return nullptr;
    }

    std::shared_ptr<sim::Machine> machine;
    std::shared_ptr<CrossdeckManager> manager;
    confluxa::Cancellable subscription;
};

// The available list keeps the scenario's order, and the connected list is that order with Desk
// Korvo left out.
TEST_F(CrossdeckTest, ScenarioListsDevicesInOrderWithTheirDisplaysAndMirrorSets) {
    EXPECT_EQ(names(manager->availableDevices()),
              (std::vector<std::string>{"Studio Tablet", "Desk Korvo", "Test Rig"}));
    EXPECT_EQ(names(manager->connectedDevices()), (std::vector<std::string>{"Studio Tablet", "Test Rig"}));

    auto korvo = device("Desk Korvo");
    ASSERT_EQ(korvo->displays().size(), 2u);
    const auto& source = *korvo->displays()[0];
    const auto& mirror = *korvo->displays()[1];
    // The source of a mirror set counts as a mirror too, but it has no primary; only display 9
    // names display 8 as its primary.
    EXPECT_TRUE(source.isMirror());
    EXPECT_FALSE(source.mirrorPrimary().has_value());
    EXPECT_TRUE(mirror.isMirror());
    EXPECT_EQ(mirror.mirrorPrimary(), kKorvoDisplay);
    EXPECT_FALSE(device("Studio Tablet")->displays()[0]->isMirror());
    EXPECT_EQ(korvo->id().uuid(), kKorvo);

    // Only the tablet's scenario entry gives a typeIdentifier, so the Korvo's is empty.
    ASSERT_TRUE(device("Studio Tablet")->typeIdentifier());
    EXPECT_TRUE(device("Studio Tablet")->typeIdentifier()->conformsToType(KrType::pellinTablet()));
    EXPECT_FALSE(korvo->typeIdentifier());

    // Whether a device is a simulator is decided from its model string alone.
    EXPECT_FALSE(CrossdeckDevice::DeviceType::isSimulator(korvo->model()));
    EXPECT_TRUE(CrossdeckDevice::DeviceType::isSimulator(device("Test Rig")->model()));
}

TEST_F(CrossdeckTest, CommitMovesStagedLinkedDisplaysAfterAnnouncingOnce) {
    auto before = manager->connectedDevices();
    auto configuration = manager->beginDisplayConfiguration();
    configuration->setOrigin(JvPoint{1920, 100}, kTabletDisplay);
    // The int32 overload addresses local display 1; the CrossdeckDisplayID overload addresses a
    // linked display.
    configuration->setOrigin(JvPoint{-1512, 0}, std::int32_t{1});
    EXPECT_EQ(tabletOrigin(), "(1920.0, 0.0)") << "staging moves nothing";

    configuration->commit();

    EXPECT_EQ(tabletOrigin(), "(1920.0, 100.0)");
    // One signal for the whole commit, and it still reads the old origin, because will-change
    // fires before the move is applied.
    EXPECT_EQ(events(), (std::vector<std::string>{"objectWillChange (1920.0, 0.0)@main"}));
    // A device list fetched before the commit is not updated by it.
    EXPECT_EQ(before[0]->displays()[0]->screenRect().origin, (JvPoint{1920, 0})) << "a snapshot keeps its values";
    // The local origin is journalled as its own setOriginForJvsDisplay call, between the linked
    // setOrigin and the commit.
    std::vector<std::string> calls;
    for (const auto& entry : machine->journal().entriesOf("Crossdeck")) calls.push_back(entry.call);
    EXPECT_EQ(calls,
              (std::vector<std::string>{"beginDisplayConfiguration", "setOrigin", "setOriginForJvsDisplay", "commit"}));
}

TEST_F(CrossdeckTest, ALinkedDisplayCommittedWhereItTouchesNothingComesBackAgainstTheDisplays) {
    auto configuration = manager->beginDisplayConfiguration();
    // x 2000 leaves the tablet touching no other display, and the commit snaps it back to x 1920
    // while keeping y 100.
    configuration->setOrigin(JvPoint{2000, 100}, kTabletDisplay);
    configuration->commit();
    EXPECT_EQ(tabletOrigin(), "(1920.0, 100.0)") << "80 points to the left, against the built-in display";
}

TEST_F(CrossdeckTest, CancelDiscardsStagedOriginsAndClosesTheConfiguration) {
    auto configuration = manager->beginDisplayConfiguration();
    configuration->setOrigin(JvPoint{2000, 100}, kTabletDisplay);
    configuration->cancel();

    EXPECT_EQ(tabletOrigin(), "(1920.0, 0.0)");
    // Committing after cancel fails with code 3, and the description follows the "Error Domain=…
    // Code=… \"…\"" format.
    try {
        configuration->commit();
        FAIL() << "a cancelled configuration cannot commit";
    } catch (const CrossdeckError& error) {
        EXPECT_EQ(error.localizedDescription(), "The display configuration is no longer open.");
        EXPECT_EQ(error.description(),
                  "Error Domain=CrossdeckErrorDomain Code=3 \"The display configuration is no longer open.\"");
    }
    EXPECT_TRUE(events().empty());
}

TEST_F(CrossdeckTest, OriginOfADisplayOfADisconnectedDeviceIsRefusedAndChangesNothing) {
    auto configuration = manager->beginDisplayConfiguration();
    configuration->setOrigin(JvPoint{2000, 100}, kTabletDisplay);
    // The refusal comes while staging, not at commit. The tablet move staged just before it is
    // then discarded by the cancel.
    try {
        configuration->setOrigin(JvPoint{0, 900}, kKorvoDisplay);
        FAIL() << "Desk Korvo is not connected";
    } catch (const CrossdeckError& error) {
        EXPECT_EQ(error.localizedDescription(), "The display does not belong to a connected device.");
        EXPECT_EQ(error.error()->localizedRecoverySuggestion(), "Connect the device and try again.");
    }
    configuration->cancel();

    EXPECT_EQ(tabletOrigin(), "(1920.0, 0.0)");
    EXPECT_EQ(device("Desk Korvo")->displays()[0]->screenRect().origin, (JvPoint{-1920, 0}));
    EXPECT_TRUE(events().empty());
}

// name labels the trace, call is the journalled call name the fault is keyed on, and act drives
// the manager to reach that call.
struct ThrowingCallCase {
    const char* name;
    const char* call;
    std::function<void(CrossdeckManager&)> act;
};

// Each row reaches its target through calls that are not faulted. For example, the commit row
// opens and stages first, so only its last step throws. The same error, code 42, must come out
// unchanged whichever call it was injected on.
TEST_F(CrossdeckTest, InjectedFaultsThrowTheFaultsErrorAndMoveNothing) {
    const ThrowingCallCase cases[] = {
        {"opening a configuration", "beginDisplayConfiguration",
         [](CrossdeckManager& manager) { manager.beginDisplayConfiguration(); }},
        {"staging a linked origin", "setOrigin",
         [](CrossdeckManager& manager) {
             manager.beginDisplayConfiguration()->setOrigin({2000, 100}, kTabletDisplay);
         }},
        {"reflecting a local origin", "setOriginForJvsDisplay",
         [](CrossdeckManager& manager) {
             manager.beginDisplayConfiguration()->setOrigin({0, 0}, std::int32_t{1});
         }},
        {"committing", "commit",
         [](CrossdeckManager& manager) {
             auto configuration = manager.beginDisplayConfiguration();
             configuration->setOrigin({2000, 100}, kTabletDisplay);
             configuration->commit();
         }},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        // Injected before the row acts, so the fault is armed when the named call runs.
        machine->faults().inject(
            {row.call, std::nullopt,
             sim::FaultAnswer::thrown("CrossdeckErrorDomain", 42, "The device stopped answering.")});
        try {
            row.act(*manager);
            ADD_FAILURE() << row.call << " did not throw";
        } catch (const CrossdeckError& error) {
            EXPECT_EQ(error.error()->code(), 42);
            EXPECT_EQ(error.localizedDescription(), "The device stopped answering.");
            EXPECT_EQ(error.description(),
                      "Error Domain=CrossdeckErrorDomain Code=42 \"The device stopped answering.\"");
        }
        EXPECT_EQ(tabletOrigin(), "(1920.0, 0.0)");
        // Checked inside the loop, so a fault left unused cannot fire in the next row.
        EXPECT_TRUE(machine->faults().pending().empty()) << "a once-fault is used up";
    }
    EXPECT_TRUE(events().empty());
}

TEST_F(CrossdeckTest, ConnectChangesTheListsAnnouncedThenCompletesOnMain) {
    // The completion records the connected count it sees, which shows whether the lists had
    // already changed when it ran.
    manager->connect(*device("Desk Korvo"), [this](ZqErrorRef error) {
        note(std::string("completion ") + (error ? error->localizedDescription() : "ok") + " " +
             std::to_string(manager->connectedDevices().size()));
    });
    // connect is asynchronous; the lists only change when runUntilIdle lets the queued answer run.
    EXPECT_EQ(manager->connectedDevices().size(), 2u) << "nothing changes before the device answers";
    runUntilIdle();

    // Desk Korvo takes its scenario place between the other two rather than being appended.
    EXPECT_EQ(names(manager->connectedDevices()),
              (std::vector<std::string>{"Studio Tablet", "Desk Korvo", "Test Rig"}));
    EXPECT_EQ(events(), (std::vector<std::string>{"objectWillChange (1920.0, 0.0)@main", "completion ok 3@main"}));
}

// Disconnecting a device that is not connected still calls the completion, with no error, but
// raises no will-change signal.
TEST_F(CrossdeckTest, DisconnectingADeviceThatIsNotConnectedSucceedsWithoutAnnouncing) {
    manager->disconnect(*device("Desk Korvo"), [this](ZqErrorRef error) { note(error ? "error" : "ok"); });
    runUntilIdle();
    EXPECT_EQ(events(), (std::vector<std::string>{"ok@main"}));
}

TEST_F(CrossdeckTest, FailedConnectCarriesTheTextsAnAlertShowsAndChangesNothing) {
    machine->faults().inject({"connect", std::nullopt,
                              sim::FaultAnswer::thrown("CrossdeckErrorDomain", 7, "Desk Korvo could not be reached.")});
    ZqErrorRef received;
    manager->connect(*device("Desk Korvo"), [&](ZqErrorRef error) { received = error; });
    runUntilIdle();

    ASSERT_TRUE(received);
    EXPECT_EQ(received->localizedDescription(), "Desk Korvo could not be reached.");
    // The fault supplied only the description; the recovery suggestion is added to the error on
    // its way to the completion.
    EXPECT_EQ(received->localizedRecoverySuggestion(), "Try again in a moment.");
    EXPECT_EQ(manager->connectedDevices().size(), 2u);
    EXPECT_TRUE(events().empty());
}

TEST_F(CrossdeckTest, CompletionsGoToTheFrameworkQueueWhenTheMachineIsSetSo) {
    machine->part<sim::CrossdeckPart>().setCompletionsOnMain(false);
    manager->disconnect(*device("Studio Tablet"), [this](ZqErrorRef) { note("completion"); });
    runUntilIdle();
    // With completions off main, both the signal and the completion run on the framework queue.
    // The signal still reads the tablet's origin because it fires before the tablet is removed.
    EXPECT_EQ(events(), (std::vector<std::string>{"objectWillChange (1920.0, 0.0)@sim.frameworkQueue",
                                                  "completion@sim.frameworkQueue"}));
    EXPECT_EQ(names(manager->connectedDevices()), (std::vector<std::string>{"Test Rig"}));
}

TEST_F(CrossdeckTest, SettingsAnnounceOnlyRealChanges) {
    // These writes match the starting values, enabled and not reconnecting automatically, as the
    // empty event list shows.
    manager->setEnabled(true);
    manager->setAutomaticallyReconnect(false);
    EXPECT_TRUE(events().empty()) << "writing the current value announces nothing";

    manager->setEnabled(false);
    EXPECT_FALSE(manager->enabled());
    EXPECT_EQ(events().size(), 1u);

    ZqErrorRef received;
    manager->connect(*device("Desk Korvo"), [&](ZqErrorRef error) { received = error; });
    runUntilIdle();
    ASSERT_TRUE(received);
    // While disabled, connect reports the disabled error code through its completion.
    EXPECT_EQ(received->code(), static_cast<std::int64_t>(CrossdeckErrorCode::disabled));

    auto preferences = CrossdeckPreferences::sharedPreferences();
    int preferenceSignals = 0;
    auto preferenceSubscription = preferences->objectWillChange().sink([&] { ++preferenceSignals; });
    EXPECT_TRUE(preferences->isSupported());
    // Only one signal comes from these two writes. Writing true therefore matched the starting
    // value and only the write of false was a change.
    preferences->setEdgeportEnabled(true);
    preferences->setEdgeportEnabled(false);
    EXPECT_FALSE(preferences->edgeportEnabled());
    EXPECT_EQ(preferenceSignals, 1);
}

TEST_F(CrossdeckTest, AResetMachineHandsOutFreshSharedObjects) {
    // Holding the old manager keeps its memory in use, so the pointer comparison cannot pass just
    // because a new object reused the old address.
    auto previous = manager;
    load(R"({ "crossdeck": { "supported": false } })");
    EXPECT_NE(CrossdeckManager::shared(), previous);
    EXPECT_TRUE(CrossdeckManager::shared()->availableDevices().empty());
    EXPECT_FALSE(CrossdeckPreferences::sharedPreferences()->isSupported());
}

}  // namespace

namespace {

// A scenario of `local` displays and one linked device per entry of `linked`, each with that
// many displays.
std::string withLinkedDisplays(std::size_t local, const std::vector<std::size_t>& linked) {
    // Local displays get ids 1 to local; linked displays get ids from 1000 upward.
    std::string text = R"({"displays":[)";
    for (std::size_t i = 1; i <= local; ++i)
        text += (i > 1 ? "," : "") + std::string(R"({"id":)") + std::to_string(i) + "}";
    text += R"(],"crossdeck":{"devices":[)";
    // A single counter runs across all devices, so linked display ids never repeat between
    // devices.
    std::size_t next = 1000;
    for (std::size_t d = 0; d < linked.size(); ++d) {
        // Adding 10^12 and dropping the leading 1 gives a 12-digit, zero-padded index. Device 0
        // ends in "000000000000", device 1 in "000000000001", and so on.
        const std::string id = "11111111-2222-3333-4444-" + std::to_string(1000000000000 + d).substr(1);
        text += (d > 0 ? "," : "") + std::string(R"({"id":")") + id + R"(","name":"D","displays":[)";
        for (std::size_t i = 0; i < linked[d]; ++i)
            text += (i > 0 ? "," : "") + std::string(R"({"id":)") + std::to_string(next++) + "}";
        text += "]}";
    }
    return text + "]}}";
}

// Linked devices' displays count with the local ones against the one cap of a scenario:
// thousands of them are refused at once, naming the list that passes it.
class CrossdeckScenario : public DevicesTest {};

TEST_F(CrossdeckScenario, LocalAndLinkedDisplaysShareTheScenariosDisplayCap) {
    struct Case {
        const char* name;
        std::string json;
        std::string refusal;
    };
    // The cap here is 64 displays. 32 local plus 16 and 16 linked is exactly 64 and is accepted.
    // Adding one more is refused, and the error names the second device's list, where the count
    // first passes 64. An empty refusal means the scenario loaded.
    const Case cases[] = {
        {"exactly the cap", withLinkedDisplays(32, {16, 16}), ""},
        {"one linked display past the cap", withLinkedDisplays(32, {16, 17}),
         "test.json: $.crossdeck.devices[1].displays: more than 64 displays, local and linked"},
        {"thousands of linked displays", withLinkedDisplays(1, {4000}),
         "test.json: $.crossdeck.devices[0].displays: more than 64 displays, local and linked"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(refusal(c.json), c.refusal);
    }
}

}  // namespace
