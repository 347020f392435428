/*
 * Resolves one level of symbolic link for a file read under a volume root. resolvingSymlink asks
 * the file manager whether the path exists and, if not, reads the link's stored destination.
 * linkTargetPath places that destination under the root, folds "." and ".." with foldedComponents,
 * rebuilds the path with joinedPath, and rejects any result that leaves the root.
 */
#include "Tapestrel/SymlinkResolution.h"

#include "Tapestrel/LogChannels.h"

#include "platform/files/ZqFileManager.h"

#include <vector>

namespace tapestrel {

namespace {

// Splits a path and folds "." and ".."; none when ".." climbs above the first component.
std::optional<std::vector<std::string_view>> foldedComponents(std::string_view path) {
    std::vector<std::string_view> components;
    std::size_t start = 0;
    // The <= lets a final component with no trailing slash be taken: for "a/b" the loop ends only
    // once start passes the size.
    while (start <= path.size()) {
        // A missing slash gives npos, which is clamped to the end of the path.
        const std::size_t end = std::min(path.find('/', start), path.size());
        const auto component = path.substr(start, end - start);
        start = end + 1;
        // Empty components from leading, trailing or doubled slashes are dropped, as is ".".
        if (component.empty() || component == ".") continue;
        if (component == "..") {
            // A ".." at the top gives none rather than staying at the root.
            if (components.empty()) return std::nullopt;
            components.pop_back();
            continue;
        }
        components.push_back(component);
    }
    return components;
}

std::string joinedPath(const std::vector<std::string_view>& components) {
    std::string path;
    for (const auto component : components) {
        path += '/';
        path += component;
    }
    // No components means the root itself, "/".
    return path.empty() ? "/" : path;
}

}  // namespace

std::optional<std::string> linkTargetPath(std::string_view linkPath, std::string_view destination,
                                          std::string_view rootPath) {
    const auto root = foldedComponents(rootPath);
    const auto link = foldedComponents(linkPath);
    if (!root || !link || destination.empty()) return std::nullopt;

    std::string combined;
    if (destination.starts_with('/')) {
        // An absolute destination goes under the root: root "/P" and "/x" give "/P//x", and
        // folding drops the empty component.
        combined = joinedPath(*root) + "/" + std::string(destination);
    } else {
        auto folder = *link;
        // Dropping the link's own name leaves its folder: link "/a/b/l" with destination "../c"
        // gives "/a/b/../c", which folds to "/a/c".
        if (!folder.empty()) folder.pop_back();
        combined = joinedPath(folder) + "/" + std::string(destination);
    }
    const auto target = foldedComponents(combined);
    // A component-wise prefix check: root "/a/b" accepts "/a/b" and "/a/b/c" but rejects "/a/bc"
    // and "/a".
    if (!target || target->size() < root->size()) return std::nullopt;
    for (std::size_t i = 0; i < root->size(); ++i)
        if ((*target)[i] != (*root)[i]) return std::nullopt;
    return joinedPath(*target);
}

ZqURL resolvingSymlink(const ZqURL& url, const ZqURL& root) {
    auto& files = ZqFileManager::defaultManager();
    const std::string path = url.path();
    if (files.fileExistsAtPath(path)) return url;
    const auto destination = files.destinationOfSymbolicLinkAtPath(path);
    if (!destination) return url;
    const auto target = linkTargetPath(path, destination.value(), root.path());
    if (!target) return url;
    const auto resolved = ZqURL::fileURLWithPath(*target);
    accessLog().notice("Resolved symlink url: %{public}s -> %{public}s", path, resolved.path());
    return resolved;
}

}  // namespace tapestrel
