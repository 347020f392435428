#include "platform/basilon/LocalizedCompare.h"

#include <unicode/coll.h>
#include <unicode/locid.h>
#include <unicode/normalizer2.h>
#include <unicode/unistr.h>
#include <unicode/stringpiece.h>

#include <memory>

namespace basilon {

namespace {

// One collator for the process, made at first use; ICU collators are safe to share for
// comparisons once made.
const icu::Collator* collator() {
    static const std::unique_ptr<icu::Collator> shared = [] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::Collator> made(icu::Collator::createInstance(icu::Locale::getRoot(), status));
        if (U_FAILURE(status)) made.reset();
        return made;
    }();
    return shared.get();
}

int byBytes(std::string_view a, std::string_view b) {
    const int order = a.compare(b);
    return order < 0 ? -1 : (order > 0 ? 1 : 0);
}

}  // namespace

int localizedCompare(std::string_view a, std::string_view b) {
    const auto* shared = collator();
    if (!shared) return byBytes(a, b);
    UErrorCode status = U_ZERO_ERROR;
    const UCollationResult result =
        shared->compareUTF8(icu::StringPiece(a.data(), static_cast<std::int32_t>(a.size())),
                            icu::StringPiece(b.data(), static_cast<std::int32_t>(b.size())), status);
    if (U_FAILURE(status)) return byBytes(a, b);
    return result == UCOL_LESS ? -1 : (result == UCOL_GREATER ? 1 : 0);
}

bool canonicallyEqual(std::string_view a, std::string_view b) {
    if (a == b) return true;
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* nfc = icu::Normalizer2::getNFCInstance(status);
    if (U_FAILURE(status) || !nfc) return false;
    const auto normalized = [&](std::string_view text) {
        return nfc->normalize(
            icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<std::int32_t>(text.size()))), status);
    };
    const icu::UnicodeString left = normalized(a);
    const icu::UnicodeString right = normalized(b);
    return U_SUCCESS(status) && left == right;
}

}  // namespace basilon
