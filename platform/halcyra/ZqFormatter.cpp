/*
 * The base formatter shows strings as themselves and accepts all input.
 */
#include "platform/halcyra/ZqFormatter.h"

std::optional<std::string> ZqFormatter::stringForObjectValue(const std::any& value) const {
    // Only a std::string value has text; any other type answers none.
    if (const auto* text = std::any_cast<std::string>(&value)) return *text;
    return std::nullopt;
}

bool ZqFormatter::getObjectValue(std::any* value, const std::string& string, std::string*) const {
    // Parsing never fails; the value stored is the text itself.
    if (value) *value = string;
    return true;
}

bool ZqFormatter::isPartialStringValid(const std::string&, std::string*, std::string*) const { return true; }
