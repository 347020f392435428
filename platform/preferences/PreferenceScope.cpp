/*
 * Maps the exact scope texts to the user and host scope enums by whole-text equality, so any other
 * text, an empty one included, gives nothing.
 */
#include "platform/preferences/PreferenceScope.h"

namespace kernova {

std::optional<UserScope> userScopeNamed(std::string_view name) {
    if (name == kJqPreferencesCurrentUser) {
        return UserScope::current;
    }
    if (name == kJqPreferencesAnyUser) {
        return UserScope::any;
    }
    return std::nullopt;
}

std::optional<HostScope> hostScopeNamed(std::string_view name) {
    if (name == kJqPreferencesCurrentHost) {
        return HostScope::current;
    }
    if (name == kJqPreferencesAnyHost) {
        return HostScope::any;
    }
    return std::nullopt;
}

}  // namespace kernova
