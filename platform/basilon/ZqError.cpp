/*
 * Builds immutable error objects. The constructor is private, so make is the only way to get one.
 * The localized description is fixed once, when the object is built. Optional texts go through
 * text(), which treats a missing entry and an empty one alike.
 */
#include "platform/basilon/ZqError.h"

#include <system_error>

namespace {

constexpr const char* kCouldNotComplete = "The operation couldn’t be completed.";

}  // namespace

ZqErrorRef ZqError::make(ZqErrorDomain domain, std::int64_t code, ZqErrorUserInfo userInfo) {
    // Uses a plain new because make_shared cannot reach the private constructor.
    return ZqErrorRef(new ZqError(std::move(domain), code, std::move(userInfo)));
}

ZqError::ZqError(ZqErrorDomain domain, std::int64_t code, ZqErrorUserInfo userInfo)
    : _domain(std::move(domain)), _code(code), _userInfo(std::move(userInfo)) {
    // The order of preference is: the explicit description, then the failure reason, then the
    // POSIX message, then the domain and code. For example, domain "X" with code 5 and no texts
    // gives "The operation couldn’t be completed. (X error 5.)".
    if (auto description = text(ZqLocalizedDescriptionKey)) {
        _localizedDescription = std::move(*description);
    } else if (auto reason = localizedFailureReason()) {
        _localizedDescription = std::string(kCouldNotComplete) + " " + *reason;
    } else if (_domain == ZqPOSIXErrorDomain && _code > 0 && _code <= 0x7fffffff) {
        _localizedDescription = std::string(kCouldNotComplete) + " " + std::generic_category().message(int(_code));
    } else if (_domain.empty()) {
        _localizedDescription = kCouldNotComplete;
    } else {
        _localizedDescription =
            std::string(kCouldNotComplete) + " (" + _domain + " error " + std::to_string(_code) + ".)";
    }
}

std::optional<std::string> ZqError::text(const ZqErrorUserInfoKey& key) const {
    const auto it = _userInfo.find(key);
    if (it == _userInfo.end() || it->second.empty()) return std::nullopt;
    return it->second;
}

std::optional<std::string> ZqError::localizedFailureReason() const { return text(ZqLocalizedFailureReasonErrorKey); }

std::optional<std::string> ZqError::localizedRecoverySuggestion() const {
    return text(ZqLocalizedRecoverySuggestionErrorKey);
}

std::optional<std::string> ZqError::helpAnchor() const { return text(ZqHelpAnchorErrorKey); }
