#pragma once

#include "platform/lattica/Geometry.h"
#include "platform/plist/Value.h"

#include <cstddef>
#include <cstdint>
#include <optional>

// The window server's calls (Jvs): the display list and driver services, bounds in the
// global display space (points, origin at the main display's top-left corner, y downward),
// modes and their binary descriptions, origin transactions, HDR, notify procs, server
// state and display information. Every call is answered from the simulated machine and
// journalled; failures are signed status codes, 0 for success. Any thread.

using JvsError = std::int32_t;
using JvsDirectDisplayID = std::int32_t;
using JvsConnectionID = std::int32_t;
// A display-configuration transaction.
using JvsDisplayConfigRef = std::int32_t;

inline constexpr JvsError kJvsErrorSuccess = 0;
inline constexpr JvsError kJvsErrorFailure = 1000;
inline constexpr JvsError kJvsErrorIllegalArgument = 1001;
inline constexpr JvsError kJvsErrorInvalidConnection = 1002;
inline constexpr JvsError kJvsErrorInvalidOperation = 1003;
inline constexpr JvsError kJvsErrorNoneAvailable = 1004;

// Connection and state.
JvsConnectionID JvsMainConnectionID();
// Server operation states: 4 asks about safe boot (non-zero while it runs); others answer 0.
inline constexpr std::uint32_t kJvsServerOperationStateSafeBoot = 4;
std::int32_t JvsServerOperationState(std::uint32_t state);
// 0: spaces span the displays.
std::int32_t JvsGetSpaceManagementMode(JvsConnectionID connection);

// Display list: at most `maxDisplays` IDs in the model's order; `count` gets how many.
JvsError JvsGetDisplayList(std::uint32_t maxDisplays, JvsDirectDisplayID* displays, std::uint32_t* count);
// The display's driver service, 0 for none.
using JvsService = std::uint32_t;
JvsService JvsServiceForDisplayNumber(JvsDirectDisplayID display);

// Bounds and modes. A failing call leaves its out-parameter untouched.
JvsError JvsGetDisplayBounds(JvsDirectDisplayID display, JvRect* bounds);
JvsError JvsGetCurrentDisplayMode(JvsDirectDisplayID display, std::int32_t* modeNumber);
// Fills `length` (212) bytes: width at byte 8 and height at byte 12 (signed 32-bit, little
// endian), the mode number at 0, the refresh rate in 16.16 at 16 and the scale in
// thousandths at 20; the rest zero.
inline constexpr std::size_t kJvsModeDescriptionLength = 212;
JvsError JvsGetDisplayModeDescriptionOfLength(JvsDirectDisplayID display, std::int32_t modeNumber, void* buffer,
                                              std::size_t length);

// HDR, one state for the whole system.
bool JvsIsHDRSupported();
bool JvsIsHDREnabled();
JvsError JvsEnableHDR(bool enabled);

// Origin transactions: origins are staged per transaction. Completing applies them, keeps
// the global space anchored on a display at (0, 0) (which carries the menu bar), and then
// posts will-reconfigure and reconfigure; cancelling discards them.
JvsError JvsBeginDisplayConfiguration(JvsDisplayConfigRef* config);
JvsError JvsConfigureDisplayOrigin(JvsDisplayConfigRef config, JvsDirectDisplayID display, std::int32_t x,
                                   std::int32_t y);
JvsError JvsCompleteDisplayConfiguration(JvsDisplayConfigRef config);
JvsError JvsCancelDisplayConfiguration(JvsDisplayConfigRef config);

// Notify procs: the callback gets the type, a data pointer, the data length and the context,
// on the machine's callback queue. After JvsRemoveNotifyProc returns, no call for that
// registration runs.
using JvsNotificationType = std::uint32_t;
inline constexpr JvsNotificationType kJvsNotifyDynamicGeometryWillChange = 128;
inline constexpr JvsNotificationType kJvsNotifyDynamicGeometryDidChange = 129;
using JvsNotifyProc = void (*)(JvsNotificationType type, void* data, std::size_t dataLength, void* context);
JvsError JvsRegisterNotifyProc(JvsNotifyProc proc, JvsNotificationType type, void* context);
JvsError JvsRemoveNotifyProc(JvsNotifyProc proc, JvsNotificationType type, void* context);

// Display information: numbers under "DisplayVendorID", "DisplayProductID" and
// "DisplaySerialNumber"; none for an unknown display.
std::optional<plist::Value> JvsCopyDisplayInfoDictionary(JvsDirectDisplayID display);
inline constexpr const char* kJvsDisplayVendorID = "DisplayVendorID";
inline constexpr const char* kJvsDisplayProductID = "DisplayProductID";
inline constexpr const char* kJvsDisplaySerialNumber = "DisplaySerialNumber";

// Lattica's question whether a display is online, answered from the display world.
bool JvDisplayIsOnline(JvsDirectDisplayID display);
