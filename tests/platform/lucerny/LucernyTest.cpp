/*
 * Runs the Lucerny clients against a simulated machine loaded from a scenario with one built-in
 * display. It covers notification callbacks for watched property keys, property writes refused
 * through an injected fault, and status reports from the evening-shift client. Callbacks record
 * here() so the tests can check which queue they ran on. runUntilIdle drains queued deliveries
 * before each check.
 */
#include "tests/support/DevicesTest.h"

#include "platform/Lucerny.h"
#include "platform/lucerny/LucernyPart.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using ::testing::HasSubstr;

// Only the auto-brightness-available property is given for display 1, so the enabled key reads as
// absent until something writes it.
constexpr std::string_view kScenario = R"({
  "displays": [ { "id": 1, "builtIn": true } ],
  "lucerny": { "properties": [ { "id": 1, "YkAutoBrightnessAvailable": true } ] }
})";

class LucernyTest : public DevicesTest {
protected:
    void SetUp() override {
        DevicesTest::SetUp();
        // The base SetUp must run before load, and each test gets its own machine built from this
        // scenario.
        machine = load(kScenario);
    }
    std::shared_ptr<sim::Machine> machine;
};

TEST_F(LucernyTest, PropertyChangesReachWatchingClientsOnTheFrameworkQueue) {
    LumentisClient client;
    std::vector<std::string> seen;
    client.registerDisplayNotificationCallbackBlock(
        [&](const std::string* key, std::int64_t display, const plist::Value* value) {
            seen.push_back(*key + "=" + (value ? value->description() : "none") + " " + std::to_string(display) + "@" +
                           here());
        });
    EXPECT_EQ(client.copyPropertyForKey(kLucernyAutoBrightnessAvailableKey, 1)->asBool(), true);
    EXPECT_EQ(client.copyPropertyForKey(kLucernyAutoBrightnessEnabledKey, 1), std::nullopt);

    machine->part<sim::LucernyPart>().changeProperty(1, kLumentisBrightnessKey, plist::Value(0.5));
    runUntilIdle();
    // A callback is installed, but changes to a key nobody registered for are not delivered.
    EXPECT_TRUE(seen.empty()) << "nobody watches the key yet";

    client.registerNotificationForKeys({kLumentisBrightnessKey}, 1);
    machine->part<sim::LucernyPart>().changeProperty(1, kLumentisBrightnessKey, plist::Value(0.25));
    runUntilIdle();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_THAT(seen[0], HasSubstr("LumentisBrightness="));
    // The delivery ran on a queue other than the main one.
    EXPECT_THAT(seen[0], testing::Not(HasSubstr("@main")));

    machine->part<sim::LucernyPart>().changeProperty(1, kLumentisBrightnessKey, plist::Value(0.75));
    // The change is already queued when the block is removed, yet it is not delivered, so the
    // count stays at one.
    client.unregisterDisplayNotificationBlock();  // the delivery is already queued
    runUntilIdle();
    EXPECT_EQ(seen.size(), 1u);
}

TEST_F(LucernyTest, ARefusedPropertyWriteStoresNothing) {
    LumentisClient client;
    sim::FaultSpec fault;
    // The fault matches the call by its selector name. The false answer makes only the first write
    // fail and store nothing. The identical write that follows succeeds.
    fault.call = "setProperty:withKey:andDisplay:";
    fault.answer = sim::FaultAnswer::of(sim::FaultKind::falseAnswer);
    machine->faults().inject(fault);
    EXPECT_FALSE(client.setProperty(plist::Value(true), kLucernyAutoBrightnessEnabledKey, 1));
    EXPECT_EQ(client.copyPropertyForKey(kLucernyAutoBrightnessEnabledKey, 1), std::nullopt);
    EXPECT_TRUE(client.setProperty(plist::Value(true), kLucernyAutoBrightnessEnabledKey, 1));
    EXPECT_EQ(client.copyPropertyForKey(kLucernyAutoBrightnessEnabledKey, 1)->asBool(), true);
}

TEST_F(LucernyTest, TheEveningShiftReportsItsStatusAfterEachChange) {
    YkClient client;
    ASSERT_NE(client.eveglowClient(), nullptr);
    std::vector<std::string> reports;
    client.eveglowClient()->setStatusNotificationBlock([&](const EveglowStatus* status) {
        reports.push_back(std::to_string(status->mode) + " " + std::to_string(status->schedule.fromTime.hour) + "@" +
                          here());
    });
    client.eveglowClient()->setMode(2);
    const EveglowSchedule schedule{{21, 30}, {6, 0}};
    client.eveglowClient()->setSchedule(&schedule);
    runUntilIdle();
    // setMode and setSchedule each produce a report, and the last one carries mode 2 and the
    // schedule's start hour of 21.
    EXPECT_EQ(reports.size(), 2u);
    EXPECT_THAT(reports.back(), HasSubstr("2 21"));
    EveglowStatus status{};
    ASSERT_TRUE(client.eveglowClient()->getEveglowStatus(&status));
    EXPECT_EQ(status.schedule, schedule);
    // An empty block stops the reports, so setEnabled afterward adds none.
    client.eveglowClient()->setStatusNotificationBlock({});
    client.eveglowClient()->setEnabled(true);
    runUntilIdle();
    EXPECT_EQ(reports.size(), 2u);
}

}  // namespace
