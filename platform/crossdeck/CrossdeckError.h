#pragma once

#include "platform/basilon/ZqError.h"

#include <cstdint>
#include <exception>
#include <string>

// The linked-device framework's errors: the error objects its completions receive, and the
// exception its throwing calls (beginning, staging and committing an arrangement) raise.
inline const ZqErrorDomain kCrossdeckErrorDomain = "CrossdeckErrorDomain";

enum class CrossdeckErrorCode : std::int64_t {
    deviceNotAvailable = 1,
    displayNotConnected = 2,
    configurationClosed = 3,
    disabled = 4,
};

// An error object of the framework's domain, with a description and a recovery suggestion.
ZqErrorRef makeCrossdeckError(CrossdeckErrorCode code);

// What a throwing Crossdeck call raises: one platform error object. description() is the
// error's debugging text, localizedDescription() the text an alert shows.
class CrossdeckError : public std::exception {
public:
    explicit CrossdeckError(ZqErrorRef error);

    const ZqErrorRef& error() const { return _error; }
    // "Error Domain=<domain> Code=<code> \"<localized description>\"".
    const std::string& description() const { return _description; }
    const std::string& localizedDescription() const { return _error->localizedDescription(); }
    const char* what() const noexcept override { return _description.c_str(); }

private:
    ZqErrorRef _error;
    std::string _description;
};
