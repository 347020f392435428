#pragma once

#include <unicode/unorm2.h>

#include <optional>
#include <string>
#include <string_view>

// UTF-8 and ICU's UTF-16 strings, converted through ICU's C functions. Ill-formed UTF-8
// sequences become U+FFFD, as ICU's own string class reads them. None when ICU cannot be
// loaded.
namespace icutext {

std::optional<std::u16string> utf16(std::string_view text);
std::optional<std::string> utf8(std::u16string_view text);

// A UTF-8 text in UTF-16, normalized by one of ICU's normalizers.
std::optional<std::u16string> normalized(const UNormalizer2* normalizer, std::string_view text);

}  // namespace icutext
