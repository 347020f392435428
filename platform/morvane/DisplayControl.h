#pragma once

#include "platform/runtime/Notification.h"
#include "platform/sim/Scenario.h"

#include <cstdint>
#include <vector>

// The control face of the display world, for tests, scripted runs and the device
// frameworks whose displays join the display-panel model (tablets, streaming receivers).
// Each control changes the machine's state first and then posts, on main, what a real
// machine would; a control that changes nothing posts nothing. Call from any thread, never
// while holding the machine's lock.
// In morvane, not sim/: it posts through morvane's reconfiguration, and sim/ lies below morvane.
namespace sim {

// A display is connected: it joins at the end of the model's order (at the right edge when
// it would overlap another display). Posts hardware-change, then reconfigure. False when a
// display of that ID is already there, or when the machine drives as many displays as a
// scenario may give it (kMaxScenarioDisplays, its own and the linked devices' together); the
// first refusal for that reason is logged.
bool hotPlug(DisplaySpec display);
// Whether the machine drives as many displays as it may, so that hotPlug refuses another.
bool drivesMostDisplays();
// A display is disconnected. Posts hardware-change, then reconfigure. False for an unknown ID.
bool unplug(std::int32_t displayID);
// A mode is changed from outside the pane (another application, the user's other tools).
// Posts will-reconfigure, then reconfigure. False when the mode is unknown or already current.
bool changeMode(std::int32_t displayID, std::int32_t modeNumber);
// Posts any sequence of notifications on the default centre, on main, in order (bursts).
void postNotifications(const std::vector<ZqNotificationName>& names);

// The window server reports a display as thermally limited or not; a change is followed by
// the toolkit's screen-parameters notification.
void setThermallyLimited(std::int32_t displayID, bool limited);
// Whether a display is online (Lattica's JvDisplayIsOnline).
void setOnline(std::int32_t displayID, bool online);

// Enclosure previews: leave out the large preview of one display; give preview images one,
// two or three representations.
void leaveOutLargePreview(std::int32_t displayID);
void setPreviewRepresentations(int count);

}  // namespace sim
