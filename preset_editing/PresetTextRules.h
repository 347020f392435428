#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The text rules of preset names, descriptions and numeric fields: sizes in UTF-16, name
// equality under canonical equivalence, user-perceived character counts, and the number
// texts of the editor read the same whatever the user's locale. Pure; any thread.
namespace displays {

// The size in bytes of `text` (UTF-8) encoded as UTF-16 little-endian without a byte-order
// mark: two bytes per code unit, four for a character outside the Basic Multilingual
// Plane. None when `text` is not well-formed UTF-8, since it cannot be converted without loss.
std::optional<std::int64_t> utf16ByteCount(std::string_view text);

// Whether two texts are the same under Unicode canonical equivalence ("e" + U+0301 equals
// U+00E9). Letter case and spaces count. Ill-formed UTF-8 compares byte for byte.
bool canonicallyEqual(std::string_view a, std::string_view b);

// The number of extended grapheme clusters (user-perceived characters) of `text`.
std::int64_t graphemeCount(std::string_view text);

// A decimal field's text read as one floating-point number the way the C library reads it
// in the "C" locale: optional sign, digits with at most one point, optional exponent, and
// also hexadecimal floats, inf, infinity and nan. None for an empty text, a text that
// starts with white space, or one with anything left after the number.
std::optional<double> parseDecimalText(std::string_view text);

// A luminance field's text: an optional single "+" or "-" and one or more ASCII digits,
// as a signed 64-bit decimal. None for anything else or on overflow.
std::optional<std::int64_t> parseIntegerText(std::string_view text);

}  // namespace displays
