/*
 * Tests simulated Sonvira output routing on the system screen context. A receiver is chosen
 * through `setOutputDevice`. The completion runs first on the framework queue; then, on main, the
 * device-change and display hardware notifications follow. The machine's display world gains a
 * streamed display for a receiver with a display ID. The fixture listens for those notifications.
 * `noting` builds completions that record the status, the cancellation reason and the output in
 * force when they run. Events carry the queue they ran on after "@".
 */
#include "tests/support/DevicesTest.h"

#include "platform/halcyra/HalcyraNotifications.h"
#include "platform/morvane/MorvaneNotifications.h"

#include "platform/Sonvira.h"
#include "platform/sim/DisplayWorld.h"
#include "platform/sonvira/SonviraPart.h"

#include <optional>

namespace {

// Listing the local device as "recent" puts the computer, "Ada's Workstation", among the recent
// devices. The receivers "studio" and "studio-2" share a name but are distinct devices.
constexpr std::string_view kSonviraScenario = R"({
  "displays": [ { "id": 1, "builtIn": true } ],
  "computer": { "name": "Ada's Workstation" },
  "sonvira": {
    "listLocalDevice": "recent",
    "receivers": [
      { "id": "living-room", "name": "Living Room", "recent": true, "displayID": 30 },
      { "id": "studio", "name": "Studio" },
      { "id": "studio-2", "name": "Studio" }
    ]
  }
})";

// Held as `std::string` so expected events can be built with `+`.
const std::string kDeviceChanged = DqOutputContextOutputDeviceDidChangeNotification;
const std::string kAvailableChanged = DqOutputDeviceDiscoverySessionAvailableOutputDevicesDidChangeNotification;

std::vector<std::string> names(const std::vector<DqOutputDeviceRef>& devices) {
    std::vector<std::string> list;
    for (const auto& device : devices) list.push_back(device->name());
    return list;
}

class SonviraTest : public DevicesTest {
protected:
    void SetUp() override {
        DevicesTest::SetUp();
        machine = load(kSonviraScenario);
        context = DqOutputContext::sharedSystemScreenContext();
        listen({kDeviceChanged, kAvailableChanged, kXwDisplaysHardwareChangeNotification,
                kXwDisplaysReconfigureNotification});
    }

    // Reads the part only while holding the machine lock, and returns the device the part keeps
    // for that receiver id.
    DqOutputDeviceRef receiver(const std::string& id) {
        auto guard = machine->lock();
        return machine->part<sim::SonviraPart>().deviceFor(id);
    }

    // The output device is read when the completion runs, not when the request is made. So a note
    // shows the output after the request was handled, with "-" for no cancellation reason and
    // "none" for no output.
    DqOutputContext::Completion noting(std::string what) {
        return [this, what](DqOutputContextDestinationChangeRef change) {
            auto output = context->outputDevice();
            note(what + " " + std::to_string(change->status()) + " " + change->cancellationReason().value_or("-") +
                 " " + (output ? output->name() : "none"));
        };
    }

    // Copies the display while the lock is held, so the result does not refer into the world after
    // the guard is released.
    std::optional<sim::DisplaySpec> worldDisplay(std::int32_t id) const {
        auto guard = machine->lock();
        const auto* display = machine->world().find(id);
        return display ? std::optional(*display) : std::nullopt;
    }

    std::shared_ptr<sim::Machine> machine;
    std::shared_ptr<DqOutputContext> context;
};

// Status 2 is a completed request. Returning to the local device removes display 30 and adds the
// same four events again, making eight in total.
TEST_F(SonviraTest, StreamingToAReceiverListsAStreamedDisplayAfterTheCompletion) {
    ASSERT_TRUE(context);
    EXPECT_EQ(*context->outputDevice(), *DqOutputDevice::sharedLocalDevice());

    context->setOutputDevice(receiver("living-room"), nullptr, noting("request"));
    runUntilIdle();

    EXPECT_EQ(events(),
              (std::vector<std::string>{"request 2 - Living Room@sim.frameworkQueue", kDeviceChanged + "@main",
                                        kXwDisplaysHardwareChangeNotification + "@main",
                                        kXwDisplaysReconfigureNotification + "@main"}));
    auto display = worldDisplay(30);
    ASSERT_TRUE(display);
    EXPECT_TRUE(display->isBeamora);
    EXPECT_EQ(display->name, "Living Room");

    context->setOutputDevice(DqOutputDevice::sharedLocalDevice(), nullptr, noting("back"));
    runUntilIdle();
    EXPECT_FALSE(worldDisplay(30));
    EXPECT_EQ(events().size(), 8u);
}

// The first completion, status 4 with a reason, runs while the local device is still the output.
// Studio has no display ID, so no display 30 appears.
TEST_F(SonviraTest, ALaterRequestCancelsOneThatHasNotCompleted) {
    context->setOutputDevice(receiver("living-room"), nullptr, noting("first"));
    context->setOutputDevice(receiver("studio"), nullptr, noting("second"));
    runUntilIdle();

    auto seen = events();
    ASSERT_GE(seen.size(), 2u);
    EXPECT_EQ(seen[0], "first 4 A later request replaced this one. Ada's Workstation@sim.frameworkQueue")
        << "the first completion runs before the second request is carried out";
    EXPECT_EQ(seen[1], "second 2 - Studio@sim.frameworkQueue");
    EXPECT_EQ(context->outputDevice()->deviceID(), "studio");
    EXPECT_FALSE(worldDisplay(30));
}

// This scenario has no computer section, so the local device is "Studio Workstation". Only status
// 4 brings the reason "Simulated failure". The fault is injected again for each row, and only the
// events added since `before` are compared.
TEST_F(SonviraTest, InjectedStatusesReachTheCompletionAndChangeNothing) {
    struct Case {
        const char* name;
        std::int64_t status;
        std::string expected;
    };
    const Case cases[] = {
        {"failed", 3, "request 3 - Studio Workstation@sim.frameworkQueue"},
        {"cancelled", 4, "request 4 Simulated failure Studio Workstation@sim.frameworkQueue"},
        {"a status nobody logs", 7, "request 7 - Studio Workstation@sim.frameworkQueue"},
    };
    load(R"({ "sonvira": { "receivers": [ { "id": "living-room", "name": "Living Room" } ] } })");
    context = DqOutputContext::sharedSystemScreenContext();
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        auto before = events().size();
        sim::Machine::shared()->faults().inject(
            {"setOutputDevice", std::nullopt, sim::FaultAnswer::withStatus(row.status)});
        // `load` replaced the shared machine, so `machine` is refreshed; otherwise `receiver()`
        // would read the old machine's part.
        machine = sim::Machine::shared();
        context->setOutputDevice(receiver("living-room"), nullptr, noting("request"));
        runUntilIdle();
        auto seen = events();
        EXPECT_EQ(std::vector<std::string>(seen.begin() + static_cast<std::ptrdiff_t>(before), seen.end()),
                  (std::vector<std::string>{row.expected}));
    }
}

TEST_F(SonviraTest, AskingForTheCurrentOutputSucceedsWithoutNotifications) {
    context->setOutputDevice(DqOutputDevice::sharedLocalDevice(), nullptr, noting("request"));
    runUntilIdle();
    EXPECT_EQ(events(), (std::vector<std::string>{"request 2 - Ada's Workstation@sim.frameworkQueue"}));
}

// A `none` fault makes only the next call return null. Setting `screenContext` to false makes
// every call return null.
TEST_F(SonviraTest, TheScreenContextCanBeMissing) {
    machine->faults().inject({"sharedSystemScreenContext", std::nullopt, sim::FaultAnswer::of(sim::FaultKind::none)});
    EXPECT_EQ(DqOutputContext::sharedSystemScreenContext(), nullptr);
    EXPECT_NE(DqOutputContext::sharedSystemScreenContext(), nullptr) << "the fault was for one call";

    load(R"({ "sonvira": { "screenContext": false } })");
    EXPECT_EQ(DqOutputContext::sharedSystemScreenContext(), nullptr);
}

// Discovery modes are recorded in call order, repeats included. The session's feature value is
// journaled as "2". `setRecent` returns false when nothing changes. `addReceiver` posts the
// availability change on main and appends the receiver after the existing others.
TEST_F(SonviraTest, DiscoveryListsReceiversAndRecordsItsModes) {
    DqOutputDeviceDiscoverySession session(2);
    session.setDiscoveryMode(1);
    session.setDiscoveryMode(2);
    session.setDiscoveryMode(1);

    auto found = session.availableOutputDevicesObject();
    EXPECT_EQ(names(found->recentlyUsedDevices()), (std::vector<std::string>{"Ada's Workstation", "Living Room"}));
    EXPECT_EQ(names(found->otherDevices()), (std::vector<std::string>{"Studio", "Studio"}));
    EXPECT_FALSE(*found->otherDevices()[0] == *found->otherDevices()[1]) << "names may repeat, devices do not";
    {
        auto guard = machine->lock();
        EXPECT_EQ(machine->part<sim::SonviraPart>().discoveryModes(), (std::vector<std::int64_t>{1, 2, 1}));
    }
    EXPECT_EQ(machine->journal().entriesFor("initWithDeviceFeatures").at(0).arguments, "2");

    auto& part = machine->part<sim::SonviraPart>();
    EXPECT_FALSE(part.setRecent("studio-2", false)) << "already among the others";
    EXPECT_TRUE(part.addReceiver({"kitchen", "Kitchen", false, std::nullopt}));
    EXPECT_EQ(events(), (std::vector<std::string>{kAvailableChanged + "@main"}));
    EXPECT_EQ(names(session.availableOutputDevicesObject()->otherDevices()),
              (std::vector<std::string>{"Studio", "Studio", "Kitchen"}));
}

}  // namespace
