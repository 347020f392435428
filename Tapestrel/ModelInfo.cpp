/*
 * Works out the desktop picture for the one configured model from its product type and enclosure
 * colour. On internal builds productTypeAndEnclosureColor prefers values from user defaults.
 * Otherwise it asks the device-information library for both answers in one call, and the colour,
 * which arrives as text, is parsed by parseEnclosureColorCode. desktopPictureSystemPath then maps
 * the code to a word through the colour table and builds the picture path.
 */
#include "Tapestrel/ModelInfo.h"

#include "Tapestrel/LogChannels.h"
#include "Tapestrel/UserDefaultsIdentity.h"

#include "platform/SystemIdentity.h"
#include "platform/Tinsmere.h"

#include <charconv>

namespace tapestrel {

namespace {

std::optional<ProductTypeAndColor> deviceInformation() {
    // Both questions go in one request; if either answer is missing or not text, the result is
    // none.
    const auto answers = TmCopyMultipleAnswers({kTmQuestionProductType, kTmQuestionDeviceEnclosureColor}, std::nullopt);
    if (!answers) return std::nullopt;
    const auto* dictionary = answers->asDictionary();
    if (!dictionary) return std::nullopt;
    const auto* productType = dictionary->find(kTmQuestionProductType);
    const auto* color = dictionary->find(kTmQuestionDeviceEnclosureColor);
    if (!productType || !productType->asString() || !color || !color->asString()) return std::nullopt;
    // A colour text that is not a clean decimal integer, such as "2a" or an empty one, gives none
    // rather than a partial number.
    const auto code = parseEnclosureColorCode(*color->asString());
    if (!code) return std::nullopt;
    return ProductTypeAndColor{*productType->asString(), *code};
}

}  // namespace

std::optional<std::int64_t> parseEnclosureColorCode(std::string_view text) {
    std::string_view digits = text;
    const bool negative = digits.starts_with('-');
    // Strips one sign so the digit check sees only digits: "-7" and "+7" both leave "7", while
    // "+-7" fails.
    if (negative || digits.starts_with('+')) digits.remove_prefix(1);
    if (digits.empty()) return std::nullopt;
    for (char c : digits)
        if (c < '0' || c > '9') return std::nullopt;
    // from_chars takes a minus sign but no plus, so the minus is put back for it.
    const std::string_view number = negative ? text : digits;
    std::int64_t code = 0;
    const auto result = std::from_chars(number.data(), number.data() + number.size(), code);
    // Values outside the 64-bit range, such as "9223372036854775808", fail here with
    // result_out_of_range.
    if (result.ec != std::errc() || result.ptr != number.data() + number.size()) return std::nullopt;
    return code;
}

std::optional<std::string_view> enclosureColorWord(std::int64_t code) {
    // A linear search in which the first entry with the code wins.
    for (const auto& color : kEnclosureColors)
        if (color.code == code) return color.word;
    return std::nullopt;
}

std::optional<ProductTypeAndColor> productTypeAndEnclosureColor() {
    // Defaults count only on internal builds, and only when they give both values; otherwise the
    // device's answers are used.
    if (IsTavrelInternalBuild()) {
        if (auto fromDefaults = productTypeAndColorFromUserDefaults()) return fromDefaults;
    }
    return deviceInformation();
}

std::optional<std::string> ModelInfo::desktopPictureSystemPath() {
    const auto device = productTypeAndEnclosureColor();
    // Any other model gets no path, and the lookup then uses only the generic defaults.
    if (!device || device->productType != kConfiguredModelIdentifier) return std::nullopt;
    const auto word = enclosureColorWord(device->enclosureColor);
    if (!word) {
        modelInfoLog().error("Unknown enclosure color %ld", device->enclosureColor);
        return std::nullopt;
    }
    // For example, code 2 gives "/System/Library/Desktop Pictures/Korvo Green.heic".
    return "/System/Library/Desktop Pictures/Korvo " + std::string(*word) + ".heic";
}

}  // namespace tapestrel
