#include "core/LogSite.h"

namespace displays {

std::string_view sourceFileIdentifier(std::string_view path, std::string_view sourceRoot) {
    if (!sourceRoot.empty() && path.starts_with(sourceRoot)) {
        std::string_view below = path.substr(sourceRoot.size());
        while (below.starts_with('/')) below.remove_prefix(1);
        if (!below.empty()) return below;
    }
    // A relative path is already named from the root: the compiler cache compiles from the build
    // folder ("../../core/X.cpp"), and the build maps that prefix away ("core/X.cpp").
    if (!path.starts_with('/')) {
        while (path.starts_with("./") || path.starts_with("../")) path.remove_prefix(path.starts_with("./") ? 2 : 3);
        return path;
    }
    const std::size_t last = path.rfind('/');
    if (last == std::string_view::npos || last == 0) return path;
    const std::size_t previous = path.rfind('/', last - 1);
    return previous == std::string_view::npos ? path : path.substr(previous + 1);
}

std::string_view shortFunctionName(std::string_view compilerName) {
    std::string_view name = compilerName;
    // "... [with T = int]" follows the parameter list of a template.
    if (const std::size_t with = name.find(" [with "); with != std::string_view::npos) name = name.substr(0, with);
    // Trailing qualifiers after the parameter list: "const", "&", "noexcept".
    const std::size_t close = name.rfind(')');
    if (close == std::string_view::npos) return compilerName;
    int depth = 0;
    std::size_t open = close + 1;
    for (std::size_t i = close + 1; i-- > 0;) {
        if (name[i] == ')') ++depth;
        if (name[i] == '(' && --depth == 0) {
            open = i;
            break;
        }
    }
    if (open > close || open == 0) return compilerName;
    std::size_t start = open;
    while (start > 0) {
        const char c = name[start - 1];
        const bool identifier =
            (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '~';
        if (!identifier) break;
        --start;
    }
    if (start == open) return compilerName;
    if (start > 0 && name[start - 1] != ' ' && name[start - 1] != ':' && name[start - 1] != '*' &&
        name[start - 1] != '&')
        return compilerName;
    return name.substr(start, close + 1 - start);
}

}  // namespace displays
