/*
 * Converts between UTF-8 and UTF-16, and normalizes, through ICU's C functions. Each conversion
 * writes into a buffer sized for the worst case and shrinks it to the length ICU reports;
 * normalization measures first, then fills. Any length beyond int32_t, any ICU failure or a
 * missing library gives none.
 */
#include "platform/icu/IcuStrings.h"

#include <unicode/ustring.h>

#include <cstdint>
#include <limits>

namespace icutext {

std::optional<std::u16string> utf16(std::string_view text) {
    if (text.size() > std::size_t(std::numeric_limits<std::int32_t>::max())) return std::nullopt;
    // A UTF-8 text never has more UTF-16 units than bytes.
    std::u16string out(text.size(), u'\0');
    std::int32_t length = 0;
    UErrorCode status = U_ZERO_ERROR;
    // When the output fills the buffer exactly no NUL fits, and ICU reports only a not-terminated
    // warning, which U_FAILURE ignores. For example, "é" (2 bytes) gets a 2-unit buffer that is
    // cut to 1.
    u_strFromUTF8WithSub(out.data(), std::int32_t(out.size()), &length, text.data(), std::int32_t(text.size()), 0xFFFD,
                         nullptr, &status);
    if (U_FAILURE(status)) return std::nullopt;
    out.resize(std::size_t(length));
    return out;
}

std::optional<std::string> utf8(std::u16string_view text) {
    if (text.size() > std::size_t(std::numeric_limits<std::int32_t>::max() / 3)) return std::nullopt;
    // One UTF-16 unit is at most three UTF-8 bytes (a pair of units is four).
    std::string out(text.size() * 3, '\0');
    std::int32_t length = 0;
    UErrorCode status = U_ZERO_ERROR;
    u_strToUTF8WithSub(out.data(), std::int32_t(out.size()), &length, text.data(), std::int32_t(text.size()), 0xFFFD,
                       nullptr, &status);
    if (U_FAILURE(status)) return std::nullopt;
    out.resize(std::size_t(length));
    return out;
}

std::optional<std::u16string> normalized(const UNormalizer2* normalizer, std::string_view text) {
    const auto source = utf16(text);
    if (!source) return std::nullopt;
    UErrorCode status = U_ZERO_ERROR;
    const std::int32_t needed =
        unorm2_normalize(normalizer, source->data(), std::int32_t(source->size()), nullptr, 0, &status);
    if (status != U_BUFFER_OVERFLOW_ERROR && U_FAILURE(status)) return std::nullopt;
    std::u16string out(std::size_t(needed), u'\0');
    // Reset because the status still holds the overflow error expected from the measuring pass,
    // and ICU functions return at once when handed a failing status.
    status = U_ZERO_ERROR;
    unorm2_normalize(normalizer, source->data(), std::int32_t(source->size()), out.data(), needed, &status);
    if (U_FAILURE(status)) return std::nullopt;
    return out;
}

}  // namespace icutext
