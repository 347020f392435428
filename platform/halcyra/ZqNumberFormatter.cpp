/*
 * Implements two small pieces: the character set's UTF-8 add and remove, and the number
 * formatter's three conversions. Reading and the partial check both go through digitCounts, which
 * scans a text once and counts the digits on each side of the point. getObjectValue also refuses
 * texts with no digit at all, while the partial check only compares the counts with the maximum
 * limits.
 */
#include "platform/halcyra/ZqNumberFormatter.h"

#include "platform/halcyra/ZqMutableCharacterSet.h"

#include <unicode/utf8.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// The integer and fraction digit counts of a partial number text, or false when the text
// cannot become a number.
bool digitCounts(const std::string& text, std::int64_t& integerDigits, std::int64_t& fractionDigits) {
    // Example: "-12.5" gives 2 integer digits and 1 fraction digit. In "1.2.3" the second point is
    // not skipped, so it fails the digit test and the text is refused.
    integerDigits = fractionDigits = 0;
    bool point = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '-' && i == 0) continue;
        if (c == '.' && !point) {
            point = true;
            continue;
        }
        if (c < '0' || c > '9') return false;
        ++(point ? fractionDigits : integerDigits);
    }
    return true;
}

}  // namespace

void ZqMutableCharacterSet::addCharactersInString(std::string_view text) {
    std::int32_t i = 0;
    const auto length = static_cast<std::int32_t>(text.size());
    while (i < length) {
        UChar32 c = 0;
        // U8_NEXT moves i past one sequence and sets c negative for ill-formed bytes, which are
        // then skipped.
        U8_NEXT(text.data(), i, length, c);
        if (c >= 0) _scalars.insert(static_cast<char32_t>(c));
    }
}

void ZqMutableCharacterSet::removeCharactersInString(std::string_view text) {
    std::int32_t i = 0;
    const auto length = static_cast<std::int32_t>(text.size());
    while (i < length) {
        UChar32 c = 0;
        U8_NEXT(text.data(), i, length, c);
        if (c >= 0) _scalars.erase(static_cast<char32_t>(c));
    }
}

std::optional<std::string> ZqNumberFormatter::stringForObjectValue(const std::any& value) const {
    const double* number = std::any_cast<double>(&value);
    if (!number || !std::isfinite(*number)) return std::nullopt;
    // Clamped to 0..17 for the printf precision. With 2, 3.14159 prints as "3.14"; with the
    // default 0 it prints as "3".
    const int fraction = static_cast<int>(std::clamp<std::int64_t>(maximumFractionDigits, 0, 17));
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*f", fraction, *number);
    return std::string(buffer);
}

bool ZqNumberFormatter::getObjectValue(std::any* value, const std::string& string,
                                       std::string* errorDescription) const {
    std::int64_t integerDigits = 0, fractionDigits = 0;
    // Refuses "", "-", "." and "-.", which pass the partial check but hold no digit; "1." is read
    // as 1.
    if (string.empty() || string == "-" || !digitCounts(string, integerDigits, fractionDigits) ||
        integerDigits + fractionDigits == 0) {
        if (errorDescription) *errorDescription = "Invalid number";
        return false;
    }
    if (value) *value = std::strtod(string.c_str(), nullptr);
    return true;
}

bool ZqNumberFormatter::isPartialStringValid(const std::string& partialString, std::string*, std::string*) const {
    std::int64_t integerDigits = 0, fractionDigits = 0;
    if (!digitCounts(partialString, integerDigits, fractionDigits)) return false;
    return integerDigits <= maximumIntegerDigits && fractionDigits <= maximumFractionDigits;
}

std::shared_ptr<ZqNumberFormatter> ZqNumberFormatter::copyWithZone() const {
    return std::make_shared<ZqNumberFormatter>(*this);
}
