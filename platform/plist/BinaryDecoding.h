#pragma once

#include "platform/plist/Coding.h"

#include <cstdint>
#include <span>

// The binary property-list reader behind plist::decode(): it builds the value from the
// objects checkBinaryInput() bounded, reading each text as it is stored. Text may hold NUL
// characters, and UTF-16 text may hold a surrogate without its pair, which is kept in the
// text's UTF-8 as the three bytes of its code point (TextChecks.h), so that such text is
// written back as it was read. A pure function.
namespace plist {

Expected<Value, Error> decodeBinary(std::span<const std::uint8_t> bytes);

}  // namespace plist
