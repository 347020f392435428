/*
 * Drives the simulated brightness frameworks through one loaded machine scenario: the property
 * client, the evening-shift client, the small Halora and Quennet switches, the sudden-termination
 * counter, the distributed notification centre and the calendar. Each test loads a JSON scenario,
 * acts through the client calls, then runs runUntilIdle so queued deliveries happen before the
 * checks. Callbacks append here() after "@", so a test can see which queue delivered them.
 */
#include "tests/platform/sim_devices/DevicesTest.h"

#include "platform/Halora.h"
#include "platform/Lucerny.h"
#include "platform/Quennet.h"
#include "platform/calendar/ZqCalendar.h"
#include "platform/lucerny/LucernyPart.h"
#include "platform/processinfo/ZqProcessInfo.h"
#include "platform/systemcenter/JqNotificationCenter.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

// The base scenario: one built-in display whose Lucerny properties report auto-brightness as
// available.
constexpr std::string_view kScenario = R"({
  "displays": [ { "id": 1, "builtIn": true } ],
  "lucerny": { "properties": [ { "id": 1, "YkAutoBrightnessAvailable": true } ] }
})";

class BrightnessFrameworksTest : public DevicesTest {
protected:
    void SetUp() override {
        DevicesTest::SetUp();
        // SetUp loads the base scenario, and tests that need other sections load a new one over
        // it.
        machine = load(kScenario);
    }
    std::shared_ptr<sim::Machine> machine;
};

// Each malformed section is placed in an otherwise valid scenario, and the refusal text must
// contain the quoted fragment, such as the misspelt field name.
TEST_F(BrightnessFrameworksTest, BadSectionsAreRefusedWithTheirPath) {
    struct Case {
        const char* section;
        const char* says;
    };
    const Case cases[] = {
        {R"("lucerny": { "eveningShift": { "from": "25:00" } })", "a time is"},
        {R"("lucerny": { "eveningShift": { "form": "22:00" } })", "form"},
        {R"("lucerny": { "properties": [ { "id": -1 } ] })", "not negative"},
        {R"("clock": { "timeZone": "Mars/Olympus" })", "no time zone"},
        {R"("clock": { "start": "yesterday" })", "a start is"},
        {R"("halora": { "present": "yes" })", "halora"},
        {R"("quennet": { "invertColours": true })", "invertColours"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.section);
        const std::string text = R"({ "displays": [ { "id": 1 } ], )" + std::string(c.section) + "}";
        EXPECT_THAT(refusal(text), HasSubstr(c.says));
    }
}

TEST_F(BrightnessFrameworksTest, PropertyChangesReachWatchingClientsOnTheFrameworkQueue) {
    LumentisClient client;
    std::vector<std::string> seen;
    client.registerDisplayNotificationCallbackBlock(
        [&](const std::string* key, std::int64_t display, const plist::Value* value) {
            seen.push_back(*key + "=" + (value ? value->description() : "none") + " " + std::to_string(display) + "@" +
                           here());
        });
    // The scenario sets the available key, while the enabled key is not set and so reads as none.
    EXPECT_EQ(client.copyPropertyForKey(kLucernyAutoBrightnessAvailableKey, 1)->asBool(), true);
    EXPECT_EQ(client.copyPropertyForKey(kLucernyAutoBrightnessEnabledKey, 1), std::nullopt);

    // A change made before any key is registered must reach no callback, even after the queue
    // drains.
    machine->part<sim::LucernyPart>().changeProperty(1, kLumentisBrightnessKey, plist::Value(0.5));
    runUntilIdle();
    EXPECT_TRUE(seen.empty()) << "nobody watches the key yet";

    client.registerNotificationForKeys({kLumentisBrightnessKey}, 1);
    machine->part<sim::LucernyPart>().changeProperty(1, kLumentisBrightnessKey, plist::Value(0.25));
    runUntilIdle();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_THAT(seen[0], HasSubstr("LumentisBrightness="));
    // The text after "@" must not be main, so the delivery runs on a queue other than the main
    // one.
    EXPECT_THAT(seen[0], testing::Not(HasSubstr("@main")));

    machine->part<sim::LucernyPart>().changeProperty(1, kLumentisBrightnessKey, plist::Value(0.75));
    // Unregistering after the change is queued still suppresses that delivery, so the count stays
    // at one.
    client.unregisterDisplayNotificationBlock();  // the delivery is already queued
    runUntilIdle();
    EXPECT_EQ(seen.size(), 1u);
}

TEST_F(BrightnessFrameworksTest, ARefusedPropertyWriteStoresNothing) {
    LumentisClient client;
    sim::FaultSpec fault;
    fault.call = "setProperty:withKey:andDisplay:";
    // The fault makes the next matching setProperty call answer false, and the value must then
    // stay unset. The following call, with no fault left, stores it.
    fault.answer = sim::FaultAnswer::of(sim::FaultKind::falseAnswer);
    machine->faults().inject(fault);
    EXPECT_FALSE(client.setProperty(plist::Value(true), kLucernyAutoBrightnessEnabledKey, 1));
    EXPECT_EQ(client.copyPropertyForKey(kLucernyAutoBrightnessEnabledKey, 1), std::nullopt);
    EXPECT_TRUE(client.setProperty(plist::Value(true), kLucernyAutoBrightnessEnabledKey, 1));
    EXPECT_EQ(client.copyPropertyForKey(kLucernyAutoBrightnessEnabledKey, 1)->asBool(), true);
}

TEST_F(BrightnessFrameworksTest, TheEveningShiftReportsItsStatusAfterEachChange) {
    YkClient client;
    ASSERT_NE(client.eveglowClient(), nullptr);
    std::vector<std::string> reports;
    client.eveglowClient()->setStatusNotificationBlock([&](const EveglowStatus* status) {
        reports.push_back(std::to_string(status->mode) + " " + std::to_string(status->schedule.fromTime.hour) + "@" +
                          here());
    });
    // Setting the mode and then the schedule each produce one report, so two arrive, the last
    // carrying mode 2 and start hour 21.
    client.eveglowClient()->setMode(2);
    const EveglowSchedule schedule{{21, 30}, {6, 0}};
    client.eveglowClient()->setSchedule(&schedule);
    runUntilIdle();
    EXPECT_EQ(reports.size(), 2u);
    EXPECT_THAT(reports.back(), HasSubstr("2 21"));
    EveglowStatus status{};
    ASSERT_TRUE(client.eveglowClient()->getEveglowStatus(&status));
    EXPECT_EQ(status.schedule, schedule);
    // An empty block stops reports, so enabling afterwards adds none.
    client.eveglowClient()->setStatusNotificationBlock({});
    client.eveglowClient()->setEnabled(true);
    runUntilIdle();
    EXPECT_EQ(reports.size(), 2u);
}

TEST_F(BrightnessFrameworksTest, TheSmallFrameworksAnswerFromTheirSections) {
    // This scenario turns off Halora and both Lucerny clients and sets inverted colours in
    // Quennet, so each small framework answers its off or on value.
    machine =
        load(R"({ "displays": [ { "id": 1 } ], "halora": { "present": false }, "quennet": { "invertColors": true },
                        "lucerny": { "eveningShift": { "client": false }, "ambitint": { "client": false } } })");
    EXPECT_EQ(HaloraWakeFunction(), nullptr);
    EXPECT_TRUE(VbWhiteOnBlackIsEnabled());
    EXPECT_EQ(YkClient().eveglowClient(), nullptr);
    EXPECT_EQ(YkAmbitintClient::make(), nullptr);
    // Two disables and one enable must leave the counter at 1, and the machine lock is taken
    // before the part is read.
    ZqProcessInfo::processInfo().disableSuddenTermination();
    ZqProcessInfo::processInfo().disableSuddenTermination();
    ZqProcessInfo::processInfo().enableSuddenTermination();
    auto guard = machine->lock();
    EXPECT_EQ(machine->part<sim::ProcessPart>().suddenTerminationDisabled, 1);
}

TEST_F(BrightnessFrameworksTest, TheSystemWideCentreDeliversOnMainUntilTheObserverIsRemoved) {
    const auto center = JqNotificationCenterGetDistributedCenter();
    int token = 0;
    std::vector<std::string> seen;
    // The observer is registered only for "com.example.changed", so the other post is ignored, and
    // the observer pointer passed back is the token's address.
    JqNotificationCenterAddObserver(
        center, &token,
        [&](JqNotificationCenterRef, const void* observer, const std::string& name, const void*) {
            seen.push_back(name + (observer == &token ? " token" : " other") + "@" + here());
        },
        "com.example.changed", nullptr, kJqNotificationSuspensionBehaviorDrop);
    JqNotificationCenterPostNotification(center, "com.example.other", nullptr);
    JqNotificationCenterPostNotification(center, "com.example.changed", nullptr);
    runUntilIdle();
    EXPECT_THAT(seen, ElementsAre("com.example.changed token@main"));
    JqNotificationCenterPostNotification(center, "com.example.changed", nullptr);
    // Removing the observer before the queue drains drops the delivery already posted.
    JqNotificationCenterRemoveObserver(center, &token, "com.example.changed", nullptr);
    runUntilIdle();
    EXPECT_EQ(seen.size(), 1u) << "a queued delivery is dropped once the observer is removed";
}

// The start, 00:30 UTC, is 01:30 in Berlin. One hour later, 01:30 UTC, the clocks have moved to
// summer time, so it reads 03:30. Fields roll over: day 32 of March becomes 1 April, the skipped
// 02:30 lands at 03:30, and a missing day gives no date.
TEST_F(BrightnessFrameworksTest, TheCalendarPlacesDatesInTheMachinesTimeZone) {
    machine = load(R"({ "displays": [ { "id": 1 } ],
                        "clock": { "start": "2026-03-29T00:30:00Z", "timeZone": "Europe/Berlin" } })");
    const auto calendar = ZqCalendar::current();
    EXPECT_EQ(calendar.timeZone(), "Europe/Berlin");
    EXPECT_EQ(calendar.components(ZqDate::now()), (ZqDateComponents{2026, 3, 29, 1, 30}));
    advance(1h);  // the clocks jump from 02:00 to 03:00
    EXPECT_EQ(calendar.components(ZqDate::now()), (ZqDateComponents{2026, 3, 29, 3, 30}));
    EXPECT_EQ(calendar.components(*calendar.date({2026, 3, 32, 2, 30})), (ZqDateComponents{2026, 4, 1, 2, 30}));
    EXPECT_EQ(calendar.components(*calendar.date({2026, 3, 29, 2, 30})), (ZqDateComponents{2026, 3, 29, 3, 30}));
    EXPECT_EQ(calendar.date({2026, 3, std::nullopt, 2, 30}), std::nullopt);
    EXPECT_EQ(calendar.components(ZqDate::distantPast()).year, 1);
}

}  // namespace
