/*
 * Checks that the calendar of the loaded simulated machine uses the machine's configured time zone
 * both for reading fields and for building dates, across the summer-time jump.
 */
#include "tests/support/DevicesTest.h"

#include "platform/calendar/ZqCalendar.h"

#include <gtest/gtest.h>

#include <chrono>

namespace {

using namespace std::chrono_literals;

using MachineCalendarTest = DevicesTest;

TEST_F(MachineCalendarTest, TheCalendarPlacesDatesInTheMachinesTimeZone) {
    load(R"({ "displays": [ { "id": 1 } ],
                        "clock": { "start": "2026-03-29T00:30:00Z", "timeZone": "Europe/Berlin" } })");
    const auto calendar = ZqCalendar::current();
    EXPECT_EQ(calendar.timeZone(), "Europe/Berlin");
    EXPECT_EQ(calendar.components(ZqDate::now()), (ZqDateComponents{2026, 3, 29, 1, 30}));
    advance(1h);  // the clocks jump from 02:00 to 03:00
    EXPECT_EQ(calendar.components(ZqDate::now()), (ZqDateComponents{2026, 3, 29, 3, 30}));
    EXPECT_EQ(calendar.components(*calendar.date({2026, 3, 32, 2, 30})), (ZqDateComponents{2026, 4, 1, 2, 30}));
    // On the jump day 02:30 does not exist in Berlin, so it reads back as 03:30, and a date with
    // no day gives none.
    EXPECT_EQ(calendar.components(*calendar.date({2026, 3, 29, 2, 30})), (ZqDateComponents{2026, 3, 29, 3, 30}));
    EXPECT_EQ(calendar.date({2026, 3, std::nullopt, 2, 30}), std::nullopt);
    EXPECT_EQ(calendar.components(ZqDate::distantPast()).year, 1);
}

}  // namespace
