/*
 * Implements the sim test fixture. A notification recorder registers one observer per name and
 * appends each arriving name to a shared list, and setup starts recording the display and toolkit
 * notifications. A helper reads bounds from the window server.
 */
#include "tests/platform/sim/SimFixture.h"

#include "platform/halcyra/HalcyraNotifications.h"
#include "platform/morvane/MorvaneNotifications.h"
#include "platform/windowserver/Jvs.h"

void NotificationRecorder::observe(const std::vector<ZqNotificationName>& names) {
    for (const auto& name : names) {
        // The lambda captures a copy of the shared list pointer, not this, and every observer is
        // registered under the same _token.
        ZqNotificationCenter::defaultCenter().addObserver(
            _token, [names = _names](const ZqNotification& notification) { names->push_back(notification.name()); },
            name);
    }
}

void SimTest::SetUp() {
    MachineTest::SetUp();
    notifications.observe({kXwDisplaysHardwareChangeNotification, kXwDisplaysWillReconfigureNotification,
                           kXwDisplaysReconfigureNotification, ZqApplicationDidChangeScreenParametersNotification,
                           ZqApplicationDidBecomeActiveNotification, ZqApplicationDidResignActiveNotification,
                           ZqWindowDidChangeOcclusionStateNotification});
}

JvRect boundsOf(std::int32_t displayID) {
    // Zero-initialised, so a failed call, whose status is ignored, leaves the zero rect.
    JvRect bounds{};
    JvsGetDisplayBounds(displayID, &bounds);
    return bounds;
}
