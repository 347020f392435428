#include "core/KeyboardModifierMonitor.h"

#include "platform/halcyra/HalcyraControl.h"
#include "platform/runtime/MainQueue.h"
#include "platform/sim/Faults.h"
#include "platform/sim/Machine.h"
#include "tests/support/RuntimeTest.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string_view>

namespace displays {
namespace {

class KeyboardModifierMonitorTest : public RuntimeTest {
protected:
    // Counts the changes readers of flags() are told about, re-reading after each one. The
    // registration is held by the monitor, so it refers to the monitor weakly.
    void follow(std::weak_ptr<KeyboardModifierMonitor> weak) {
        const auto monitor = weak.lock();
        if (!monitor) return;
        notara::withObservationTracking([monitor] { (void)monitor->flags(); },
                                        [this, weak] {
                                            ++_changes;
                                            runtime::mainQueueAsync([this, weak] { follow(weak); });
                                        });
    }
    int _changes = 0;
};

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
        EXPECT_EQ(monitor->launchFlags(), c.launchFlags);
        EXPECT_EQ(monitor->flags(), 0u);
    }
}

TEST_F(KeyboardModifierMonitorTest, ReadersHearOnlyOfChangesThatCount) {
    sim::Machine::reset();
    const auto monitor = KeyboardModifierMonitor::shared();
    follow(monitor);

    sim::pressModifierKeys(ZqEventModifierFlagCapsLock);
    sim::pressModifierKeys(ZqEventModifierFlagShift);
    runUntilIdle();
    EXPECT_EQ(_changes, 0);
    EXPECT_EQ(monitor->flags(), 0u);

    sim::pressModifierKeys(ZqEventModifierFlagOption);
    runUntilIdle();
    EXPECT_EQ(monitor->flags(), 0x80000u);
    sim::releaseModifierKeys(ZqEventModifierFlagOption);
    runUntilIdle();
    EXPECT_EQ(monitor->flags(), 0u);
    EXPECT_EQ(_changes, 2);
}

TEST_F(KeyboardModifierMonitorTest, WithoutAMonitorFlagsStayEmpty) {
    sim::Machine::reset();
    sim::Machine::shared()->faults().inject(
        sim::FaultSpec{"addGlobalMonitorForEventsMatchingMask", std::nullopt, sim::FaultAnswer::of(sim::FaultKind::none)});
    const auto monitor = KeyboardModifierMonitor::shared();
    EXPECT_FALSE(monitor->eventMonitor());
    sim::pressModifierKeys(ZqEventModifierFlagOption);
    runUntilIdle();
    EXPECT_EQ(monitor->flags(), 0u);
}

}  // namespace
}  // namespace displays
