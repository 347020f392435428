#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>

using ZqErrorDomain = std::string;
using ZqErrorUserInfoKey = std::string;
using ZqErrorUserInfo = std::map<ZqErrorUserInfoKey, std::string>;

// Domains and user-info keys of the platform's error objects.
inline const ZqErrorDomain ZqPOSIXErrorDomain = "ZqPOSIXErrorDomain";
inline const ZqErrorUserInfoKey ZqLocalizedDescriptionKey = "ZqLocalizedDescription";
inline const ZqErrorUserInfoKey ZqLocalizedFailureReasonErrorKey = "ZqLocalizedFailureReason";
inline const ZqErrorUserInfoKey ZqLocalizedRecoverySuggestionErrorKey = "ZqLocalizedRecoverySuggestion";
inline const ZqErrorUserInfoKey ZqHelpAnchorErrorKey = "ZqHelpAnchor";
inline const ZqErrorUserInfoKey ZqDebugDescriptionErrorKey = "ZqDebugDescription";

class ZqError;
using ZqErrorRef = std::shared_ptr<const ZqError>;

// The platform's error object: a domain, a code and user info with the texts an alert
// shows. Immutable and shared by reference (ZqErrorRef), so any thread may read it.
// An optional text that is missing or empty in the user info reads as absent.
class ZqError {
public:
    static ZqErrorRef make(ZqErrorDomain domain, std::int64_t code, ZqErrorUserInfo userInfo = {});

    const ZqErrorDomain& domain() const { return _domain; }
    std::int64_t code() const { return _code; }
    const ZqErrorUserInfo& userInfo() const { return _userInfo; }

    // Always present: the user info's description, else one made from the failure reason,
    // the POSIX error text, or the domain and code.
    const std::string& localizedDescription() const { return _localizedDescription; }
    std::optional<std::string> localizedFailureReason() const;
    std::optional<std::string> localizedRecoverySuggestion() const;
    std::optional<std::string> helpAnchor() const;

private:
    ZqError(ZqErrorDomain domain, std::int64_t code, ZqErrorUserInfo userInfo);
    std::optional<std::string> text(const ZqErrorUserInfoKey& key) const;

    ZqErrorDomain _domain;
    std::int64_t _code;
    ZqErrorUserInfo _userInfo;
    std::string _localizedDescription;
};
