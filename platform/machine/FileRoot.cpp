/*
 * Maps machine paths onto host paths below a process-wide root, kept in a mutex-guarded
 * function-local static so any thread may read or replace it. Each lookup copies the root once, so
 * a concurrent setFileRoot only affects later calls. hostPath folds "." and ".." purely lexically.
 * resolveHostPath walks a stack of pending components: it lstats each prefix and splices a link's
 * destination back onto the stack, so links resolve against the machine's "/" rather than the
 * host's. Failures come back as PathError, which pathErrorText and pathErrorNumber turn into words
 * or a POSIX error number.
 */
#include "platform/machine/FileRoot.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <mutex>
#include <optional>
#include <vector>

namespace machine {

namespace {

// The same bound Linux puts on one path walk.
constexpr int kMaxLinksFollowed = 40;
// Longer link texts are refused rather than read into an unbounded buffer.
constexpr std::size_t kMaxLinkText = 4096;

struct RootState {
    std::mutex mutex;
    std::filesystem::path root = defaultFileRoot();
};

RootState& rootState() {
    // A function-local static is built on the first call, thread-safely, so the root starts as
    // defaultFileRoot().
    static RootState state;
    return state;
}

// Empty components are dropped, so "/a//b/" gives ["a", "b"] and "/" gives none. Running while
// start <= size takes a last component that has no trailing slash.
std::vector<std::string> splitComponents(std::string_view path) {
    std::vector<std::string> components;
    std::size_t start = 0;
    while (start <= path.size()) {
        const std::size_t end = std::min(path.find('/', start), path.size());
        if (end > start) components.emplace_back(path.substr(start, end - start));
        start = end + 1;
    }
    return components;
}

// The host path of the components below the root, joined as text: a profile folder's
// listing resolves thousands of paths at start, and each step of a walk joins its prefix
// again, which path appends (each splitting the whole path anew) made the dearest part of it.
std::string joined(const std::filesystem::path& root, const std::vector<std::string>& components) {
    std::string result = root.native();
    for (const auto& component : components) {
        // A root that already ends in '/' gets no second one: "/r/" with ["a"] gives "/r/a".
        if (!result.empty() && result.back() != '/') result += '/';
        result += component;
    }
    return result;
}

std::optional<std::string> readLinkText(const std::string& hostPath, off_t reportedSize) {
    if (reportedSize < 0 || std::size_t(reportedSize) > kMaxLinkText) return std::nullopt;
    // One byte beyond the bound: readlink truncates silently, so a text that grew past the bound
    // after lstat shows up as length > kMaxLinkText and is refused.
    std::string text(kMaxLinkText + 1, '\0');
    const ssize_t length = ::readlink(hostPath.c_str(), text.data(), text.size());
    if (length < 0 || std::size_t(length) > kMaxLinkText) return std::nullopt;
    text.resize(std::size_t(length));
    return text;
}

}  // namespace

std::filesystem::path defaultFileRoot() {
#ifdef PANE_DEFAULT_FILE_ROOT
    return PANE_DEFAULT_FILE_ROOT;
#else
    // An empty default makes every lookup answer PathError::noRoot.
    return {};
#endif
}

std::filesystem::path fileRoot() {
    auto& state = rootState();
    std::lock_guard lock(state.mutex);
    return state.root;
}

void setFileRoot(std::filesystem::path root) {
    auto& state = rootState();
    std::lock_guard lock(state.mutex);
    state.root = std::move(root);
}

std::string_view pathErrorText(PathError error) {
    switch (error) {
        case PathError::notAbsolute: return "not an absolute path";
        case PathError::outsideRoot: return "outside the machine's file tree";
        case PathError::tooManyLinks: return "too many levels of symbolic links";
        case PathError::noRoot: return "the machine has no file tree";
        case PathError::notFound: return "no such file or folder";
    }
    // Reached only for a value outside the enumerators.
    return "unknown";
}

int pathErrorNumber(PathError error) {
    switch (error) {
        case PathError::notAbsolute: return EINVAL;
        case PathError::outsideRoot: return EACCES;
        case PathError::tooManyLinks: return ELOOP;
        case PathError::noRoot:
        case PathError::notFound: return ENOENT;
    }
    return EINVAL;
}

HostPath hostPath(std::string_view machinePath) {
    const auto root = fileRoot();
    if (root.empty()) return plist::unexpected(PathError::noRoot);
    if (!machinePath.starts_with('/')) return plist::unexpected(PathError::notAbsolute);
    std::vector<std::string> resolved;
    for (auto& component : splitComponents(machinePath)) {
        if (component == ".") continue;
        if (component == "..") {
            // "/a/../.." pops "a", then finds nothing left: outsideRoot rather than clamping at
            // "/".
            if (resolved.empty()) return plist::unexpected(PathError::outsideRoot);
            resolved.pop_back();
            continue;
        }
        resolved.push_back(std::move(component));
    }
    return std::filesystem::path(joined(root, resolved));
}

HostPath resolveHostPath(std::string_view machinePath, FinalLink finalLink) {
    const auto root = fileRoot();
    if (root.empty()) return plist::unexpected(PathError::noRoot);
    if (!machinePath.starts_with('/')) return plist::unexpected(PathError::notAbsolute);

    // Components still to walk, the next one at the back.
    auto pending = splitComponents(machinePath);
    // Reversed so the next component is at the back, where pops and the splicing of link
    // destinations are cheap.
    std::reverse(pending.begin(), pending.end());
    std::vector<std::string> resolved;
    int linksFollowed = 0;
    bool missing = false;  // once a component is missing, the rest is only folded lexically

    while (!pending.empty()) {
        std::string component = std::move(pending.back());
        pending.pop_back();
        if (component == ".") continue;
        if (component == "..") {
            if (missing) return plist::unexpected(PathError::notFound);
            if (resolved.empty()) return plist::unexpected(PathError::outsideRoot);
            resolved.pop_back();
            continue;
        }
        resolved.push_back(std::move(component));
        const bool isLast = pending.empty();
        // Components after a missing one are not lstat-ed; with FinalLink::keep, the last one is
        // not either.
        if (missing || (isLast && finalLink == FinalLink::keep)) continue;

        const std::string candidate = joined(root, resolved);
        struct stat info {};
        // Any lstat failure, not only ENOENT, counts as missing.
        if (::lstat(candidate.c_str(), &info) != 0) {
            missing = true;
            continue;
        }
        if (!S_ISLNK(info.st_mode)) continue;

        // The count spans the whole walk, not one chain: the 41st link met anywhere fails.
        if (++linksFollowed > kMaxLinksFollowed) return plist::unexpected(PathError::tooManyLinks);
        const auto destination = readLinkText(candidate, info.st_size);
        // An unreadable or oversized link text leaves the link's own name in place, carried over
        // as if missing.
        if (!destination) {
            missing = true;
            continue;
        }
        // Dropping the link's name resolves a relative destination in its folder. With [a, l] and
        // l → "../b", resolved becomes [a], ".." pops "a", then "b" gives [b].
        resolved.pop_back();
        if (destination->starts_with('/')) resolved.clear();
        auto destinationComponents = splitComponents(*destination);
        // Pushed in reverse, so the destination's first component is walked first.
        for (auto it = destinationComponents.rbegin(); it != destinationComponents.rend(); ++it)
            pending.push_back(std::move(*it));
    }
    return std::filesystem::path(joined(root, resolved));
}

}  // namespace machine
