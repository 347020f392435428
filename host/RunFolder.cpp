#include "host/RunFolder.h"

#include "host/HostOptions.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

namespace host {
namespace fs = std::filesystem;

namespace {

fs::path temporaryFolder() {
    std::error_code error;
    fs::path folder = fs::temp_directory_path(error);
    return error ? fs::path("/tmp") : folder;
}

}  // namespace

plist::Expected<std::unique_ptr<RunFolder>, std::string> RunFolder::make(const std::string& prefix) {
    std::string pattern = (temporaryFolder() / (prefix + "-XXXXXX")).string();
    if (!::mkdtemp(pattern.data())) {
        return plist::unexpected("cannot make a folder for the run from " + pattern + ": " + std::strerror(errno));
    }
    return std::unique_ptr<RunFolder>(new RunFolder(pattern));
}

RunFolder::~RunFolder() {
    std::error_code ignored;
    fs::remove_all(_path, ignored);
}

plist::Expected<std::optional<fs::path>, std::string> preferencesFolder(const HostOptions& options,
                                                                        std::unique_ptr<RunFolder>& runFolder) {
    if (options.preferencesPath) {
        std::error_code error;
        const fs::path folder = fs::absolute(*options.preferencesPath, error);
        if (!error) fs::create_directories(folder, error);
        if (error || !fs::is_directory(folder)) {
            return plist::unexpected("--preferences: cannot keep preferences in \"" + *options.preferencesPath + "\"" +
                                     (error ? ": " + error.message() : ": it is not a folder"));
        }
        return std::optional<fs::path>(folder);
    }
    if (!options.exitsWhenDone()) return std::optional<fs::path>();
    auto made = RunFolder::make("displays-pane-run");
    if (!made) return plist::unexpected(made.error());
    runFolder = std::move(*made);
    return std::optional<fs::path>(runFolder->path() / "preferences");
}

plist::Expected<fs::path, std::string> makeUnnamedSnapshotFile() {
    std::string pattern = (temporaryFolder() / "displays-pane-snapshot-XXXXXX.png").string();
    const int fd = ::mkstemps(pattern.data(), 4);
    if (fd < 0)
        return plist::unexpected("cannot make a file for the snapshot from " + pattern + ": " + std::strerror(errno));
    ::close(fd);
    return fs::path(pattern);
}

}  // namespace host
