#pragma once

#include "platform/uuid/ZqUUID.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

// A tablet that can serve as a display, as the tablet framework reported it when the list
// was asked for: an immutable snapshot, shared by reference (TandelDeviceRef) and readable on
// any executor. Two snapshots are equal when they stand for the same tablet (same
// identifier); the hash is the identifier's.
class TandelDevice {
public:
    struct Values {
        ZqUUID identifier;
        std::string name;                     // may be empty
        bool offersAdditionalDisplay = true;  // extends the desktop rather than mirroring it
        bool isVireonDevice = false;          // a head-worn device
        bool operator==(const Values&) const = default;
    };

    explicit TandelDevice(Values values) : _values(std::move(values)) {}

    const std::string& name() const { return _values.name; }
    const ZqUUID& identifier() const { return _values.identifier; }
    bool offersAdditionalDisplay() const { return _values.offersAdditionalDisplay; }
    bool isVireonDevice() const { return _values.isVireonDevice; }

    // "TandelDevice(identifier: <UUID>, name: <name>)".
    std::string description() const;
    bool isEqual(const TandelDevice& other) const { return identifier() == other.identifier(); }
    friend bool operator==(const TandelDevice& a, const TandelDevice& b) { return a.isEqual(b); }

private:
    Values _values;
};

using TandelDeviceRef = std::shared_ptr<const TandelDevice>;

template <>
struct std::hash<TandelDevice> {
    std::size_t operator()(const TandelDevice& device) const noexcept {
        return std::hash<ZqUUID>{}(device.identifier());
    }
};

// How the tablet framework configures the display of one tablet. An immutable snapshot.
class TandelDeviceConfig {
public:
    explicit TandelDeviceConfig(std::optional<std::int64_t> configureDisplayExclusiveMode)
        : _configureDisplayExclusiveMode(configureDisplayExclusiveMode) {}

    // A number read as a Boolean (non-zero is true), or none when the framework leaves the
    // choice open.
    std::optional<std::int64_t> configureDisplayExclusiveMode() const { return _configureDisplayExclusiveMode; }

private:
    std::optional<std::int64_t> _configureDisplayExclusiveMode;
};

using TandelDeviceConfigRef = std::shared_ptr<const TandelDeviceConfig>;
