#pragma once

#include "platform/halcyra/ZqFormatter.h"

#include <cstdint>
#include <memory>

// The toolkit's number formatter: shows and reads decimal numbers ("C" notation, "." as
// the point) within digit limits. Its partial-string check lets through a text that can
// still become such a number: empty, "-", digits with at most one point, no more integer
// or fraction digits than allowed. Subclassed by input formatters; main actor.
class ZqNumberFormatter : public ZqFormatter {
public:
    std::int64_t maximumIntegerDigits = 42;
    std::int64_t minimumIntegerDigits = 1;
    std::int64_t maximumFractionDigits = 0;
    std::int64_t minimumFractionDigits = 0;

    std::optional<std::string> stringForObjectValue(const std::any& value) const override;
    // Stores a double.
    bool getObjectValue(std::any* value, const std::string& string, std::string* errorDescription) const override;
    bool isPartialStringValid(const std::string& partialString, std::string* newEditingString,
                              std::string* errorDescription) const override;

    // A copy with the same digit limits.
    virtual std::shared_ptr<ZqNumberFormatter> copyWithZone() const;
};
