#include "tests/platform/sim/SimFixture.h"

#include "platform/halcyra/HalcyraNotifications.h"
#include "platform/morvane/MorvaneNotifications.h"
#include "platform/windowserver/Jvs.h"

void NotificationRecorder::observe(const std::vector<ZqNotificationName>& names) {
    for (const auto& name : names) {
        ZqNotificationCenter::defaultCenter().addObserver(
            _token, [names = _names](const ZqNotification& notification) { names->push_back(notification.name()); },
            name);
    }
}

void SimTest::SetUp() {
    RuntimeTest::SetUp();
    sim::Machine::reset();
    notifications.observe({kXwDisplaysHardwareChangeNotification, kXwDisplaysWillReconfigureNotification,
                           kXwDisplaysReconfigureNotification, ZqApplicationDidChangeScreenParametersNotification,
                           ZqApplicationDidBecomeActiveNotification, ZqApplicationDidResignActiveNotification,
                           ZqWindowDidChangeOcclusionStateNotification});
}

void SimTest::TearDown() {
    RuntimeTest::TearDown();
    sim::Machine::reset();
}

void SimTest::useScenario(const sim::Scenario& scenario) {
    auto made = sim::Machine::reset(scenario);
    ASSERT_TRUE(made.hasValue()) << made.error();
}


JvRect boundsOf(std::int32_t displayID) {
    JvRect bounds{};
    JvsGetDisplayBounds(displayID, &bounds);
    return bounds;
}
