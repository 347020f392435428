/*
 * Compares UTF-8 texts with ICU's root collation. It falls back to plain byte order when the
 * collator could not be opened or when a comparison reports an error. Canonical equality is tested
 * by comparing the NFC forms of the two texts. Every ordering result is folded to -1, 0 or 1.
 */
#include "platform/basilon/LocalizedCompare.h"

#include "platform/icu/IcuStrings.h"

#include <unicode/ucol.h>
#include <unicode/unorm2.h>

#include <cstdint>

namespace basilon {

namespace {

// One collator for the process, made at first use; ICU collators are safe to share for
// comparisons once made.
const UCollator* collator() {
    // This is built once, under the thread-safe initialisation of a function-local static. If the
    // open fails, the pointer stays null for the whole process, and every comparison then goes by
    // bytes.
    static UCollator* const shared = [] {
        UErrorCode status = U_ZERO_ERROR;
        UCollator* made = ucol_open("", &status);  // the root collation
        if (U_FAILURE(status)) {
            ucol_close(made);
            made = nullptr;
        }
        return made;
    }();
    return shared;
}

int byBytes(std::string_view a, std::string_view b) {
    // string_view::compare may return any negative or positive value; this line folds it to -1, 0
    // or 1.
    const int order = a.compare(b);
    return order < 0 ? -1 : (order > 0 ? 1 : 0);
}

}  // namespace

int localizedCompare(std::string_view a, std::string_view b) {
    const auto* shared = collator();
    if (!shared) return byBytes(a, b);
    UErrorCode status = U_ZERO_ERROR;
    const UCollationResult result = ucol_strcollUTF8(shared, a.data(), static_cast<std::int32_t>(a.size()), b.data(),
                                                     static_cast<std::int32_t>(b.size()), &status);
    if (U_FAILURE(status)) return byBytes(a, b);
    return result == UCOL_LESS ? -1 : (result == UCOL_GREATER ? 1 : 0);
}

bool canonicallyEqual(std::string_view a, std::string_view b) {
    // Identical bytes return true at once, without normalising.
    if (a == b) return true;
    UErrorCode status = U_ZERO_ERROR;
    const UNormalizer2* nfc = unorm2_getNFCInstance(&status);
    if (U_FAILURE(status) || !nfc) return false;
    const auto left = icutext::normalized(nfc, a);
    const auto right = icutext::normalized(nfc, b);
    // If either text cannot be normalised, the answer is false; identical bytes were already
    // accepted above.
    return left && right && *left == *right;
}

}  // namespace basilon
