#include "host/RunFolder.h"

#include "host/HostOptions.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <ctime>
#include <mutex>
#include <set>
#include <system_error>
#include <thread>
#include <vector>

namespace host {
namespace fs = std::filesystem;

using machine::FileDescriptor;

namespace {

fs::path temporaryFolder() {
    std::error_code error;
    fs::path folder = fs::temp_directory_path(error);
    return error ? fs::path("/tmp") : folder;
}

constexpr std::size_t kUniqueLetters = 6;  // mkdtemp's XXXXXX

// The folder `name` in `parent`, opened without following a link, when it is a folder of
// this user's own.
FileDescriptor openOwnFolder(int parentFd, const char* name) {
    FileDescriptor folder(::openat(parentFd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    struct stat info {};
    if (!folder || ::fstat(folder.get(), &info) != 0 || info.st_uid != ::geteuid()) return FileDescriptor();
    return folder;
}

// A folder that no run holds is left alone for this long after its last change: a run of a
// build from before runs held their folders holds none, and may still be at work.
constexpr std::time_t kAbandonedAfterSeconds = 60 * 60;

// Removes the folders "PREFIX-XXXXXX" in `parent` that no run holds and that have not changed
// for kAbandonedAfterSeconds: their runs were killed before they could remove them. Each is
// removed while its lock is held here, so that a run making a folder of that name just now
// finds it gone and makes another.
void removeAbandonedRunFolders(const fs::path& parent, const std::string& prefix) {
    const FileDescriptor parentFd(::open(parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    const int listFd = parentFd ? ::dup(parentFd.get()) : -1;
    DIR* const listing = listFd < 0 ? nullptr : ::fdopendir(listFd);
    if (!listing) {
        if (listFd >= 0) ::close(listFd);
        return;
    }
    const std::string start = prefix + "-";
    std::vector<std::string> names;
    while (const dirent* entry = ::readdir(listing)) {
        const std::string_view name = entry->d_name;
        if (name.starts_with(start) && name.size() == start.size() + kUniqueLetters) names.emplace_back(name);
    }
    ::closedir(listing);
    const std::time_t now = std::time(nullptr);
    for (const auto& name : names) {
        const FileDescriptor folder = openOwnFolder(parentFd.get(), name.c_str());
        if (!folder || ::flock(folder.get(), LOCK_EX | LOCK_NB) != 0) continue;
        struct stat info {};
        if (::fstat(folder.get(), &info) != 0 || info.st_mtime > now - kAbandonedAfterSeconds) continue;
        std::error_code ignored;
        fs::remove_all(parent / name, ignored);
    }
}

// Whether `folder`, open, is still the entry `path` names.
bool isStillAt(const FileDescriptor& folder, const fs::path& path) {
    struct stat opened {
    }, named{};
    return ::fstat(folder.get(), &opened) == 0 && ::lstat(path.c_str(), &named) == 0 && opened.st_dev == named.st_dev &&
           opened.st_ino == named.st_ino;
}

// The stop signals, caught by a handler that only writes the signal's number to a pipe; a
// thread of its own reads it, removes the folders registered then, and ends the process
// with the signal's own default action.
constexpr std::array kStopSignals{SIGTERM, SIGHUP, SIGINT};

struct StopCleanup {
    std::mutex mutex;
    std::set<fs::path> folders;
    int pipe[2] = {-1, -1};
};

StopCleanup& stopCleanup() {
    static auto* cleanup = new StopCleanup;  // never destroyed: the thread may outlive main
    return *cleanup;
}

void onStopSignal(int signal) {
    const int saved = errno;
    const auto number = static_cast<unsigned char>(signal);
    [[maybe_unused]] const auto written = ::write(stopCleanup().pipe[1], &number, 1);
    errno = saved;
}

void watchStopSignals() {
    auto& cleanup = stopCleanup();
    unsigned char number = 0;
    while (true) {
        const auto count = ::read(cleanup.pipe[0], &number, 1);
        if (count == 1) break;
        if (count < 0 && errno == EINTR) continue;
        return;
    }
    {
        const std::lock_guard lock(cleanup.mutex);
        for (const auto& folder : cleanup.folders) {
            std::error_code ignored;
            fs::remove_all(folder, ignored);
        }
        cleanup.folders.clear();
        std::signal(number, SIG_DFL);
    }
    ::kill(::getpid(), number);
}

// Installs the handlers and starts the thread, once; false when that failed.
bool watchForStops() {
    static const bool watching = [] {
        auto& cleanup = stopCleanup();
        if (::pipe2(cleanup.pipe, O_CLOEXEC) != 0) return false;
        std::thread(watchStopSignals).detach();
        struct sigaction action {};
        action.sa_handler = onStopSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        for (const int signal : kStopSignals) ::sigaction(signal, &action, nullptr);
        return true;
    }();
    return watching;
}

}  // namespace

plist::Expected<std::unique_ptr<RunFolder>, std::string> RunFolder::make(const std::string& prefix,
                                                                         std::optional<fs::path> parent) {
    const fs::path folder = parent ? *parent : temporaryFolder();
    removeAbandonedRunFolders(folder, prefix);
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string pattern = (folder / (prefix + "-XXXXXX")).string();
        if (!::mkdtemp(pattern.data())) {
            return plist::unexpected("cannot make a folder for the run from " + pattern + ": " + std::strerror(errno));
        }
        FileDescriptor lock(::open(pattern.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        // Another run's clean-up may have taken the folder before it was locked: then it is
        // made again.
        if (!lock || ::flock(lock.get(), LOCK_EX) != 0 || !isStillAt(lock, pattern)) continue;
        return std::unique_ptr<RunFolder>(new RunFolder(pattern, std::move(lock)));
    }
    return plist::unexpected("cannot make a folder for the run in " + folder.string() +
                             ": each one made was taken away at once");
}

RunFolder::~RunFolder() {
    {
        auto& cleanup = stopCleanup();
        const std::lock_guard lock(cleanup.mutex);
        cleanup.folders.erase(_path);
    }
    std::error_code ignored;
    fs::remove_all(_path, ignored);
}

void RunFolder::removeWhenStopped() {
    if (!watchForStops()) return;
    auto& cleanup = stopCleanup();
    const std::lock_guard lock(cleanup.mutex);
    cleanup.folders.insert(_path);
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
