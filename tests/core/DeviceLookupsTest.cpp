/*
 * Tests the device lookup helpers against a scenario whose crossdeck section lists two connected
 * devices, one simulator and one real tablet, and whose tandel section lists only the real tablet.
 * The list helpers leave the simulator out. The UUID lookups find either kind of device and return
 * null for an id that no section lists.
 */
#include "core/DeviceLookups.h"
#include "tests/support/MachineTest.h"

#include "platform/Crossdeck.h"
#include "platform/Tandel.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

namespace displays {
namespace {

constexpr std::string_view kRealTablet = "6F1D2C3B-8A4E-4F5D-9C2B-1E0A7B6C5D4E";
constexpr std::string_view kSimulatedTablet = "11111111-2222-3333-4444-555555555555";
constexpr std::string_view kNobody = "99999999-9999-9999-9999-999999999999";

// Dereferences the parse result without checking it, so every text passed here must be a
// well-formed UUID; the three constants above all are.
ZqUUID uuid(std::string_view text) { return *ZqUUID::fromString(text); }

class DeviceLookupsTest : public MachineTest {
protected:
    void SetUp() override {
        MachineTest::SetUp();
        useScenario([](sim::Scenario& scenario) {
            scenario.sections["crossdeck"] = nlohmann::json::parse(R"({
              "devices": [
                {"id": "11111111-2222-3333-4444-555555555555", "name": "Tablet Simulator", "model": "Pellin Simulator",
                 "connected": true, "displays": [{"id": 2}]},
                {"id": "6F1D2C3B-8A4E-4F5D-9C2B-1E0A7B6C5D4E", "name": "Studio Tablet", "model": "Pellin8,1",
                 "connected": true, "displays": [{"id": 1}]}
              ]})");
            scenario.sections["tandel"] = nlohmann::json::parse(R"({
              "devices": [{"id": "6F1D2C3B-8A4E-4F5D-9C2B-1E0A7B6C5D4E", "name": "Studio Tablet"}]})");
        });
    }
};

TEST_F(DeviceLookupsTest, DeviceListsLeaveSimulatorsOut) {
    const auto& manager = *CrossdeckManager::shared();
    // The manager itself lists both devices, so the single entry below shows that
    // connectedRealDevices does the filtering, not the scenario.
    ASSERT_EQ(manager.connectedDevices().size(), 2u);
    const auto connected = connectedRealDevices(manager);
    ASSERT_EQ(connected.size(), 1u);
    EXPECT_EQ(connected.front()->displayName(), "Studio Tablet");
    ASSERT_EQ(availableRealDevices(manager).size(), 1u);
}

TEST_F(DeviceLookupsTest, FindsDevicesByUUIDSimulatorsIncluded) {
    const auto& manager = *CrossdeckManager::shared();
    ASSERT_NE(crossdeckDevice(manager, uuid(kSimulatedTablet)), nullptr);
    EXPECT_EQ(crossdeckDevice(manager, uuid(kSimulatedTablet))->displayName(), "Tablet Simulator");
    // kNobody appears in neither section, so this lookup and the tandel one below must both give
    // nullptr.
    EXPECT_EQ(crossdeckDevice(manager, uuid(kNobody)), nullptr);

    const auto& tablets = *TandelDisplayManager::sharedManager();
    ASSERT_NE(tandelDevice(tablets, uuid(kRealTablet)), nullptr);
    EXPECT_EQ(tandelDevice(tablets, uuid(kRealTablet))->name(), "Studio Tablet");
    EXPECT_EQ(tandelDevice(tablets, uuid(kNobody)), nullptr);
}

}  // namespace
}  // namespace displays
