/*
 * Maps each error code to a description and a recovery suggestion, and builds the platform error
 * object from them. CrossdeckError formats its debugging text once, when it is made.
 */
#include "platform/crossdeck/CrossdeckError.h"

namespace {

struct ErrorTexts {
    const char* description;
    const char* recoverySuggestion;
};

ErrorTexts textsFor(CrossdeckErrorCode code) {
    switch (code) {
        case CrossdeckErrorCode::deviceNotAvailable:
            return {"The device is not available.", "Make sure the device is nearby, awake and unlocked."};
        case CrossdeckErrorCode::displayNotConnected:
            return {"The display does not belong to a connected device.", "Connect the device and try again."};
        case CrossdeckErrorCode::configurationClosed:
            return {"The display configuration is no longer open.", "Begin a new display configuration."};
        case CrossdeckErrorCode::disabled:
            return {"Linking keyboard and pointer is turned off.", "Turn it on in Display Settings."};
    }
    // A value outside the four codes, such as one cast from 5, falls through the switch to a
    // generic text with an empty suggestion.
    return {"Unknown error.", ""};
}

}  // namespace

ZqErrorRef makeCrossdeckError(CrossdeckErrorCode code) {
    auto texts = textsFor(code);
    // The error's code is the enum's number, so configurationClosed gives code 3.
    return ZqError::make(kCrossdeckErrorDomain, static_cast<std::int64_t>(code),
                         {{ZqLocalizedDescriptionKey, texts.description},
                          {ZqLocalizedRecoverySuggestionErrorKey, texts.recoverySuggestion}});
}

// _error is declared before _description, so it is set when the text is built, e.g. "Error
// Domain=CrossdeckErrorDomain Code=3 \"The display configuration is no longer open.\"".
CrossdeckError::CrossdeckError(ZqErrorRef error)
    : _error(std::move(error)),
      _description("Error Domain=" + _error->domain() + " Code=" + std::to_string(_error->code()) + " \"" +
                   _error->localizedDescription() + "\"") {}
