/*
 * Rules over profile-folder paths, worked on strings alone without touching the file system.
 * userProfileFolder builds the user's folder, which homeFolderProblem checks against the shared
 * folders and profileFolderOf matches first. profileFolderOf accepts only paths that
 * hasOnlyPlainComponents passes, and liesInside then demands strict containment.
 */
#include "platform/pigmentor/ProfileFolders.h"

#include <algorithm>
#include <array>
#include <utility>
#include <vector>

namespace pigmentor {

namespace {

// The loop runs while start <= size, so a trailing slash or "//" gives an empty last or middle
// component: "/a/" and "/a//b" both fail.
bool hasOnlyPlainComponents(std::string_view path) {
    if (!path.starts_with('/')) return false;
    std::size_t start = 1;
    while (start <= path.size()) {
        const std::size_t end = std::min(path.find('/', start), path.size());
        const auto component = path.substr(start, end - start);
        if (component.empty() || component == "." || component == "..") return false;
        start = end + 1;
    }
    return true;
}

// The "+ 1" needs a name after the slash, so the folder itself fails; a sibling such as
// ".../ProfilesX" fails because the character at folder.size() is not '/'.
bool liesInside(std::string_view path, std::string_view folder) {
    return path.size() > folder.size() + 1 && path.starts_with(folder) && path[folder.size()] == '/';
}

}  // namespace

std::string userProfileFolder(std::string_view homeFolder) {
    std::string folder(homeFolder);
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    // A home of "/" or "///" leaves "/", cleared so the result is "/Library/Pigmentor/Profiles"
    // rather than one starting "//".
    if (folder == "/") folder.clear();
    return folder + std::string(kLocalProfileFolder);
}

std::optional<std::string> normalizedFolderPath(std::string_view path) {
    if (!path.starts_with('/')) return std::nullopt;
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    while (start <= path.size()) {
        const std::size_t end = std::min(path.find('/', start), path.size());
        const auto part = path.substr(start, end - start);
        // ".." drops the last kept part; with none kept the path climbs above "/": "/a/../.."
        // gives none.
        if (part == "..") {
            if (parts.empty()) return std::nullopt;
            parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        start = end + 1;
    }
    std::string normalized;
    for (const auto part : parts) normalized += "/" + std::string(part);
    return normalized.empty() ? "/" : normalized;
}

std::optional<std::string> homeFolderProblem(std::string_view home) {
    if (home == "/") return "the home folder is an absolute path below \"/\"";
    const std::string user = userProfileFolder(home);
    for (const auto shared : {kLocalProfileFolder, kNetworkProfileFolder, kSystemProfileFolder}) {
        if (user == shared || liesInside(user, shared) || liesInside(shared, user))
            return "the home folder's profile folder " + user + " overlaps the shared profile folder " +
                   std::string(shared);
    }
    return std::nullopt;
}

std::optional<ProfileFolder> profileFolderOf(std::string_view resolvedPath, std::string_view homeFolder) {
    if (!hasOnlyPlainComponents(resolvedPath)) return std::nullopt;
    const std::string user = userProfileFolder(homeFolder);
    const std::array<std::pair<std::string_view, ProfileFolder>, 4> folders{{
        {user, ProfileFolder::user},
        {kLocalProfileFolder, ProfileFolder::local},
        {kNetworkProfileFolder, ProfileFolder::network},
        {kSystemProfileFolder, ProfileFolder::system},
    }};
    // The user's folder is tried first, so it wins wherever it overlaps a shared one;
    // homeFolderProblem rejects such homes.
    for (const auto& [folder, kind] : folders)
        if (liesInside(resolvedPath, folder)) return kind;
    return std::nullopt;
}

bool mayChangeProfilesIn(ProfileFolder folder, AdministratorRight right) {
    switch (folder) {
        case ProfileFolder::user: return true;
        case ProfileFolder::local:
        case ProfileFolder::network: return right == AdministratorRight::granted;
        case ProfileFolder::system: return false;
    }
    // Reached only for a value outside the enum's four.
    return false;
}

}  // namespace pigmentor
