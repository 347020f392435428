#pragma once

#include "platform/plist/Expected.h"
#include "platform/plist/Value.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

// Reading and writing property lists. Decoding accepts the binary and the XML format;
// encoding writes the binary format unless XML is asked for. libplist reads both formats and
// writes XML; the binary format is written by the project's own writer (BinaryEncoding.h),
// in time linear in the value's size. Every failure is reported as a value; nothing throws.
// Callable from any thread.
namespace plist {

// The two formats written. Binary is the default, as for preset files and
// preference files; XML serves dictionaries that are re-read with the file rules.
enum class Format { binary, xml };

// Why coding failed: the kind of failure for callers that branch on it, the message for
// logs and alerts. Plain values, returned by decode() and encode().
enum class ErrorCode {
    tooLarge,     // above kMaxInputBytes, kMaxObjects objects or kMaxTextAndDataBytes
    tooDeep,      // containers nested deeper than kMaxDepth
    malformed,    // not a property list, or a damaged one
    unsupported,  // a well-formed list holding a type the value model lacks (UID, null)
    unencodable,  // a value the format cannot carry (bad UTF-8; in XML NUL in text, a far date)
};

struct Error {
    ErrorCode code;
    std::string message;
};

// Hostile-input limits. Preference and preset files are a few kilobytes; these bound the
// memory and stack a damaged or malicious file can cost.
inline constexpr std::size_t kMaxInputBytes = 32 * 1024 * 1024;
inline constexpr int kMaxDepth = 512;
// Objects (values and dictionary keys) in one list, counted as the value model holds them:
// a binary list's shared object counts once for every reference to it. Each costs the
// input guard about 40 bytes and the value model a few hundred more, so this keeps a
// decode under about 100 MB whatever the file declares.
inline constexpr std::uint64_t kMaxObjects = 256 * 1024;
// Bytes of text and data in one list, counted as the binary format stores them (UTF-16
// text two bytes a unit), each shared object once for every reference to it.
inline constexpr std::uint64_t kMaxTextAndDataBytes = kMaxInputBytes;
// encode() refuses a value over any of these limits, so what is written always reads back.

Expected<Value, Error> decode(std::span<const std::uint8_t> bytes);
Expected<Data, Error> encode(const Value& value, Format format = Format::binary);

// Why `value` cannot be encoded in `format`, or nothing when it can. Lets a store refuse a
// value when it is set rather than when it is written out.
std::optional<Error> checkEncodable(const Value& value, Format format = Format::binary);

}  // namespace plist
