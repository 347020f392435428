/*
 * Applies the Boolean reading rule to an optional stored value, deciding by the value's kind.
 * Texts are compared against three lowercase words, ignoring ASCII case.
 */
#include "platform/preferences/BooleanReading.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>

namespace kernova {

namespace {

// The two-range std::equal also compares lengths, so "ye" does not match "yes". Only `text` is
// folded, so `lowercase` must already be lowercase.
bool equalsIgnoringAsciiCase(std::string_view text, std::string_view lowercase) {
    return std::equal(text.begin(), text.end(), lowercase.begin(), lowercase.end(), [](char a, char b) {
        return (a >= 'A' && a <= 'Z' ? static_cast<char>(a - 'A' + 'a') : a) == b;
    });
}

}  // namespace

bool booleanReading(const std::optional<plist::Value>& value) {
    if (!value) {
        return false;
    }
    switch (value->kind()) {
        case plist::Kind::boolean: return *value->asBool();
        // Any nonzero bit pattern is true, whether the integer is signed or unsigned.
        case plist::Kind::integer: return value->asInteger()->bits() != 0;
        case plist::Kind::real: {
            double real = *value->asDouble();
            return real != 0 && !std::isnan(real);
        }
        case plist::Kind::string: {
            static constexpr std::array<std::string_view, 3> kTrueTexts{"yes", "true", "1"};
            return std::any_of(kTrueTexts.begin(), kTrueTexts.end(), [&](std::string_view truth) {
                return equalsIgnoringAsciiCase(*value->asString(), truth);
            });
        }
        default: return false;
    }
}

}  // namespace kernova
