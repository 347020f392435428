#pragma once

#include <string_view>

// Text rules shared by the property-list coder and the preference store. Pure functions.
namespace plist {

// Well-formed UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool isValidUtf8(std::string_view text);

}  // namespace plist
