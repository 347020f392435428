#pragma once

#include <any>
#include <optional>
#include <string>

// The application toolkit's formatter: turns a control's object value into text and back,
// and may refuse an edit keystroke by keystroke. The base class accepts every edit and
// shows strings as themselves; input formatters subclass it. Owned through shared
// pointers by the controls that use it; main actor.
class ZqFormatter {
public:
    virtual ~ZqFormatter() = default;

    // The text for `value`, or none when the formatter cannot show it.
    virtual std::optional<std::string> stringForObjectValue(const std::any& value) const;
    // Parses `string`; on success stores the value in `value` (when given) and returns true.
    // On failure may write a reason into `errorDescription` (when given).
    virtual bool getObjectValue(std::any* value, const std::string& string, std::string* errorDescription) const;
    // Whether the text the user is about to have is acceptable while editing. A refusal may
    // offer a replacement in `newEditingString`.
    virtual bool isPartialStringValid(const std::string& partialString, std::string* newEditingString,
                                      std::string* errorDescription) const;
};
