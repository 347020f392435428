#pragma once

#include "platform/crossdeck/CrossdeckDisplay.h"
#include "platform/crossdeck/CrossdeckIdentifiers.h"
#include "platform/kindrel/KrType.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// A linked device (a nearby computer or tablet that can share this computer's keyboard and
// pointer) as the framework reported it when the list was asked for: an immutable snapshot
// with its displays. Shared by reference (CrossdeckDeviceRef), readable on any executor.
// Two snapshots are equal when they stand for the same device (same ID); the hash is the
// ID's.
class CrossdeckDevice {
public:
    struct DeviceType {
        // Whether `model` names a simulated device rather than real hardware.
        static bool isSimulator(std::string_view model);
    };

    CrossdeckDevice(CrossdeckDeviceID id, std::string displayName, std::string model,
                    std::optional<KrType> typeIdentifier, std::vector<CrossdeckDisplayRef> displays)
        : _id(id),
          _displayName(std::move(displayName)),
          _model(std::move(model)),
          _typeIdentifier(std::move(typeIdentifier)),
          _displays(std::move(displays)) {}

    CrossdeckDeviceID id() const { return _id; }
    const std::string& displayName() const { return _displayName; }
    const std::string& model() const { return _model; }
    // The device's uniform type, when the framework knows it.
    const std::optional<KrType>& typeIdentifier() const { return _typeIdentifier; }
    const std::vector<CrossdeckDisplayRef>& displays() const { return _displays; }

    // "CrossdeckDevice(id: <UUID>, name: <name>, model: <model>)".
    std::string description() const;
    bool isEqual(const CrossdeckDevice& other) const { return _id == other._id; }
    friend bool operator==(const CrossdeckDevice& a, const CrossdeckDevice& b) { return a.isEqual(b); }

private:
    CrossdeckDeviceID _id;
    std::string _displayName;
    std::string _model;
    std::optional<KrType> _typeIdentifier;
    std::vector<CrossdeckDisplayRef> _displays;
};

using CrossdeckDeviceRef = std::shared_ptr<const CrossdeckDevice>;

template <>
struct std::hash<CrossdeckDevice> {
    std::size_t operator()(const CrossdeckDevice& device) const noexcept {
        return std::hash<CrossdeckDeviceID>{}(device.id());
    }
};
