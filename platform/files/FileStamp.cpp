/*
 * Builds FileStamps from stat records, either from a struct stat in hand or from a machine path
 * resolved to its host file with the final link followed.
 */
#include "platform/files/FileStamp.h"

#include "platform/machine/FileRoot.h"

#include <sys/stat.h>

FileStamp fileStampOf(const struct stat& info) {
    const auto nanoseconds = [](const timespec& time) {
        // Seconds and nanoseconds become one count: 2 s and 5 ns give 2000000005.
        return std::int64_t(time.tv_sec) * 1'000'000'000 + std::int64_t(time.tv_nsec);
    };
    FileStamp stamp;
    stamp.device = std::uint64_t(info.st_dev);
    stamp.inode = std::uint64_t(info.st_ino);
    stamp.size = std::int64_t(info.st_size);
    stamp.modifiedNanoseconds = nanoseconds(info.st_mtim);
    stamp.changedNanoseconds = nanoseconds(info.st_ctim);
    return stamp;
}

std::optional<FileStamp> fileStampAtPath(std::string_view machinePath) {
    const auto host = machine::resolveHostPath(machinePath, machine::FinalLink::follow);
    if (!host) return std::nullopt;
    struct stat info {};
    // Folders, devices and other non-regular files give none, as a failed stat does.
    if (::stat(host->c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
    return fileStampOf(info);
}
