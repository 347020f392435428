#pragma once

#include "platform/plist/Coding.h"

#include <cstdint>
#include <optional>
#include <span>

// Structural checks run on untrusted bytes before libplist parses them. libplist recurses
// once per nesting level and trusts the offsets of a binary list, so a deep or cyclic
// file could exhaust the stack or read out of bounds inside it; these checks bound the
// depth and validate every offset without building anything. Pure functions.
namespace plist {

// Why the bytes must not reach the XML parser, or nothing. Over-counts rather than
// under-counts: a container tag inside a comment counts as nesting.
// Every element tag but the document's <plist> counts towards `maxObjects`.
std::optional<Error> checkXmlInput(std::span<const std::uint8_t> bytes, int maxDepth,
                                   std::uint64_t maxObjects = kMaxObjects);

// Why the bytes must not reach the binary parser, or nothing: the header, the trailer,
// the offset table, every object reference, cycles and the nesting depth. An object count
// above `maxObjects` is refused from the trailer, before anything is allocated for it.
// A reference to a shared object reads as a copy of it, so the tree the list expands to is
// bounded too: at most `maxObjects` objects and `maxTextAndDataBytes` bytes of text and data
// (as the file stores them), as the writer bounds what it writes (Coding.h).
std::optional<Error> checkBinaryInput(std::span<const std::uint8_t> bytes, int maxDepth,
                                      std::uint64_t maxObjects = kMaxObjects,
                                      std::uint64_t maxTextAndDataBytes = kMaxTextAndDataBytes);

}  // namespace plist
