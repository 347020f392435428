/*
 * Implements the text rules over ICU. U8_NEXT walks check UTF-8 and count code points, and NFD
 * normalization decides name equality. A character break iterator counts graphemes, and the number
 * parsers do not depend on the process locale. The grapheme count falls back to code points when
 * ICU cannot convert or iterate the text.
 */
#include "preset_editing/PresetTextRules.h"

#include "platform/icu/IcuStrings.h"

#include <unicode/ubrk.h>
#include <unicode/unorm2.h>
#include <unicode/utf16.h>
#include <unicode/utf8.h>

#include <locale.h>
#include <cerrno>
#include <clocale>
#include <cstdlib>
#include <limits>
#include <memory>

namespace displays {
namespace {

bool isWellFormedUTF8(std::string_view text) {
    std::int32_t i = 0;
    const auto length = static_cast<std::int32_t>(text.size());
    // A text too long for U8_NEXT's int32 indices is treated as ill-formed.
    if (static_cast<std::size_t>(length) != text.size()) return false;
    while (i < length) {
        UChar32 c = 0;
        U8_NEXT(text.data(), i, length, c);
        // U8_NEXT yields a negative code point for an ill-formed sequence.
        if (c < 0) return false;
    }
    return true;
}

// The code points of a UTF-8 text, an ill-formed sequence counting as one (as it reads as
// one U+FFFD); with `units`, the UTF-16 units they take.
std::int64_t codePointCount(std::string_view text, bool units = false) {
    std::int32_t i = 0;
    const auto length = static_cast<std::int32_t>(text.size());
    std::int64_t count = 0;
    while (i < length) {
        UChar32 c = 0;
        U8_NEXT(text.data(), i, length, c);
        // Example: U+1F600 counts 1 as a code point and 2 as UTF-16 units; "é" counts 1 either
        // way.
        count += units && c >= 0 ? U16_LENGTH(c) : 1;
    }
    return count;
}

// The "C" locale, made once: strtod_l reads numbers with it whatever the process's locale.
locale_t cLocale() {
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return locale;
}

bool isCSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

}  // namespace

std::optional<std::int64_t> utf16ByteCount(std::string_view text) {
    if (!isWellFormedUTF8(text)) return std::nullopt;
    // Example: "a" plus U+1F600 is 3 UTF-16 units, so 6 bytes.
    return codePointCount(text, true) * 2;
}

bool canonicallyEqual(std::string_view a, std::string_view b) {
    // Identical bytes are equal even when ill-formed; only texts that differ need normalizing.
    if (a == b) return true;
    if (!isWellFormedUTF8(a) || !isWellFormedUTF8(b)) return false;
    UErrorCode status = U_ZERO_ERROR;
    const UNormalizer2* nfd = unorm2_getNFDInstance(&status);
    // Without the NFD instance, texts that differ in bytes count as unequal.
    if (U_FAILURE(status) || nfd == nullptr) return false;
    const auto left = icutext::normalized(nfd, a);
    const auto right = icutext::normalized(nfd, b);
    return left && right && *left == *right;
}

std::int64_t graphemeCount(std::string_view text) {
    const auto string = icutext::utf16(text);
    // Ill-formed UTF-8 has no UTF-16 form, so code points are counted instead.
    if (!string) return codePointCount(text);
    UErrorCode status = U_ZERO_ERROR;
    UBreakIterator* breaks =
        ubrk_open(UBRK_CHARACTER, "", string->data(), static_cast<std::int32_t>(string->size()), &status);
    if (U_FAILURE(status) || !breaks) {
        ubrk_close(breaks);
        return codePointCount(text);
    }
    std::int64_t count = 0;
    ubrk_first(breaks);
    while (ubrk_next(breaks) != UBRK_DONE) ++count;
    ubrk_close(breaks);
    return count;
}

std::optional<double> parseDecimalText(std::string_view text) {
    // strtod would skip leading white space; refusing it keeps " 1" invalid, as the header states.
    if (text.empty() || isCSpace(text.front())) return std::nullopt;
    const std::string owned(text);  // strtod needs a terminated text; an inner NUL ends it early
    // With an inner NUL, strtod would read "1\0x" as 1 and ignore the rest, so the text is
    // refused.
    if (owned.size() != std::char_traits<char>::length(owned.c_str())) return std::nullopt;
    char* end = nullptr;
    const double value = strtod_l(owned.c_str(), &end, cLocale());
    // No digits consumed, or text left after the number, gives none: "1.5x" and "x" both fail.
    if (end == owned.c_str() || end != owned.c_str() + owned.size()) return std::nullopt;
    return value;
}

std::optional<std::int64_t> parseIntegerText(std::string_view text) {
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.empty()) return std::nullopt;
    // Accumulated as a negative number, whose range is one wider than the positive one.
    std::int64_t value = 0;
    constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
    for (const char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        const int digit = c - '0';
        // Overflow check before multiplying: after -922337203685477580, digit 8 is allowed and
        // gives the minimum, while digit 9 fails because the limit (kMin+9)/10 rounds to
        // -922337203685477579.
        if (value < (kMin + digit) / 10) return std::nullopt;
        value = value * 10 - digit;
    }
    if (!negative) {
        // "9223372036854775808" fits only as a negative value, so without a minus sign it is
        // refused.
        if (value == kMin) return std::nullopt;
        return -value;
    }
    return value;
}

}  // namespace displays
