#include "platform/machine/RegularFiles.h"

#include "platform/machine/FileDescriptor.h"
#include "platform/machine/FileRoot.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <random>

namespace machine {

namespace {

// O_NONBLOCK: opening a FIFO never waits for a writer. O_NOFOLLOW: a link at the last
// component is refused. O_NOCTTY: a terminal never becomes the process's.
constexpr int kReadFlags = O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | O_NOFOLLOW;

int typeError(mode_t mode) {
    if (S_ISREG(mode)) return 0;
    if (S_ISLNK(mode)) return ELOOP;
    if (S_ISDIR(mode)) return EISDIR;
    return EINVAL;
}

template <class Allocate>
plist::Expected<std::size_t, int> readStatedInto(const FileDescriptor& file, const struct stat& info,
                                                 std::uint64_t maxBytes, Allocate allocate);

// Reads the regular file open as `file` into the space `allocate(size)` gives for the size it
// has now; answers how many bytes it held (fewer when it shrank while it was read).
template <class Allocate>
plist::Expected<std::size_t, int> readOpenedInto(const FileDescriptor& file, std::uint64_t maxBytes,
                                                 Allocate allocate) {
    if (!file) return plist::unexpected(errno);
    struct stat info {};
    if (::fstat(file.get(), &info) != 0) return plist::unexpected(errno);
    if (const int error = typeError(info.st_mode)) return plist::unexpected(error);
    return readStatedInto(file, info, maxBytes, allocate);
}

// The same for a regular file whose status `info` was taken on what was opened.
template <class Allocate>
plist::Expected<std::size_t, int> readStatedInto(const FileDescriptor& file, const struct stat& info,
                                                 std::uint64_t maxBytes, Allocate allocate) {
    if (info.st_size < 0 || std::uint64_t(info.st_size) > maxBytes) return plist::unexpected(EFBIG);

    const auto size = std::size_t(info.st_size);
    std::uint8_t* const data = allocate(size);
    std::size_t filled = 0;
    while (filled < size) {
        const ssize_t count = ::read(file.get(), data + filled, size - filled);
        if (count < 0 && errno == EINTR) continue;
        if (count < 0) return plist::unexpected(errno);
        if (count == 0) break;  // the file shrank while it was read: keep what is there
        filled += std::size_t(count);
    }
    return filled;
}

plist::Expected<FileContents, int> readOpened(const FileDescriptor& file, std::uint64_t maxBytes) {
    FileContents bytes;
    const auto filled = readOpenedInto(file, maxBytes, [&bytes](std::size_t size) {
        bytes.resize(size);
        return bytes.data();
    });
    if (!filled) return plist::unexpected(filled.error());
    bytes.resize(*filled);
    return bytes;
}

// FileBytes filled by `read(allocate)`.
template <class Read>
plist::Expected<FileBytes, int> intoFileBytes(Read read) {
    FileBytes bytes;
    const auto filled = read([&bytes](std::size_t size) {
        bytes.data.reset(new std::uint8_t[size]);
        return bytes.data.get();
    });
    if (!filled) return plist::unexpected(filled.error());
    bytes.size = *filled;
    return bytes;
}

plist::Expected<FileBytes, int> readOpenedBytes(const FileDescriptor& file, std::uint64_t maxBytes) {
    return intoFileBytes([&](auto allocate) { return readOpenedInto(file, maxBytes, allocate); });
}

// Opens the file at a host path for `read` once its type is right.
template <class Read>
auto readRegular(const std::filesystem::path& hostPath, LastLink lastLink, Read read)
    -> decltype(read(FileDescriptor(-1))) {
    const bool follow = lastLink == LastLink::follow;
    // A look before opening: a device is not even opened (opening one may act on it).
    struct stat info {};
    if ((follow ? ::stat(hostPath.c_str(), &info) : ::lstat(hostPath.c_str(), &info)) != 0)
        return plist::unexpected(errno);
    if (const int error = typeError(info.st_mode)) return plist::unexpected(error);
    // The type is checked again on what was opened: the name may have changed meanwhile.
    const int flags = follow ? kReadFlags & ~O_NOFOLLOW : kReadFlags;
    return read(FileDescriptor(::open(hostPath.c_str(), flags)));
}

// The mode a new file gets from the process's file-creation mask, read without changing it.
mode_t newFileMode() {
    mode_t mask = 022;
    if (std::FILE* status = std::fopen("/proc/self/status", "re")) {
        char line[256];
        while (std::fgets(line, sizeof line, status)) {
            unsigned value = 0;
            if (std::sscanf(line, "Umask: %o", &value) == 1) {
                mask = static_cast<mode_t>(value);
                break;
            }
        }
        std::fclose(status);
    }
    return 0666 & ~mask;
}

bool writeAll(int fd, std::span<const std::uint8_t> bytes) {
    std::size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t count = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (count < 0 && errno == EINTR) continue;
        if (count <= 0) {
            if (count == 0) errno = EIO;
            return false;
        }
        written += std::size_t(count);
    }
    return true;
}

}  // namespace

plist::Expected<FileContents, int> readRegularFile(const std::filesystem::path& hostPath, std::uint64_t maxBytes,
                                                   LastLink lastLink) {
    return readRegular(hostPath, lastLink,
                       [maxBytes](const FileDescriptor& file) { return readOpened(file, maxBytes); });
}

plist::Expected<FileBytes, int> readRegularFileBytes(const std::filesystem::path& hostPath, std::uint64_t maxBytes,
                                                     LastLink lastLink) {
    return readRegular(hostPath, lastLink,
                       [maxBytes](const FileDescriptor& file) { return readOpenedBytes(file, maxBytes); });
}

plist::Expected<FileContents, int> readRegularFileAt(int folderFd, const std::string& name, std::uint64_t maxBytes) {
    struct stat info {};
    if (::fstatat(folderFd, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) return plist::unexpected(errno);
    if (const int error = typeError(info.st_mode)) return plist::unexpected(error);
    return readOpened(FileDescriptor(::openat(folderFd, name.c_str(), kReadFlags)), maxBytes);
}

plist::Expected<FileBytes, int> readLookedAtFileBytes(int folderFd, const std::string& name, std::uint64_t maxBytes) {
    return readOpenedBytes(FileDescriptor(::openat(folderFd, name.c_str(), kReadFlags)), maxBytes);
}

plist::Expected<OpenedRegularFile, int> openRegularFileAt(int folderFd, const std::string& name) {
    OpenedRegularFile opened{FileDescriptor(::openat(folderFd, name.c_str(), kReadFlags)), {}};
    if (!opened.file) return plist::unexpected(errno);
    if (::fstat(opened.file.get(), &opened.info) != 0) return plist::unexpected(errno);
    if (const int error = typeError(opened.info.st_mode)) return plist::unexpected(error);
    return opened;
}

plist::Expected<FileBytes, int> readOpenedRegularFile(const OpenedRegularFile& opened, std::uint64_t maxBytes) {
    return intoFileBytes([&](auto allocate) { return readStatedInto(opened.file, opened.info, maxBytes, allocate); });
}

plist::Expected<FileContents, int> readMachineFile(std::string_view machinePath, std::uint64_t maxBytes) {
    const auto host = resolveHostPath(machinePath, FinalLink::follow);
    if (!host) return plist::unexpected(pathErrorNumber(host.error()));
    return readRegularFile(*host, maxBytes);
}

std::string replacementPrefix(std::string_view name) {
    constexpr std::size_t kMaxNameBytes = 255, kRandomLetters = 6;
    constexpr std::string_view kSuffix = ".tmp-";
    if (1 + name.size() + kSuffix.size() + kRandomLetters <= kMaxNameBytes)
        return "." + std::string(name) + std::string(kSuffix);
    // FNV-1a: the same digest in every run, so that a later run finds an earlier one's leftovers.
    std::uint64_t digest = 0xcbf29ce484222325u;
    for (const char c : name) digest = (digest ^ std::uint8_t(c)) * 0x100000001b3u;
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(digest));
    std::size_t cut = kMaxNameBytes - (1 + 1 + 16 + kSuffix.size() + kRandomLetters);
    // Back up over UTF-8 continuation bytes so that no character is split.
    while (cut > 0 && (std::uint8_t(name[cut]) & 0xC0) == 0x80) --cut;
    return "." + std::string(name.substr(0, cut)) + "~" + hex + std::string(kSuffix);
}

FileDescriptor createReplacementTemporary(int folderFd, std::string_view name, std::string& temporaryName) {
    static thread_local std::mt19937_64 random{std::random_device{}()};
    static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    const auto prefix = replacementPrefix(name);
    for (int attempt = 0; attempt < 100; ++attempt) {
        temporaryName = prefix;
        for (int i = 0; i < 6; ++i) temporaryName += kLetters[random() % (sizeof(kLetters) - 1)];
        FileDescriptor fd(
            ::openat(folderFd, temporaryName.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
        if (fd) {
            ::flock(fd.get(), LOCK_EX);
            return fd;
        }
        if (errno != EEXIST) return FileDescriptor();
    }
    errno = EEXIST;
    return FileDescriptor();
}

void removeAbandonedReplacements(int folderFd, std::string_view name) {
    const int listFd = ::dup(folderFd);
    DIR* const listing = listFd < 0 ? nullptr : ::fdopendir(listFd);
    if (!listing) {
        if (listFd >= 0) ::close(listFd);
        return;
    }
    ::rewinddir(listing);
    const auto prefix = replacementPrefix(name);
    std::vector<std::string> abandoned;
    while (const dirent* entry = ::readdir(listing)) {
        const std::string_view entryName = entry->d_name;
        if (!entryName.starts_with(prefix) || entryName.size() != prefix.size() + 6) continue;
        // Locked by its writer while it lives; the lock went with a writer that died.
        FileDescriptor candidate(::openat(folderFd, entry->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
        struct stat info {};
        if (candidate && ::fstat(candidate.get(), &info) == 0 && S_ISREG(info.st_mode) &&
            ::flock(candidate.get(), LOCK_EX | LOCK_NB) == 0)
            abandoned.emplace_back(entryName);
    }
    ::closedir(listing);
    for (const auto& entryName : abandoned) ::unlinkat(folderFd, entryName.c_str(), 0);
}

namespace {

std::mutex& writeFaultsMutex() {
    static std::mutex mutex;
    return mutex;
}

WriteFaults& installedWriteFaults() {
    static WriteFaults faults;
    return faults;
}

}  // namespace

int injectedFileError(std::string_view call) {
    if (call.empty()) return 0;
    WriteFaults faults;
    {
        std::lock_guard guard(writeFaultsMutex());
        faults = installedWriteFaults();
    }
    return faults ? faults(call) : 0;
}

void setWriteFaults(WriteFaults faults) {
    std::lock_guard guard(writeFaultsMutex());
    installedWriteFaults() = std::move(faults);
}

std::optional<std::string> replaceRegularFile(const std::filesystem::path& hostPath,
                                              std::span<const std::uint8_t> bytes,
                                              std::optional<WriteFaultPoints> faults) {
    struct stat existing {};
    const bool exists = ::lstat(hostPath.c_str(), &existing) == 0;
    if (!exists && errno != ENOENT) return std::string(std::strerror(errno));
    if (exists && !S_ISREG(existing.st_mode)) return "it exists and is not a regular file";

    // Beside the target, so the rename never crosses file systems; a unique, exclusively
    // created name, so nothing planted at a known name is written through.
    const auto folder = hostPath.has_parent_path() ? hostPath.parent_path() : std::filesystem::path(".");
    const FileDescriptor folderFd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!folderFd) return std::string(std::strerror(errno));
    const std::string name = hostPath.filename().string();
    removeAbandonedReplacements(folderFd.get(), name);
    std::string temporary;
    FileDescriptor file = createReplacementTemporary(folderFd.get(), name, temporary);
    if (!file) return std::string(std::strerror(errno));
    auto discard = [&](int error) {
        ::unlinkat(folderFd.get(), temporary.c_str(), 0);
        return std::string(std::strerror(error));
    };
    if (::fchmod(file.get(), exists ? (existing.st_mode & 07777) : newFileMode()) != 0) return discard(errno);
    if (const int fault = faults ? injectedFileError(faults->write) : 0) return discard(fault);
    if (!writeAll(file.get(), bytes) || ::fsync(file.get()) != 0) return discard(errno);
    if (::renameat(folderFd.get(), temporary.c_str(), folderFd.get(), name.c_str()) != 0) return discard(errno);
    // The lock is held until the name is gone, so that no cleaner takes the file for abandoned.
    // The file is in place and complete (synced above) whatever the close or the folder's sync
    // answer from here on, so neither is a failure of the replacement: saying so would have the
    // caller believe the old file is still there.
    (void)file.close();
    // The new name is durable once the folder's entry is on disk too.
    if (faults && injectedFileError(faults->folderSync) != 0) return std::nullopt;
    (void)::fsync(folderFd.get());
    return std::nullopt;
}

}  // namespace machine
