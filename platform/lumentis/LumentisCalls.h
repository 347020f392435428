#pragma once

#include "platform/plist/Value.h"

#include <cstdint>
#include <functional>
#include <string>

// Display services: the brightness of each display, its smallest step and commit, whether
// it can be changed, ambient-light reset, and per-display notifications. Every call takes
// the window server's display ID as an unsigned 32-bit number and is safe from any thread;
// codes are signed 32-bit, 0 for success. Backed by the simulated machine's Lumentis part.

using LumentisStatus = std::int32_t;
inline constexpr LumentisStatus kLumentisSuccess = 0;
inline constexpr LumentisStatus kLumentisErrorNoSuchDisplay = 3001;
inline constexpr LumentisStatus kLumentisErrorUnsupported = 3002;  // the brightness cannot be changed
inline constexpr LumentisStatus kLumentisErrorBadArgument = 3003;
inline constexpr LumentisStatus kLumentisErrorNotRegistered = 3004;

// Brightness, 0.0 to 1.0. A failed read leaves `brightness` as the machine is set to leave
// it (untouched by default).
LumentisStatus LumentisGetBrightness(std::uint32_t display, float* brightness);
// Writes wait for their commit: they are committed once the commit interval has passed, or
// at once by LumentisCommitSettings(). Reads give the value last written.
LumentisStatus LumentisSetBrightness(std::uint32_t display, float brightness);
LumentisStatus LumentisSetBrightnessWithType(std::uint32_t display, float brightness, std::int32_t type);
bool LumentisIsBuiltInDisplay(std::uint32_t display);
LumentisStatus LumentisGetBrightnessIncrement(std::uint32_t display, float* increment);
// Seconds after a write at which it is committed.
float LumentisGetCommitInterval();
LumentisStatus LumentisCommitSettings(std::uint32_t display);
bool LumentisCanChangeBrightness(std::uint32_t display);
bool LumentisCanResetAmbientLight(std::uint32_t display);

// Per-display notifications.
inline const std::string kLumentisUSBHotPlugNotification = "LumentisUSBHotPlug";
inline const std::string kLumentisAmbientResetNotification = "LumentisAmbientReset";
inline const std::string kLumentisAmbientBrightnessNotification = "LumentisAmbientBrightness";  // user info "value"

// (centre, observer, name, object, user info). Called on a framework thread; the observer is
// the one registered, not owned; the user info may be absent or any property-list value.
using LumentisNotificationCallback =
    std::function<void(const void* center, const void* observer, const std::string& name, const void* object,
                       const plist::Value* userInfo)>;

// One registration per display, observer and name: registering again replaces the callback.
LumentisStatus LumentisRegisterForNotification(std::uint32_t display, const void* observer, const std::string& name,
                                               LumentisNotificationCallback callback);
// Once it returns, no callback of that registration runs (one already running has finished).
// kLumentisErrorNotRegistered when there was no such registration.
LumentisStatus LumentisUnregisterForNotification(std::uint32_t display, const void* observer, const std::string& name);
