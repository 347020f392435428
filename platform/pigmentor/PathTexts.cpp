/*
 * Pure text operations on machine paths, plus the one lookup here that takes the machine's lock:
 * the home folder held by the colour-profile part.
 */
#include "platform/pigmentor/PathTexts.h"

#include "platform/pigmentor/PigmentorPart.h"
#include "platform/sim/Machine.h"

#include <algorithm>
#include <vector>

// Splits on '/', up to and including the text after the last slash. In a relative path ".." is
// kept as written, so "a/../b" stays as it is, while "/a//b/./../c/" gives "/a/c". A relative path
// made only of "." parts gives ".".
std::string stringByStandardizingPath(std::string_view path) {
    if (path.empty()) return {};
    const bool isAbsolute = path.starts_with('/');
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    while (start <= path.size()) {
        const std::size_t end = std::min(path.find('/', start), path.size());
        const auto part = path.substr(start, end - start);
        start = end + 1;
        if (part.empty() || part == ".") continue;
        if (part == ".." && isAbsolute) {
            if (!parts.empty()) parts.pop_back();
            continue;
        }
        parts.push_back(part);
    }
    std::string text = isAbsolute ? "/" : "";
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i > 0) text += '/';
        text += parts[i];
    }
    return text.empty() ? std::string(".") : text;
}

// Trailing slashes are dropped from the home folder first, and the match must end at a component
// boundary. With home "/Users/ann/", "/Users/ann/x" gives "~/x" but "/Users/anna" comes back
// unchanged. An empty or root home abbreviates nothing.
std::string stringByAbbreviatingWithTildeInPath(std::string_view path, std::string_view homeFolder) {
    std::string_view home = homeFolder;
    while (home.size() > 1 && home.ends_with('/')) home.remove_suffix(1);
    if (home.empty() || home == "/") return std::string(path);
    if (path == home) return "~";
    if (path.starts_with(home) && path.size() > home.size() && path[home.size()] == '/')
        return "~" + std::string(path.substr(home.size()));
    return std::string(path);
}

std::string ZqHomeDirectory() {
    auto machine = sim::Machine::shared();
    auto guard = machine->lock();
    return machine->part<sim::PigmentorPart>().homeFolder();
}
