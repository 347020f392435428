#pragma once

#include <optional>
#include <string_view>

// The scope texts of the preference functions. They are plain texts so that they can also
// travel inside dictionaries, as colour management's user-scope entry does.
inline constexpr std::string_view kJqPreferencesCurrentUser = "kJqPreferencesCurrentUser";
inline constexpr std::string_view kJqPreferencesAnyUser = "kJqPreferencesAnyUser";
inline constexpr std::string_view kJqPreferencesCurrentHost = "kJqPreferencesCurrentHost";
inline constexpr std::string_view kJqPreferencesAnyHost = "kJqPreferencesAnyHost";

namespace kernova {

// Whose preferences: the user running the pane, or every user of the machine.
enum class UserScope { current, any };
// Which machine: this one only, or any machine the user's preferences reach.
enum class HostScope { current, any };

// The scope texts the preference functions take (the kJqPreferences* constants);
// nothing for any other text.
std::optional<UserScope> userScopeNamed(std::string_view name);
std::optional<HostScope> hostScopeNamed(std::string_view name);

}  // namespace kernova
