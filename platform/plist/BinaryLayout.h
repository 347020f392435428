#pragma once

#include "platform/plist/Coding.h"

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

// The layout of a binary property list as the input guard checked it: where each object
// lies and what its containers refer to. Shared by the guard and the binary reader, so that
// the reader walks only offsets and counts the guard has bounded. Pure functions.
namespace plist::detail {

struct BinaryLayout {
    std::span<const std::uint8_t> bytes;
    std::size_t offsetSize = 0;
    std::size_t referenceSize = 0;
    std::uint64_t objectCount = 0;
    std::uint64_t topObject = 0;
    std::uint64_t offsetTableStart = 0;
    std::vector<std::uint64_t> offsets;
};

// Where an object's payload lies and, for containers, its references (a dictionary's keys
// first, then its values).
struct ObjectShape {
    std::uint64_t payloadStart = 0;
    std::uint64_t payloadSize = 0;
    std::uint64_t referenceCount = 0;  // 0 for scalars
};

struct CheckedBinary {
    BinaryLayout layout;
    std::vector<ObjectShape> shapes;
};

// The checks of checkBinaryInput(); on success, what they found.
Expected<CheckedBinary, Error> checkBinaryLayout(std::span<const std::uint8_t> bytes, int maxDepth,
                                                 std::uint64_t maxObjects, std::uint64_t maxTextAndDataBytes);

std::uint64_t readBigEndian(std::span<const std::uint8_t> bytes, std::size_t at, std::size_t size);

inline std::uint64_t referenceAt(const BinaryLayout& layout, const ObjectShape& shape, std::uint64_t index) {
    return readBigEndian(layout.bytes, shape.payloadStart + index * layout.referenceSize, layout.referenceSize);
}

}  // namespace plist::detail
