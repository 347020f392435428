/*
 * Basilon's file manager resolves each machine path to a host path under the machine root and
 * answers from the host's stat or readlink.
 */
#include "platform/files/ZqFileManager.h"

#include "platform/machine/FileRoot.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace {

// Link texts longer than this are refused rather than read into an unbounded buffer.
constexpr std::size_t kMaxLinkText = 4096;

ZqErrorRef posixError(int errorNumber) { return ZqError::make(ZqPOSIXErrorDomain, errorNumber); }

}  // namespace

ZqFileManager& ZqFileManager::defaultManager() {
    // Constructed once, on first use; C++ makes that initialisation thread-safe.
    static ZqFileManager manager;
    return manager;
}

bool ZqFileManager::fileExistsAtPath(std::string_view path) const {
    const auto host = machine::resolveHostPath(path, machine::FinalLink::follow);
    if (!host) return false;
    struct stat info {};
    return ::stat(host->c_str(), &info) == 0;
}

plist::Expected<std::string, ZqErrorRef> ZqFileManager::destinationOfSymbolicLinkAtPath(std::string_view path) const {
    // The final link is kept so readlink reads the link itself; a path that fails to resolve
    // reports its resolution error's POSIX number.
    const auto host = machine::resolveHostPath(path, machine::FinalLink::keep);
    if (!host) return plist::unexpected(posixError(machine::pathErrorNumber(host.error())));
    // One byte beyond the limit: readlink truncates silently, so a result filling all 4097 bytes
    // marks a text too long rather than one cut short.
    std::string text(kMaxLinkText + 1, '\0');
    const ssize_t length = ::readlink(host->c_str(), text.data(), text.size());
    if (length < 0) return plist::unexpected(posixError(errno));
    if (std::size_t(length) > kMaxLinkText) return plist::unexpected(posixError(ENAMETOOLONG));
    text.resize(std::size_t(length));
    return text;
}
