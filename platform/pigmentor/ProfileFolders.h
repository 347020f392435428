#pragma once

#include <optional>
#include <string>
#include <string_view>

// The folders that hold installed colour profiles and who may change each one. Pure rules
// over resolved machine paths; any thread.
namespace pigmentor {

inline constexpr std::string_view kLocalProfileFolder = "/Library/Pigmentor/Profiles";
inline constexpr std::string_view kNetworkProfileFolder = "/Network/Library/Pigmentor/Profiles";
inline constexpr std::string_view kSystemProfileFolder = "/System/Library/Pigmentor/Profiles";

// The user's own profile folder under the home folder.
std::string userProfileFolder(std::string_view homeFolder);

// A folder path as one canonical absolute path: repeated slashes collapsed, "." dropped,
// ".." folded (lexically: links are not looked at), no trailing slash; none when the path is
// not absolute or climbs above "/".
std::optional<std::string> normalizedFolderPath(std::string_view path);

// Why a home folder (normalized) cannot be the user's: it is "/", or its profile folder
// equals, holds or lies inside one of the shared profile folders, whose files would then
// count as the user's own.
std::optional<std::string> homeFolderProblem(std::string_view home);

// The user's folder, then the shared ones: the computer's, the network's and the system's.
enum class ProfileFolder { user, local, network, system };

// Whether the user holds the administrator right (given by the machine).
enum class AdministratorRight { absent, granted };

// The profile folder that holds `resolvedPath`, a canonical absolute path (links, "." and
// ".." already resolved): it must lie strictly inside the folder. A path with an empty, "."
// or ".." component lies in none, so an unresolved path never passes for a resolved one.
std::optional<ProfileFolder> profileFolderOf(std::string_view resolvedPath, std::string_view homeFolder);

// The user's folder is the user's own; the computer's and the network's need the
// administrator right; the system's is never changed.
bool mayChangeProfilesIn(ProfileFolder folder, AdministratorRight right);

}  // namespace pigmentor
