/*
 * Tests the device frameworks' scenario sections. Each fixture file holds one defect and must be
 * refused by `Machine::load` with the file name, the JSON path and a message, while still parsing
 * as a scenario. A refused reset must leave the installed machine in place. Fault entries naming
 * device-framework calls must parse, and a fault may only give the kind of answer its call allows.
 * The default and remote-devices scenarios are read back through the public framework calls, so
 * the sections must agree with each other across frameworks.
 */
#include "platform/sim/Machine.h"
#include "platform/sim/ScenarioLoader.h"
#include "platform/simsections/FrameworkSections.h"

#include "platform/Crossdeck.h"
#include "platform/Lucerny.h"
#include "platform/Lumentis.h"
#include "platform/Sonvira.h"
#include "platform/Tandel.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

// Pairs a file under `SIM_DEVICES_FIXTURES` with the text expected after "file: " in the refusal.
struct BrokenFile {
    const char* file;
    const char* error;
};

// Each file holds one defect and is named after it.
constexpr BrokenFile kBrokenFiles[] = {
    {"crossdeck-device-id-not-a-uuid.json", R"($.crossdeck.devices[0].id: "desk-korvo" is not a UUID)"},
    {"crossdeck-misspelt-connected.json", R"($.crossdeck.devices[0].conected: unknown key "conected")"},
    {"crossdeck-mirror-of-unknown-display.json", "$.crossdeck.devices[0].displays[0].mirrors: no linked display 12"},
    {"crossdeck-display-listed-twice.json", "$.crossdeck.devices[1].displays[0].id: linked display 7 is listed twice"},
    {"crossdeck-connected-but-unavailable.json", "$.crossdeck.devices[0]: a connected device must be available"},
    {"crossdeck-orientation-unknown.json",
     R"($.crossdeck.devices[0].displays[0].orientation: expected one of "up", "down", "left", "right", found "sideways")"},
    {"crossdeck-type-identifier-with-a-space.json",
     R"($.crossdeck.devices[0].typeIdentifier: "com.tavrel.korvo laptop" is not a type identifier)"},
    {"tandel-display-id-taken.json", "$.tandel.devices[0].displayID: display ID 1 is taken"},
    {"tandel-tablet-listed-twice.json",
     "$.tandel.devices[1].id: tablet 00000000-0000-0000-0000-000000000001 is listed twice"},
    {"tandel-size-not-positive.json", "$.tandel.devices[0].size: a size must be positive"},
    {"sonvira-output-names-no-receiver.json", R"($.sonvira.output: no receiver "kitchen")"},
    {"sonvira-receiver-without-name.json", R"($.sonvira.receivers[0]: missing key "name")"},
    {"sonvira-local-device-listing-unknown.json",
     R"($.sonvira.listLocalDevice: expected one of "none", "recent", "other", found "everywhere")"},
    {"lumentis-brightness-above-one.json", "$.lumentis.displays[0].brightness: a brightness is 0.0 to 1.0"},
    {"lumentis-display-not-in-scenario.json", "$.lumentis.displays[0].id: no display with ID 9"},
    {"lumentis-negative-commit-interval.json", "$.lumentis.commitInterval: the commit interval must not be negative"},
    {"lucerny-support-as-text.json", "$.lucerny.eveningShift.supported: expected a Boolean, found a string"},
};

class DeviceSections : public ::testing::Test {
protected:
    // Registers the sections before every test, because the loader checks a framework's section
    // only through a reader registered by this explicit call.
    void SetUp() override { sim::registerFrameworkSections(); }
};

// Each file loads and parses as a scenario; the defect is found only when the machine is built.
// The error text is the file name, ": ", then the JSON path and message.
TEST_F(DeviceSections, ABrokenSectionIsRefusedWithTheFileAndThePlace) {
    const std::filesystem::path folder = SIM_DEVICES_FIXTURES;
    for (const auto& broken : kBrokenFiles) {
        SCOPED_TRACE(broken.file);
        auto scenario = sim::loadScenarioFile(folder / broken.file);
        ASSERT_TRUE(scenario) << scenario.error();
        auto machine = sim::Machine::load(*scenario);
        ASSERT_FALSE(machine);
        EXPECT_EQ(machine.error().text(), std::string(broken.file) + ": " + broken.error);
    }
}

// `reset()` with no scenario installs the default machine. `reset` with the first broken file
// returns false, and `shared()` must still be the very same machine object.
TEST_F(DeviceSections, ARefusedScenarioLeavesTheInstalledMachine) {
    auto installed = sim::Machine::reset();
    auto scenario = sim::loadScenarioFile(std::filesystem::path(SIM_DEVICES_FIXTURES) / kBrokenFiles[0].file);
    ASSERT_TRUE(scenario);
    EXPECT_FALSE(sim::Machine::reset(*scenario));
    EXPECT_EQ(sim::Machine::shared(), installed);
}

// Faults are checked at parse time, unlike section contents. Each entry names a call and gives a
// throw or a status, optionally a display and a repeat.
TEST_F(DeviceSections, FaultsOfTheDeviceFrameworksAreKnownToScenarios) {
    auto scenario = sim::parseScenario(R"({ "faults": [
        { "call": "beginDisplayConfiguration", "throw": { "description": "No arrangement now." } },
        { "call": "connectToDevice", "throw": {}, "repeat": "always" },
        { "call": "setOutputDevice", "status": 3 },
        { "call": "LumentisGetBrightness", "display": 2, "status": -536870201 } ] })",
                                       "faults.json");
    ASSERT_TRUE(scenario) << scenario.error();

    // `commit` answers only by throwing, so a status fault for it is refused while parsing, naming
    // the entry's path.
    auto wrongKind = sim::parseScenario(R"({ "faults": [ { "call": "commit", "status": 5 } ] })", "wrong-kind.json");
    ASSERT_FALSE(wrongKind);
    EXPECT_EQ(wrongKind.error().text(), "wrong-kind.json: $.faults[0]: commit cannot answer status (it answers throw)");
}

// The default scenario has one connected Crossdeck device, "Studio Tablet", with one built-in
// display at (3432, -98, 1366, 1024).
TEST_F(DeviceSections, TheDefaultScenarioHasOneConnectedLinkedDeviceWithOneDisplay) {
    sim::Machine::reset();
    auto devices = CrossdeckManager::shared()->connectedDevices();
    ASSERT_EQ(devices.size(), 1u);
    EXPECT_EQ(devices[0]->displayName(), "Studio Tablet");
    ASSERT_EQ(devices[0]->displays().size(), 1u);
    EXPECT_EQ(devices[0]->displays()[0]->screenRect(), JvRectMake(3432, -98, 1366, 1024));
    EXPECT_TRUE(devices[0]->displays()[0]->isBuiltIn());
}

// The remote-devices scenario ties frameworks together. No device is connected and two are
// available. The single Tandel tablet shares the UUID of the second linked device. The one other
// Sonvira receiver carries that device's display name. Lumentis reports brightness 0.6 for display
// 1.
TEST_F(DeviceSections, TheRemoteDevicesScenarioOffersEveryKindOfRemoteDisplay) {
    auto scenario = sim::loadScenarioFile(std::filesystem::path(SIM_SCENARIOS_DIR) / "remote-devices.json");
    ASSERT_TRUE(scenario) << scenario.error();
    auto machine = sim::Machine::reset(*scenario);
    ASSERT_TRUE(machine) << machine.error();

    EXPECT_TRUE(CrossdeckManager::shared()->connectedDevices().empty());
    auto linked = CrossdeckManager::shared()->availableDevices();
    ASSERT_EQ(linked.size(), 2u);
    auto tablets = TandelDisplayManager::sharedManager()->devices();
    ASSERT_EQ(tablets.size(), 1u);
    EXPECT_EQ(tablets[0]->identifier(), linked[1]->id().uuid()) << "the tablet is also a linked device";
    DqOutputDeviceDiscoverySession session(2);
    auto receivers = session.availableOutputDevicesObject();
    ASSERT_EQ(receivers->otherDevices().size(), 1u);
    EXPECT_EQ(receivers->otherDevices()[0]->name(), linked[1]->displayName());
    float brightness = 0;
    EXPECT_EQ(LumentisGetBrightness(1, &brightness), kLumentisSuccess);
    EXPECT_FLOAT_EQ(brightness, 0.6f);
}

}  // namespace
