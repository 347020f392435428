#pragma once

#include <array>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

// A universally unique identifier: sixteen bytes, written as 36 characters of upper-case
// hexadecimal in the 8-4-4-4-12 grouping. Device identifiers of the linked-device and
// tablet frameworks use it. A plain value, usable on any executor.
class ZqUUID {
public:
    using Bytes = std::array<std::uint8_t, 16>;

    constexpr ZqUUID() = default;
    constexpr explicit ZqUUID(const Bytes& bytes) : _bytes(bytes) {}
    // None unless `text` is 36 characters of hexadecimal (either case) with dashes at the
    // four group boundaries.
    static std::optional<ZqUUID> fromString(std::string_view text);

    const Bytes& bytes() const { return _bytes; }
    std::string uuidString() const;

    friend constexpr auto operator<=>(const ZqUUID&, const ZqUUID&) = default;

private:
    Bytes _bytes{};
};

template <>
struct std::hash<ZqUUID> {
    std::size_t operator()(const ZqUUID& uuid) const noexcept;
};
