#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// What Pango is given of a text: only UTF-8, and not more than it can measure in time.
// Pure functions; any thread.
namespace zentra {

// The most bytes of a text that are set; a longer text is cut there, at a character's start,
// and ends in an ellipsis.
inline constexpr std::size_t kLongestSetText = 16384;

// `text` with every byte that is not part of UTF-8 replaced by U+FFFD.
std::string validUtf8(std::string_view text);

// The text as Pango is given it: invalid bytes replaced by U+FFFD, and a text longer than
// kLongestSetText cut with an ellipsis.
std::string settableText(std::string_view text);

}  // namespace zentra
