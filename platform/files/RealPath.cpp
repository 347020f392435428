#include "platform/files/RealPath.h"

#include "platform/machine/FileRoot.h"

#include <sys/stat.h>

std::optional<std::string> machineRealpath(std::string_view path) {
    const auto host = machine::resolveHostPath(path, machine::FinalLink::follow);
    if (!host) return std::nullopt;
    struct stat info {};
    if (::stat(host->c_str(), &info) != 0) return std::nullopt;
    // resolveHostPath joins the root and the resolved components, so the rest of the host
    // path after the root is the machine path.
    const auto relative = host->lexically_relative(machine::fileRoot());
    if (relative.empty() || *relative.begin() == "..") return std::nullopt;
    if (relative == ".") return std::string("/");
    return "/" + relative.generic_string();
}
