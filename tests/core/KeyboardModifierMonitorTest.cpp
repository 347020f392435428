/*
 * Checks KeyboardModifierMonitor against simulated keyboard input. Keys held at launch are read
 * when the shared monitor is made, and later presses arrive through a global event monitor. Both
 * launchFlags and flags keep only part of the modifier bits, so Caps Lock alone, or Shift added to
 * Option, changes nothing. Runtime and machine are reset before each launch case, so the monitor
 * sees that case's held keys.
 */
#include "core/KeyboardModifierMonitor.h"

#include "platform/halcyra/HalcyraControl.h"
#include "platform/sim/Faults.h"
#include "platform/sim/Machine.h"
#include "tests/support/ChangeCounter.h"
#include "tests/support/RuntimeTest.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string_view>

namespace displays {
namespace {

class KeyboardModifierMonitorTest : public RuntimeTest {};

struct LaunchCase {
    std::string_view name;
    std::uint64_t held;
    std::uint64_t launchFlags;
};

TEST_F(KeyboardModifierMonitorTest, LaunchFlagsKeepOnlyBits18To31) {
    constexpr LaunchCase cases[] = {
        {"nothing held", 0, 0},
        {"Option alone", ZqEventModifierFlagOption, 0x80000},
        {"Option and Shift", ZqEventModifierFlagOption | ZqEventModifierFlagShift, 0x80000},
        {"Option and Command", ZqEventModifierFlagOption | ZqEventModifierFlagCommand, 0x180000},
        {"Caps Lock alone", ZqEventModifierFlagCapsLock, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        runtime::reset(runtime::Mode::deterministic);
        sim::Scenario scenario = sim::defaultScenario();
        scenario.input.modifierFlags = c.held;
        ASSERT_TRUE(sim::Machine::reset(scenario).hasValue());
        const auto monitor = KeyboardModifierMonitor::shared();
        // The expected values come from the case table: Option alone gives 0x80000, adding Shift
        // leaves that unchanged, and adding Command gives 0x180000.
        EXPECT_EQ(monitor->launchFlags(), c.launchFlags);
        // flags() starts at 0 whatever is held at launch; keys held at launch show up only in
        // launchFlags.
        EXPECT_EQ(monitor->flags(), 0u);
    }
}

TEST_F(KeyboardModifierMonitorTest, ReadersHearOnlyOfChangesThatCount) {
    sim::Machine::reset();
    const auto monitor = KeyboardModifierMonitor::shared();
    ChangeCounter readers([monitor] { (void)monitor->flags(); });

    // Caps Lock and Shift leave the kept bits at 0, so no reader is notified. Only pressing and
    // releasing Option count, which gives the total of 2.
    sim::pressModifierKeys(ZqEventModifierFlagCapsLock);
    sim::pressModifierKeys(ZqEventModifierFlagShift);
    runUntilIdle();
    EXPECT_EQ(readers.count(), 0);
    EXPECT_EQ(monitor->flags(), 0u);

    sim::pressModifierKeys(ZqEventModifierFlagOption);
    runUntilIdle();
    EXPECT_EQ(monitor->flags(), 0x80000u);
    sim::releaseModifierKeys(ZqEventModifierFlagOption);
    runUntilIdle();
    EXPECT_EQ(monitor->flags(), 0u);
    EXPECT_EQ(readers.count(), 2);
}

TEST_F(KeyboardModifierMonitorTest, WithoutAMonitorFlagsStayEmpty) {
    sim::Machine::reset();
    // The fault makes adding the global monitor answer with nothing. eventMonitor() is then empty,
    // and later key presses never reach flags.
    sim::Machine::shared()->faults().inject(sim::FaultSpec{"addGlobalMonitorForEventsMatchingMask", std::nullopt,
                                                           sim::FaultAnswer::of(sim::FaultKind::none)});
    const auto monitor = KeyboardModifierMonitor::shared();
    EXPECT_FALSE(monitor->eventMonitor());
    sim::pressModifierKeys(ZqEventModifierFlagOption);
    runUntilIdle();
    EXPECT_EQ(monitor->flags(), 0u);
}

}  // namespace
}  // namespace displays
