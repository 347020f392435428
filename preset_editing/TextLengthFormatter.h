#pragma once

#include "platform/halcyra/ZqFormatter.h"

#include <cstdint>

namespace displays {

// An input formatter that holds a text field to a budget of bytes in UTF-16 little-endian,
// the measure of the display's name and description limits. A refused edit beeps; no error
// text or replacement is ever given. Owned by the text field it is attached to; main actor.
class TextLengthFormatter : public ZqFormatter {
public:
    explicit TextLengthFormatter(std::int64_t byteCount) : byteCount(byteCount) {}

    std::int64_t byteCount;

    std::optional<std::string> stringForObjectValue(const std::any& value) const override;
    bool getObjectValue(std::any* value, const std::string& string, std::string* errorDescription) const override;
    bool isPartialStringValid(const std::string& partialString, std::string* newEditingString,
                              std::string* errorDescription) const override;

private:
    bool fits(const std::string& text) const;
};

}  // namespace displays
