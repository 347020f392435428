#pragma once

#include <cstdint>
#include <memory>
#include <vector>

// An inter-application event descriptor: a type code and the bytes it carries.
struct TqDesc {
    std::uint32_t descriptorType = 0;
    std::vector<std::uint8_t> data;
};
using TqOSErr = std::int16_t;
inline constexpr TqOSErr kTqNoErr = 0;

// The descriptor's data size in bytes.
long TqGetDescDataSize(const TqDesc* desc);
// Copies up to `maximumSize` bytes of the descriptor's data into `buffer`.
TqOSErr TqGetDescData(const TqDesc* desc, void* buffer, long maximumSize);

// The settings application's codable wrapper of an event descriptor.
class TqDescCodable {
public:
    explicit TqDescCodable(TqDesc desc) : _desc(std::move(desc)) {}
    const TqDesc* asDescPtr() const { return &_desc; }

private:
    TqDesc _desc;
};

// The host object the settings application hands to the pane; the pane calls none of it.
class PreferraHostProtocol {
public:
    virtual ~PreferraHostProtocol() = default;
};
