/*
 * Tests Display operations against the simulated machine: orientation, HDR and overscan setters,
 * stopping Beamora on a plain display, and offsetting the screen rect. Effects are checked through
 * the machine's call journal, the Lumentis brightness calls, the panel object, the captured log
 * and ChangeCounter counts.
 */
#include "core/Display.h"
#include "tests/support/ChangeCounter.h"
#include "tests/support/MachineTest.h"

#include "platform/Lumentis.h"
#include "platform/Morvane.h"
#include "platform/sim/Machine.h"
#include "platform/windowserver/Jvs.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace displays {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class DisplayOperationsTest : public MachineTest {
protected:
    // Counts journal entries with this call name, so a test can tell whether a setter reached the
    // simulated hardware.
    static std::size_t calls(std::string_view call) { return sim::Machine::shared()->journal().count(call); }
    static float brightnessOf(DisplayID display) {
        // Starts at -1, so a read that writes nothing leaves a value that no test expects.
        float brightness = -1;
        EXPECT_EQ(LumentisGetBrightness(static_cast<std::uint32_t>(display), &brightness), kLumentisSuccess);
        return brightness;
    }
};

TEST_F(DisplayOperationsTest, RotatingToTheCurrentOrientationDoesNothing) {
    const auto monitor = Display::make(panel(2));
    clearLog();
    // 0 is the monitor's current rotation, so no call is made and nothing is logged; 90 differs,
    // giving one call and one debug line.
    monitor->setOrientation(0);
    EXPECT_EQ(calls("setOrientation"), 0u);
    EXPECT_THAT(messages(), IsEmpty());

    monitor->setOrientation(90);
    EXPECT_EQ(calls("setOrientation"), 1u);
    EXPECT_THAT(messages(ulog::Level::debug), ElementsAre("set currentRotation to 90 for Lumen 27 4K"));
}

TEST_F(DisplayOperationsTest, SwitchingHDRKeepsTheDisplaysBrightness) {
    const auto builtIn = Display::make(panel(1));
    ASSERT_EQ(LumentisSetBrightness(1, 0.6f), kLumentisSuccess);
    ChangeCounter hdrReaders([&] { builtIn->isHDREnabled(); });

    builtIn->setIsHDREnabled(true);
    runUntilIdle();

    EXPECT_TRUE(builtIn->isHDREnabled());
    EXPECT_FLOAT_EQ(brightnessOf(1), 0.6f);
    // The HDR readers are told once, and the brightness set before the switch is kept.
    EXPECT_EQ(hdrReaders.count(), 1);
}

// A brightness that could not be read is not written back: writing the zero the read left
// behind would black the display out.
TEST_F(DisplayOperationsTest, AFailedBrightnessReadIsNotWrittenBackAfterTheHDRSwitch) {
    const auto builtIn = Display::make(panel(1));
    ASSERT_EQ(LumentisSetBrightness(1, 0.6f), kLumentisSuccess);
    const auto writesBefore = calls("LumentisSetBrightness");
    // Fails the brightness read for display 1 with an error status, so the HDR switch has no
    // brightness to restore.
    sim::Machine::shared()->faults().inject({"LumentisGetBrightness", 1, sim::FaultAnswer::withStatus(3002)});

    builtIn->setHDREnabled(true);

    EXPECT_TRUE(JvsIsHDREnabled());
    // No extra write is made, the earlier 0.6 stays in place, and one error is logged.
    EXPECT_EQ(calls("LumentisSetBrightness"), writesBefore);
    EXPECT_FLOAT_EQ(brightnessOf(1), 0.6f);
    EXPECT_EQ(messages(ulog::Level::error).size(), 1u);
}

TEST_F(DisplayOperationsTest, OverscanIsReadAndWrittenThroughThePanel) {
    const auto tv = Display::make(panel(3));
    EXPECT_TRUE(tv->overscanEnabled());
    ChangeCounter overscanReaders([&] { tv->overscanEnabled(); });
    tv->setOverscanEnabled(false);
    runUntilIdle();
    EXPECT_FALSE(panel(3)->overscanEnabled());
    EXPECT_EQ(overscanReaders.count(), 1);
}

TEST_F(DisplayOperationsTest, StoppingAStreamOnAnOrdinaryDisplayOnlyLogs) {
    const auto monitor = Display::make(panel(2));
    clearLog();
    monitor->stopBeamora();
    EXPECT_THAT(messages(ulog::Level::error), ElementsAre("Not an Beamora display Displays.Display"));
}

TEST_F(DisplayOperationsTest, OffsettingMovesTheOriginOnly) {
    const auto monitor = Display::make(panel(2));
    monitor->offsetScreenRect(-1512, 98);
    // The monitor's origin is (1512, -98), as DisplayTest reads it; offsetting by (-1512, 98)
    // gives (0, 0), and the size stays 1920 by 1080.
    EXPECT_EQ(monitor->screenRect(), JvRectMake(0, 0, 1920, 1080));
}

}  // namespace
}  // namespace displays
