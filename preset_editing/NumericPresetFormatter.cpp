/*
 * Provides a number formatter that refuses an edit, with a beep, when its text exceeds maxLength
 * graphemes or holds characters outside the set. Otherwise it defers to the base formatter's
 * partial check. The anonymous helpers decode UTF-8 into scalars for the membership test and
 * re-encode the offending span for the debug log.
 */
#include "preset_editing/NumericPresetFormatter.h"

#include "preset_editing/PresetTextRules.h"

#include "core/DisplaysLogger.h"

#include "platform/halcyra/ZqWorkspace.h"

#include <unicode/utf8.h>

#include <string>
#include <vector>

namespace displays {
namespace {

// This is passed to every log call here as the function the message comes from.
constexpr const char* kPartialCheckFunction = "isPartialStringValid(_:newEditingString:errorDescription:)";

// The scalars of a UTF-8 text; an ill-formed byte becomes a scalar no set holds.
std::vector<char32_t> scalars(std::string_view text) {
    std::vector<char32_t> out;
    std::int32_t i = 0;
    const auto length = static_cast<std::int32_t>(text.size());
    while (i < length) {
        UChar32 c = 0;
        U8_NEXT(text.data(), i, length, c);
        out.push_back(c < 0 ? char32_t(0xFFFFFFFF) : static_cast<char32_t>(c));
    }
    return out;
}

std::string utf8(const std::vector<char32_t>& scalars, std::size_t begin, std::size_t end) {
    std::string out;
    for (std::size_t i = begin; i < end; ++i) {
        // Ill-formed input, marked above the Unicode range, is logged as U+FFFD.
        if (scalars[i] > 0x10FFFF) {
            out += "\xEF\xBF\xBD";
            continue;
        }
        char buffer[4];
        std::int32_t n = 0;
        UBool error = false;
        U8_APPEND(buffer, n, 4, static_cast<UChar32>(scalars[i]), error);
        if (!error) out.append(buffer, static_cast<std::size_t>(n));
    }
    return out;
}

}  // namespace

NumericPresetFormatter::NumericPresetFormatter(std::shared_ptr<ZqMutableCharacterSet> characterSet,
                                               std::int64_t maxLength)
    : characterSet(characterSet ? std::move(characterSet) : ZqMutableCharacterSet::make()), maxLength(maxLength) {}

bool NumericPresetFormatter::isPartialStringValid(const std::string& partialString, std::string* newEditingString,
                                                  std::string* errorDescription) const {
    // Length counts graphemes, not bytes or scalars.
    const std::int64_t count = graphemeCount(partialString);
    const bool tooLong = count > maxLength;
    if (tooLong) {
        logConstant(ulog::Level::debug,
                    "string (" + std::to_string(count) + ") is too long (" + std::to_string(maxLength) + ")",
                    kPartialCheckFunction);
    }
    // Members are trimmed from both ends, and whatever remains runs from the first to the last
    // non-member. With a set of digits and ".", "1a2b3" logs "a2b".
    const auto all = scalars(partialString);
    std::size_t begin = 0, end = all.size();
    while (begin < end && characterSet->longCharacterIsMember(all[begin])) ++begin;
    while (end > begin && characterSet->longCharacterIsMember(all[end - 1])) --end;
    if (begin < end) {
        logConstant(ulog::Level::debug,
                    "contains invalid characters (" + utf8(all, begin, end) + " in a text of " + std::to_string(count) +
                        " characters)",
                    kPartialCheckFunction);
        ZqSound::beep();
        return false;
    }
    // The base check runs only when the text is neither too long nor holds invalid characters. A
    // text that is only too long is logged, then beeps.
    if (!tooLong) return ZqNumberFormatter::isPartialStringValid(partialString, newEditingString, errorDescription);
    ZqSound::beep();
    return false;
}

std::shared_ptr<ZqNumberFormatter> NumericPresetFormatter::copyWithZone() const {
    // The copy shares the same character set object rather than a copy of it.
    auto copy = std::make_shared<NumericPresetFormatter>(characterSet, maxLength);
    // Only these four digit limits are carried over; other base settings are left as the new
    // formatter's own.
    copy->maximumIntegerDigits = maximumIntegerDigits;
    copy->minimumIntegerDigits = minimumIntegerDigits;
    copy->maximumFractionDigits = maximumFractionDigits;
    copy->minimumFractionDigits = minimumFractionDigits;
    return copy;
}

}  // namespace displays
