#pragma once

#include "platform/basilon/ZqError.h"

#include <string>
#include <variant>
#include <vector>

namespace tapestrel {

// The two ways a thumbnail read fails. When logged, the code is the case's position.
enum class TapestrelError { couldNotCreateImageSource, couldNotCreateThumbnail };

// A picture file that could not be read as an image: a decoding error of the
// data-corrupted kind, with an empty coding path and no underlying error; the debug
// description names the failing step and the file's path.
struct DecodingError {
    enum class Kind { dataCorrupted };
    Kind kind = Kind::dataCorrupted;
    std::vector<std::string> codingPath;
    std::string debugDescription;
    friend bool operator==(const DecodingError&, const DecodingError&) = default;
};

// Every error the package hands out: its own, a read error, or a platform error object
// (graphics and mapping failures of the solid-colour image, unknown users). A plain
// value; any thread.
using Error = std::variant<TapestrelError, DecodingError, ZqErrorRef>;

inline constexpr const char* kTapestrelErrorDomain = "Tapestrel.TapestrelError";
inline constexpr const char* kDecodingErrorDomain = "Tapestrel.DecodingError";

// The platform error object for `error`, as the log and other frameworks see it: the
// package's own errors get their domains above, a read error keeps its debug description
// under ZqDebugDescriptionErrorKey.
ZqErrorRef bridgedError(const Error& error);

// A one-line description for log messages: "couldNotCreateThumbnail",
// "dataCorrupted: Failed to create JvImage from /path", or the domain, code and
// description of a platform error.
std::string errorDescription(const Error& error);

}  // namespace tapestrel
