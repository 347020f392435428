#include "platform/pigmentor/ProfileFolders.h"

#include <algorithm>
#include <array>
#include <utility>

namespace pigmentor {

namespace {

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

bool liesInside(std::string_view path, std::string_view folder) {
    return path.size() > folder.size() + 1 && path.starts_with(folder) && path[folder.size()] == '/';
}

}  // namespace

std::string userProfileFolder(std::string_view homeFolder) {
    std::string folder(homeFolder);
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    if (folder == "/") folder.clear();
    return folder + std::string(kLocalProfileFolder);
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
    for (const auto& [folder, kind] : folders)
        if (liesInside(resolvedPath, folder)) return kind;
    return std::nullopt;
}

bool mayChangeProfilesIn(ProfileFolder folder, AdministratorRight right) {
    switch (folder) {
        case ProfileFolder::user:
            return true;
        case ProfileFolder::local:
        case ProfileFolder::network:
            return right == AdministratorRight::granted;
        case ProfileFolder::system:
            return false;
    }
    return false;
}

}  // namespace pigmentor
