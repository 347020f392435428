#pragma once

#include "platform/preferences/PreferenceScope.h"

#include "platform/plist/Value.h"

#include <optional>
#include <string_view>

// Kernova's preference functions. Values are property-list values and keep their type (a
// stored false stays a Boolean, a stored 0 an integer). Writes are buffered until
// JqPreferencesSynchronize. Every function may be called from any thread; failures are
// reported through kernova::setErrorReporter() and answered as "no value" or false.

inline const plist::Value kJqBooleanTrue{true};
inline const plist::Value kJqBooleanFalse{false};

// The value of `key` in `applicationID` as the application sees it: a managed (forced)
// value first, then this user on this host, this user on any host, any user on this host,
// any user on any host.
std::optional<plist::Value> JqPreferencesCopyAppValue(std::string_view key, std::string_view applicationID);

// The value stored for exactly this user and host scope.
std::optional<plist::Value> JqPreferencesCopyValue(std::string_view key, std::string_view applicationID,
                                                   std::string_view userName, std::string_view hostName);

// Stores `value` under `key`, or removes the key when there is no value.
void JqPreferencesSetValue(std::string_view key, std::optional<plist::Value> value, std::string_view applicationID,
                           std::string_view userName, std::string_view hostName);

// Writes the buffered changes of one domain and scope to disk and reads changes made by
// other writers. False when the write failed; the changes then stay buffered.
bool JqPreferencesSynchronize(std::string_view applicationID, std::string_view userName, std::string_view hostName);

// Whether a managed value forces `key`, so that the user cannot change it.
bool JqPreferencesAppValueIsForced(std::string_view key, std::string_view applicationID);
