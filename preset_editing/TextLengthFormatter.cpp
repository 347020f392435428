/*
 * Measures committed and in-progress text in UTF-16 bytes against byteCount and beeps when it
 * refuses an edit.
 */
#include "preset_editing/TextLengthFormatter.h"

#include "preset_editing/PresetTextRules.h"

#include "platform/halcyra/ZqWorkspace.h"

namespace displays {

bool TextLengthFormatter::fits(const std::string& text) const {
    const auto bytes = utf16ByteCount(text);
    // Ill-formed UTF-8 never fits. A byteCount of 10 allows five characters from the Basic
    // Multilingual Plane.
    return bytes && *bytes <= byteCount;
}

std::optional<std::string> TextLengthFormatter::stringForObjectValue(const std::any& value) const {
    // Only std::string values have a text form; any other type gives none.
    if (const auto* text = std::any_cast<std::string>(&value)) return *text;
    return std::nullopt;
}

bool TextLengthFormatter::getObjectValue(std::any* value, const std::string& string, std::string*) const {
    if (!fits(string)) {
        ZqSound::beep();
        return false;
    }
    if (value) *value = string;
    return true;
}

bool TextLengthFormatter::isPartialStringValid(const std::string& partialString, std::string*, std::string*) const {
    if (fits(partialString)) return true;
    ZqSound::beep();
    return false;
}

}  // namespace displays
