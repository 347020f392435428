#pragma once

#include "platform/plist/Value.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace sim {
class Machine;
}

// A number object as the brightness framework hands it out: a Bool, an integer or a
// floating-point value. Any thread.
class ZqNumber {
public:
    // A number for a property-list value that is one; none for text, data, lists and the like.
    static std::optional<ZqNumber> from(const plist::Value& value);
    static ZqNumber withBool(bool value) { return ZqNumber(plist::Value(value)); }
    static ZqNumber withFloat(float value) { return ZqNumber(plist::Value(static_cast<double>(value))); }

    bool boolValue() const;
    float floatValue() const;
    double doubleValue() const;
    // "1" and "0" for a Bool, the decimal digits of an integer, the shortest form of a float.
    std::string description() const;
    const plist::Value& value() const { return _value; }

private:
    explicit ZqNumber(plist::Value value) : _value(std::move(value)) {}
    plist::Value _value;
};

// (key, display, value): key and value may be absent, the display is any 64-bit number.
// Called on a framework queue; the pointers are valid only during the call.
using LumentisDisplayNotificationBlock =
    std::function<void(const std::string* key, std::int64_t display, const plist::Value* value)>;

// The brightness framework's client of per-display brightness properties. Made and used on
// any thread; it ends its callback when it ends. Backed by the simulated machine's Lucerny part.
class LumentisClient {
public:
    LumentisClient();
    ~LumentisClient();
    LumentisClient(const LumentisClient&) = delete;
    LumentisClient& operator=(const LumentisClient&) = delete;

    // Installs the one callback of this client, replacing an earlier one.
    void registerDisplayNotificationCallbackBlock(LumentisDisplayNotificationBlock block);
    // Once it returns, the callback does not run any more (a running call has finished).
    void unregisterDisplayNotificationBlock();
    // The property's value, or none.
    std::optional<plist::Value> copyPropertyForKey(const std::string& key, std::uint32_t display);
    // False when the framework refuses the value.
    bool setProperty(const plist::Value& value, const std::string& key, std::uint32_t display);
    // Changes of these keys of the display reach the callback from now on (counted per key).
    bool registerNotificationForKeys(const std::vector<std::string>& keys, std::uint32_t display);
    bool unregisterNotificationForKeys(const std::vector<std::string>& keys, std::uint32_t display);

private:
    std::weak_ptr<sim::Machine> _machine;
};

// Property keys.
inline const std::string kLumentisBrightnessKey = "LumentisBrightness";
inline const std::string kLucernyAutoBrightnessEnabledKey = "YkAutoBrightnessEnabled";
inline const std::string kLucernyAutoBrightnessAvailableKey = "YkAutoBrightnessAvailable";
inline const std::string kLucernyDisplayPresetDisableAutoBrightnessKey = "YkDisplayPresetDisableAutoBrightness";
inline const std::string kLucernyDisplayPresetLockBrightnessUpdatesKey = "YkDisplayPresetLockBrightnessUpdates";
