#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

struct stat;

// What tells one state of a file from another without reading it: the file a machine path
// names (device and inode, links followed), its size, and the times of its last write and
// last status change. Two equal stamps of one path taken at two moments mean that the file
// was neither written nor replaced in between, so whatever was made from its content then
// still holds. Holds no state; any thread.
struct FileStamp {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::int64_t size = 0;
    std::int64_t modifiedNanoseconds = 0;
    std::int64_t changedNanoseconds = 0;
    friend bool operator==(const FileStamp&, const FileStamp&) = default;
};

// The stamp a file's status record gives.
FileStamp fileStampOf(const struct stat& info);

// The stamp of the regular file at a machine path; none when the path names no regular
// file (missing, a folder, outside the machine root) or the file cannot be examined.
std::optional<FileStamp> fileStampAtPath(std::string_view machinePath);
