/*
 * Tests the evening-shift model against a simulated machine. They look at what it reads at start,
 * how status modes map to schedule settings, how the inverted-colour and location alerts hold back
 * or cancel a change, and how warmth drags are committed. They also cover how a custom schedule
 * travels as hours and minutes and returns as concrete dates, and how the model ends along with
 * its handlers. The helpers edit simulated state under the machine lock, post a report and run the
 * queue until idle, so each assertion sees the model after it has handled that report. sent()
 * filters the journal down to the client's setter calls, and each test clears the journal first so
 * that only its own calls are left.
 */
#include "tests/brightness/BrightnessFixture.h"

#include "brightness/CallbackTokens.h"
#include "brightness/DusklumeModule.h"

#include "platform/morvane/DisplayControl.h"
#include "platform/quennet/Quennet.h"
#include "platform/systemcenter/JqNotificationCenter.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>

namespace displays {
namespace {

using ::testing::ElementsAre;
using namespace std::chrono_literals;

class DusklumeTest : public BrightnessTest {
protected:
    static void invertColors(bool on) {
        // The lock is held while simulated state is written, so the write does not race the
        // machine's own access.
        auto guard = machine()->lock();
        machine()->part<sim::QuennetPart>().invertColors = on;
    }
    static void reportStatus(const std::function<void(EveglowStatus&)>& edit) {
        {
            auto guard = machine()->lock();
            edit(lucerny().eveningShift().status);
        }
        lucerny().postStatus();
        // Running until idle means the model has taken in the report before the caller asserts.
        runUntilIdle();
    }
    // Sent calls of the evening-shift client, in order.
    static std::vector<std::string> sent() {
        std::vector<std::string> calls;
        for (const auto& line : machine()->journal().entries())
            if (line.call == "setEnabled:" || line.call == "setMode:" || line.call == "setSchedule:" ||
                line.call == "setStrength:commit:")
                calls.push_back(line.call + " " + line.arguments);
        return calls;
    }
    // The date is dereferenced without a check, so callers must pass a time that exists in the
    // calendar.
    static ZqDate local(const ZqCalendar& calendar, int year, int month, int day, int hour, int minute) {
        return *calendar.date({year, month, day, hour, minute});
    }
};

TEST_F(DusklumeTest, ANewModelWhoseReadsFailShowsItsInitialValues) {
    // Each of the three start-up reads answers false, so the model keeps the initial values
    // checked below.
    for (const auto* call : {"getEveglowStatus:", "getStrength:", "getWarningStrength:"})
        inject(call, std::nullopt, sim::FaultAnswer::of(sim::FaultKind::falseAnswer));
    const auto model = DusklumeModule::make();
    EXPECT_FALSE(model->enabled());
    EXPECT_FALSE(model->available());
    EXPECT_EQ(model->scheduleSetting(), ScheduleSetting::off);
    EXPECT_EQ(model->eveglowStrength(), 0.0f);
    EXPECT_EQ(model->warningStrength(), -1.0f);
    EXPECT_EQ(model->scheduleDateInterval(), ScheduleDateInterval{});
}

TEST_F(DusklumeTest, StatusModesMapToScheduleSettings) {
    const auto model = DusklumeModule::make();
    // Mode 5 has no setting and shows as off, while scheduleSetting(3) yields no value at all, so
    // an unmapped mode falls back to off in the model.
    const std::pair<EveglowMode, ScheduleSetting> cases[] = {{0, ScheduleSetting::off},
                                                             {1, ScheduleSetting::sunsetToSunrise},
                                                             {2, ScheduleSetting::custom},
                                                             {5, ScheduleSetting::off}};
    for (const auto& [mode, setting] : cases) {
        SCOPED_TRACE(mode);
        reportStatus([mode = mode](EveglowStatus& status) { status.mode = mode; });
        EXPECT_EQ(model->scheduleSetting(), setting);
    }
    EXPECT_EQ(scheduleSetting(3), std::nullopt);
    EXPECT_EQ(frameworkMode(ScheduleSetting::custom), 2u);
    EXPECT_EQ(frameworkMode(ScheduleSetting::sunsetToSunrise), 1u);
}

TEST_F(DusklumeTest, StatusReportsLeaveTheWarmthAndTheCloudNotificationReadsOnlyIt) {
    const auto model = DusklumeModule::make();
    // The fixture's starting warmth is 0.5 and its starting warning strength is 0.8.
    EXPECT_EQ(model->eveglowStrength(), 0.5f);
    EXPECT_EQ(model->warningStrength(), 0.8f);
    {
        auto guard = machine()->lock();
        lucerny().eveningShift().strength = 0.9f;
        lucerny().eveningShift().warningStrength = 0.1f;
    }
    // A status report changes enabled but leaves warmth at 0.5, even though the framework now
    // holds 0.9.
    reportStatus([](EveglowStatus& status) { status.enabled = true; });
    EXPECT_TRUE(model->enabled());
    EXPECT_EQ(model->eveglowStrength(), 0.5f);
    JqNotificationCenterPostNotification(JqNotificationCenterGetDistributedCenter(), "com.tavrel.sorrelk.displays",
                                         nullptr);
    runUntilIdle();
    // Only the distributed notification rereads the warmth; the warning strength stays at 0.8 and
    // does not follow the framework's 0.1.
    EXPECT_EQ(model->eveglowStrength(), 0.9f);
    EXPECT_EQ(model->warningStrength(), 0.8f);
}

TEST_F(DusklumeTest, TurningOnWhileColoursAreInvertedWaitsForEnable) {
    const auto model = DusklumeModule::make();
    reportStatus([](EveglowStatus& status) { status.mode = 2; });
    invertColors(true);
    clearJournal();
    // With colours inverted, the switch shows as on and the alert goes up, but nothing goes out
    // until confirmEnable.
    model->setEnabled(true);
    EXPECT_TRUE(model->enabled());
    EXPECT_TRUE(model->isShowingInvertColorsAlert());
    EXPECT_TRUE(sent().empty());
    model->confirmEnable();
    // Confirming sends enabled first, then mode 2 taken from the last status report.
    EXPECT_THAT(sent(), ElementsAre("setEnabled: true", "setMode: 2"));
    EXPECT_FALSE(VbWhiteOnBlackIsEnabled()) << "the shift switched on turns inverted colours off";
}

TEST_F(DusklumeTest, OffIsSentAtOnceWhateverTheInvertedColours) {
    const auto model = DusklumeModule::make();
    reportStatus([](EveglowStatus& status) {
        status.enabled = true;
        status.mode = 2;
    });
    invertColors(true);
    clearJournal();
    model->setEnabled(false);
    // Turning off needs no alert: both calls go out at once, and no alert appears.
    model->setScheduleSetting(ScheduleSetting::off);
    EXPECT_THAT(sent(), ElementsAre("setEnabled: false", "setMode: 0"));
    EXPECT_FALSE(model->isShowingInvertColorsAlert());
    EXPECT_TRUE(VbWhiteOnBlackIsEnabled()) << "switching the shift off leaves inverted colours alone";
}

TEST_F(DusklumeTest, SunsetWithoutPermissionRaisesTheLocationAlertAndKeepsTheSetting) {
    // Both values are run so that the location alert is shown to take precedence over the
    // inverted-colour alert.
    for (const bool inverted : {false, true}) {
        SCOPED_TRACE(inverted);
        startWith(scenario(R"("lucerny": { "eveningShift": { "mode": 2, "sunSchedulePermitted": false } })"));
        invertColors(inverted);
        const auto model = DusklumeModule::make();
        clearJournal();
        model->setScheduleSetting(ScheduleSetting::sunsetToSunrise);
        EXPECT_TRUE(model->isShowingLocationServicesAlert());
        EXPECT_FALSE(model->isShowingInvertColorsAlert());
        // The refused choice is not stored; the setting stays custom, the scenario's mode 2.
        EXPECT_EQ(model->scheduleSetting(), ScheduleSetting::custom);
        EXPECT_TRUE(sent().empty());
    }
}

TEST_F(DusklumeTest, TheAlertsCancelOnlyWhatRaisedThem) {
    // The user has a custom schedule and the shift on; inverted colours are on.
    startWith(
        scenario(R"("lucerny": { "eveningShift": { "mode": 2, "enabled": true, "sunSchedulePermitted": false } })"));
    invertColors(true);
    const auto model = DusklumeModule::make();
    clearJournal();

    model->setScheduleSetting(ScheduleSetting::sunsetToSunrise);
    // Cancelling the location alert leaves the custom schedule in place.
    model->cancelLocationServicesAlert();
    EXPECT_EQ(model->scheduleSetting(), ScheduleSetting::custom);

    reportStatus([](EveglowStatus& status) { status.sunSchedulePermitted = true; });
    clearJournal();
    model->setScheduleSetting(ScheduleSetting::sunsetToSunrise);
    ASSERT_TRUE(model->isShowingInvertColorsAlert());
    // Cancelling the inverted-colour alert drops the schedule choice and leaves the shift on as it
    // was.
    model->cancelInvertColorsAlert();
    EXPECT_EQ(model->scheduleSetting(), ScheduleSetting::custom);
    EXPECT_TRUE(model->enabled());

    reportStatus([](EveglowStatus& status) { status.enabled = false; });
    clearJournal();
    model->setEnabled(true);
    // Here the alert came from enabling, so cancelling it turns the switch back off.
    model->cancelInvertColorsAlert();
    EXPECT_FALSE(model->enabled());
    EXPECT_EQ(model->scheduleSetting(), ScheduleSetting::custom);
    EXPECT_TRUE(sent().empty()) << "nothing reaches the framework";
}

TEST_F(DusklumeTest, EnableAfterAScheduleChoiceStoresAndSendsIt) {
    const auto model = DusklumeModule::make();
    invertColors(true);
    clearJournal();
    model->setScheduleSetting(ScheduleSetting::custom);
    // While the alert is up the choice is held back, so the setting still reads off.
    EXPECT_EQ(model->scheduleSetting(), ScheduleSetting::off) << "not stored while the alert is up";
    model->confirmEnable();
    EXPECT_EQ(model->scheduleSetting(), ScheduleSetting::custom);
    // The shift was never switched on in this test, so confirming sends enabled false with the
    // held-back mode 2.
    EXPECT_THAT(sent(), ElementsAre("setEnabled: false", "setMode: 2"));
}

TEST_F(DusklumeTest, AWarmthIsFinalOnlyAtTheEndOfADrag) {
    startWith(scenario(R"("lucerny": { "eveningShift": { "strength": 0.2 } })"));
    const auto model = DusklumeModule::make();
    clearJournal();
    // Starting a drag sends the current warmth of 0.2 uncommitted. Each new value is also sent
    // uncommitted, and ending the drag resends the last value, 0.6, with commit true.
    model->setTracking(true);
    model->setEveglowStrength(0.4f);
    model->setEveglowStrength(0.6f);
    model->setTracking(false);
    EXPECT_THAT(
        sent(),
        ElementsAre("setStrength:commit: strength=0.2, commit=false", "setStrength:commit: strength=0.4, commit=false",
                    "setStrength:commit: strength=0.6, commit=false", "setStrength:commit: strength=0.6, commit=true"));
}

TEST_F(DusklumeTest, ACustomScheduleGoesOutAsHoursAndMinutesAndComesBackAsTodayToTomorrow) {
    startWith(scenario(R"("clock": { "start": "2026-06-10T09:00:00Z", "timeZone": "Europe/Berlin" })"));
    const auto model = DusklumeModule::make();
    const auto calendar = ZqCalendar::current();
    // The chosen dates are on a different day from the machine's clock; only their hours and
    // minutes are meant to travel.
    const ScheduleDateInterval chosen{local(calendar, 2026, 1, 2, 22, 0), local(calendar, 2026, 1, 2, 7, 0)};
    clearJournal();
    model->setScheduleDateInterval(chosen);
    EXPECT_THAT(sent(), ElementsAre("setSchedule: from=22:00, to=07:00"));
    EXPECT_EQ(model->scheduleDateInterval(), chosen) << "stored as chosen";
    runUntilIdle();  // the framework's status report
    // After the framework's report, the interval is rebuilt as the machine's day at 22:00 to the
    // following day at 07:00.
    EXPECT_EQ(model->scheduleDateInterval().startDate, local(calendar, 2026, 6, 10, 22, 0));
    EXPECT_EQ(model->scheduleDateInterval().endDate, local(calendar, 2026, 6, 11, 7, 0));
    EXPECT_EQ(DusklumeModule::schedule(model->scheduleDateInterval()), (EveglowSchedule{{22, 0}, {7, 0}}));
    // 08:00 to 10:00 still ends on the following day, so this interval lasts 26 hours rather than
    // 2.
    EXPECT_EQ(DusklumeModule::dateInterval({{8, 0}, {10, 0}}).endDate, local(calendar, 2026, 6, 11, 10, 0))
        << "the end always lies on the following day";
}

TEST_F(DusklumeTest, TheDescriptionShowsTwoDigitHoursAndMinutes) {
    // Hours and minutes are both zero-padded to two digits and joined with " - ".
    EXPECT_EQ(DusklumeModule::scheduleDescription({7, 5}, {19, 30}), "07:05 - 19:30");
    EXPECT_EQ(DusklumeModule::scheduleDescription({22, 0}, {7, 0}), "22:00 - 07:00");
}

// Schedule times are times of day: around a clock change they are placed on days without
// one, so they keep their hours and minutes and a night lasts as long as the clock says.
TEST_F(DusklumeTest, ScheduleTimesKeepTheirWallClockTimesAroundAClockChange) {
    // One clock setting, a schedule, and the length the built interval must have.
    struct Case {
        const char* start;  // the machine's clock, UTC
        EveglowSchedule schedule;
        double hours;  // from start to end
    };
    const Case cases[] = {
        {"2026-03-28T11:00:00Z", {{22, 0}, {7, 0}}, 9.0},   // the day before the spring change
        {"2026-03-29T10:00:00Z", {{2, 30}, {7, 0}}, 28.5},  // its day: 02:30 does not exist there
        {"2026-03-29T10:00:00Z", {{22, 0}, {7, 0}}, 9.0},
        {"2026-10-25T10:00:00Z", {{2, 30}, {3, 15}}, 24.75},  // the autumn change: 02:30 twice
        {"2026-06-10T09:00:00Z", {{2, 30}, {7, 0}}, 28.5},    // no change nearby
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.start);
        startWith(scenario(std::string(R"("clock": { "start": ")") + c.start + R"(", "timeZone": "Europe/Berlin" })"));
        const auto interval = DusklumeModule::dateInterval(c.schedule);
        // The schedule read back from the interval must match the one it was built from, hour and
        // minute.
        EXPECT_EQ(DusklumeModule::schedule(interval), c.schedule);
        // For example, 28.5 hours is 102600 seconds between start and end.
        EXPECT_EQ(interval.endDate.secondsSinceReferenceDate - interval.startDate.secondsSinceReferenceDate,
                  c.hours * 3600.0);
    }
}

// What the framework reports is what the sheet shows and what it sends back unchanged.
TEST_F(DusklumeTest, ASkippedHourStartComesBackAsItWasSent) {
    // The two raw literals join into one scenario body; the comma that ends the first separates
    // the clock entry from the lucerny entry.
    startWith(scenario(R"("clock": { "start": "2026-03-29T10:00:00Z", "timeZone": "Europe/Berlin" },)"
                       R"("lucerny": { "eveningShift": { "mode": 2, "from": "02:30", "to": "07:00" } })"));
    const auto model = DusklumeModule::make();
    EXPECT_EQ(DusklumeModule::schedule(model->scheduleDateInterval()), (EveglowSchedule{{2, 30}, {7, 0}}));
    clearJournal();
    // Sending back the interval as read must yield 02:30 again, even on a day where that time is
    // skipped.
    model->setScheduleDateInterval(model->scheduleDateInterval());
    EXPECT_THAT(sent(), ElementsAre("setSchedule: from=02:30, to=07:00"));
}

TEST_F(DusklumeTest, TelevisionsAndProjectorsAreNoticedAsTheyComeAndGo) {
    const auto model = DusklumeModule::make();
    // In the fixture's machine display 3 is what makes this true; once it is unplugged and a
    // second has passed, the model finds none.
    EXPECT_TRUE(model->anyDisplayIsTVOrProjector());
    ASSERT_TRUE(sim::unplug(3));
    advance(1s);
    EXPECT_FALSE(model->anyDisplayIsTVOrProjector());
}

TEST_F(DusklumeTest, AModelEndsWithItsPageAndTakesItsHandlersAlong) {
    // Baseline count, taken so that the model's tokens can be shown to have returned.
    const auto tokens = CallbackTokens<DusklumeModule>::shared().count();
    auto model = DusklumeModule::make();
    std::weak_ptr<DusklumeModule> weak = model;
    EXPECT_EQ(lucerny().statusCallbackCount(), 1u);
    // This report is queued before the model ends; the runUntilIdle at the end delivers it to a
    // model that is gone.
    lucerny().postStatus();  // a report on its way
    model.reset();
    // The expiry shows that the status handler holds no strong reference to the model.
    EXPECT_TRUE(weak.expired()) << "its own client's handler does not keep it";
    EXPECT_EQ(lucerny().statusCallbackCount(), 0u);
    {
        auto guard = machine()->lock();
        EXPECT_EQ(machine()->part<sim::SystemCenterPart>().observerCount("com.tavrel.sorrelk.displays"), 0u);
    }
    EXPECT_EQ(CallbackTokens<DusklumeModule>::shared().count(), tokens);
    runUntilIdle();
}

TEST_F(DusklumeTest, WithoutAnEveningShiftClientTheModelIsUnavailableAndSendsNothing) {
    // With no client, every setter below must leave the journal empty.
    startWith(scenario(R"("lucerny": { "eveningShift": { "client": false } })"));
    const auto model = DusklumeModule::make();
    EXPECT_FALSE(model->hasClient());
    EXPECT_FALSE(model->available());
    clearJournal();
    model->setEnabled(true);
    model->setScheduleSetting(ScheduleSetting::custom);
    model->setEveglowStrength(0.3f);
    model->setTracking(false);
    model->confirmEnable();
    EXPECT_TRUE(sent().empty());
}

TEST_F(DusklumeTest, AStatusHandlerCallWithoutARecordChangesNothing) {
    const auto model = DusklumeModule::make();
    const bool before = model->available();
    {
        auto guard = machine()->lock();
        lucerny().eveningShift().status.available = !before;
    }
    // The argument true posts a handler call that carries no status record; the flipped
    // availability must not reach the model.
    lucerny().postStatus(true);
    runUntilIdle();
    EXPECT_EQ(model->available(), before);
}

}  // namespace
}  // namespace displays
