#pragma once

#include "platform/uuid/ZqUUID.h"

#include <compare>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

// The identifiers of the linked-device framework. A device's ID is sixteen bytes that read
// as a UUID and are ordered byte by byte; a display's ID is opaque to its users, who only
// hash and compare it. Plain values, usable on any executor.
struct CrossdeckDeviceID {
    ZqUUID::Bytes bytes{};

    static CrossdeckDeviceID fromUUID(const ZqUUID& uuid) { return {uuid.bytes()}; }
    ZqUUID uuid() const { return ZqUUID(bytes); }
    friend auto operator<=>(const CrossdeckDeviceID&, const CrossdeckDeviceID&) = default;
};

class CrossdeckDisplayID {
public:
    // The framework's own number for the display; scenarios give it.
    constexpr explicit CrossdeckDisplayID(std::uint64_t value) : _value(value) {}
    std::uint64_t rawValue() const { return _value; }
    std::string description() const { return "CrossdeckDisplayID(" + std::to_string(_value) + ")"; }
    friend auto operator<=>(const CrossdeckDisplayID&, const CrossdeckDisplayID&) = default;

private:
    std::uint64_t _value;
};

template <>
struct std::hash<CrossdeckDeviceID> {
    std::size_t operator()(const CrossdeckDeviceID& id) const noexcept { return std::hash<ZqUUID>{}(id.uuid()); }
};

template <>
struct std::hash<CrossdeckDisplayID> {
    std::size_t operator()(const CrossdeckDisplayID& id) const noexcept {
        return std::hash<std::uint64_t>{}(id.rawValue());
    }
};
