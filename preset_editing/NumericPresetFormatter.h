#pragma once

#include "platform/halcyra/ZqMutableCharacterSet.h"
#include "platform/halcyra/ZqNumberFormatter.h"

#include <cstdint>
#include <memory>

namespace displays {

// An input formatter for numeric preset values: the text may hold only the characters of
// `characterSet` and at most `maxLength` user-perceived characters; within those bounds the
// number formatter's own check decides. A refused edit beeps. Copies share the character
// set object, so widening it widens every copy. Owned by its text field; main actor.
class NumericPresetFormatter : public ZqNumberFormatter {
public:
    NumericPresetFormatter(std::shared_ptr<ZqMutableCharacterSet> characterSet, std::int64_t maxLength);

    std::shared_ptr<ZqMutableCharacterSet> characterSet = ZqMutableCharacterSet::make();
    std::int64_t maxLength = 0;

    bool isPartialStringValid(const std::string& partialString, std::string* newEditingString,
                              std::string* errorDescription) const override;
    std::shared_ptr<ZqNumberFormatter> copyWithZone() const override;
};

}  // namespace displays
