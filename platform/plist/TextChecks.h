#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

// Text rules shared by the property-list coder and the preference store. Pure functions.
namespace plist {

// Well-formed UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool isValidUtf8(std::string_view text);

// UTF-16 text read from another program may hold a surrogate without its pair, which no
// UTF-8 can hold. Such text is kept in the generalised form: each lone surrogate as the
// three bytes its code point would take, everything else as in UTF-8. The form is read
// from UTF-16 and written back to it unchanged.
std::string utf8FromUtf16BigEndian(std::span<const std::uint8_t> bytes);

// Well-formed UTF-8 but for lone surrogates in the generalised form; a high surrogate
// directly followed by a low one is refused, as UTF-16 would read the two as one pair.
bool isUtf8WithLoneSurrogates(std::string_view text);

}  // namespace plist
