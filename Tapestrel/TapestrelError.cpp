/*
 * Turns the package's Error variant into platform error objects and log text. bridgedError gives
 * each alternative a platform error: the package's enum in its own domain with the case's position
 * as code, a decoding error with fixed localized text plus its debug description, and a platform
 * error passed through. errorDescription reads the first two directly and bridges only the third.
 */
#include "Tapestrel/TapestrelError.h"

#include <type_traits>

namespace tapestrel {

namespace {

constexpr const char* kDecodingErrorText = "The picture couldn’t be read because it isn’t in the correct format.";

const char* caseName(TapestrelError error) {
    switch (error) {
        case TapestrelError::couldNotCreateImageSource: return "couldNotCreateImageSource";
        case TapestrelError::couldNotCreateThumbnail: return "couldNotCreateThumbnail";
    }
    // Reached only for a value outside the enum's cases.
    return "unknown";
}

}  // namespace

ZqErrorRef bridgedError(const Error& error) {
    return std::visit(
        [](const auto& value) -> ZqErrorRef {
            using Value = std::decay_t<decltype(value)>;
            if constexpr (std::is_same_v<Value, TapestrelError>) {
                return ZqError::make(kTapestrelErrorDomain, std::int64_t(value));
            } else if constexpr (std::is_same_v<Value, DecodingError>) {
                return ZqError::make(kDecodingErrorDomain, std::int64_t(value.kind),
                                     {{ZqLocalizedDescriptionKey, kDecodingErrorText},
                                      {ZqDebugDescriptionErrorKey, value.debugDescription}});
            } else {
                // A null platform error still bridges to an object with an empty domain and code
                // 0, so the callers' reads of the result have an object.
                return value ? value : ZqError::make("", 0);
            }
        },
        error);
}

std::string errorDescription(const Error& error) {
    if (const auto* own = std::get_if<TapestrelError>(&error)) return caseName(*own);
    if (const auto* decoding = std::get_if<DecodingError>(&error))
        return "dataCorrupted: " + decoding->debugDescription;
    const auto bridged = bridgedError(error);
    return "Error Domain=" + bridged->domain() + " Code=" + std::to_string(bridged->code()) + " \"" +
           bridged->localizedDescription() + "\"";
}

}  // namespace tapestrel
