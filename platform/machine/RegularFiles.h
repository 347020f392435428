#pragma once

#include "platform/machine/FileDescriptor.h"
#include "platform/plist/Expected.h"

#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// Reading and replacing regular files without being led elsewhere: a link at the last
// component is refused, a FIFO or device is never waited on or read, and no read grows past
// the caller's bound. Errors are POSIX error numbers:
//   ELOOP   the last component is a symbolic link
//   EISDIR  it is a folder
//   EINVAL  it is something else that is not a regular file (a FIFO, a device, a socket)
//   EFBIG   it holds more than the bound
// or whatever open() or read() answered. Any thread.
namespace machine {

using FileContents = std::vector<std::uint8_t>;

// Whether a link at the last component of a host path is refused (ELOOP) or followed to
// the file it names, whose type is then judged. Links are followed only for paths a person
// typed or chose, never for paths inside a tree others may write.
enum class LastLink { refuse, follow };

// The whole content of the regular file at a host path.
plist::Expected<FileContents, int> readRegularFile(const std::filesystem::path& hostPath, std::uint64_t maxBytes,
                                                   LastLink lastLink = LastLink::refuse);
// A file's bytes in space that was not zeroed first: a large file is read straight into it.
struct FileBytes {
    std::unique_ptr<std::uint8_t[]> data;
    std::size_t size = 0;
    std::span<const std::uint8_t> bytes() const { return {data.get(), size}; }
};
// The same as readRegularFile, as FileBytes.
plist::Expected<FileBytes, int> readRegularFileBytes(const std::filesystem::path& hostPath, std::uint64_t maxBytes,
                                                     LastLink lastLink = LastLink::refuse);
// The same for `name` in the folder open as `folderFd`.
plist::Expected<FileContents, int> readRegularFileAt(int folderFd, const std::string& name, std::uint64_t maxBytes);
// The same as FileBytes for `name` in the folder open as `folderFd`, a name the caller has
// just looked at (lstat) and found a regular file: it is opened at once, never following a
// link, and its type is checked again on what was opened.
plist::Expected<FileBytes, int> readLookedAtFileBytes(int folderFd, const std::string& name, std::uint64_t maxBytes);
// A regular file opened for reading and its status as it was opened.
struct OpenedRegularFile {
    FileDescriptor file;
    struct stat info {};
};
// Opens `name` in the folder open as `folderFd` as readLookedAtFileBytes does, for a name the
// folder's listing showed as a regular file; the errors as above, but for EFBIG.
plist::Expected<OpenedRegularFile, int> openRegularFileAt(int folderFd, const std::string& name);
// Reads the file opened so, of the size its status gave (fewer bytes when it shrank since).
plist::Expected<FileBytes, int> readOpenedRegularFile(const OpenedRegularFile& opened, std::uint64_t maxBytes);
// The same for a machine path, resolved inside the machine's file tree first (links on the
// way followed there, the last one too: the host file is then opened without following).
plist::Expected<FileContents, int> readMachineFile(std::string_view machinePath, std::uint64_t maxBytes);

// The machine's fault points of one kind of replacement: the write of the new content, and
// the sync of the folder once the new file has been renamed into place.
struct WriteFaultPoints {
    std::string_view write;
    std::string_view folderSync;
};
// Control face: how the machine answers a fault point of a write, a POSIX error number
// (ENOSPC, EACCES, ...) or 0 for none. None installed: every write goes to the disk.
using WriteFaults = std::function<int(std::string_view call)>;
void setWriteFaults(WriteFaults faults);
// The error number the installed faults answer for `call` (a fault point of any file
// operation, not only a write), or 0.
int injectedFileError(std::string_view call);

// Replaces the file at a host path with `bytes`: a fresh temporary file beside it (created
// exclusively under a unique name), written, synced and renamed over the target, then the
// folder synced. An existing target keeps its permissions; one that is not a regular file
// (a link, a folder, a FIFO, a device) is refused and left alone. The temporaries that
// writers of the same target left when they died are removed first. Answers why not, in
// words, or nothing on success. Once the new file is in place the replacement has succeeded:
// a folder that then fails to sync changes no answer. `faults` names the write's fault points.
std::optional<std::string> replaceRegularFile(const std::filesystem::path& hostPath,
                                              std::span<const std::uint8_t> bytes,
                                              std::optional<WriteFaultPoints> faults = std::nullopt);

// The temporary files that replace a file named `name`: the prefix, then six letters. A live
// writer holds an exclusive lock (flock) on its temporary until it is renamed over the
// target; a temporary that nobody holds was left by a writer that died. The prefix is "." +
// name + ".tmp-", or, for a name too long for that to stay within a file name's 255 bytes,
// "." + the name's first bytes + "~" + a digest of the whole name + ".tmp-".
std::string replacementPrefix(std::string_view name);
// A new temporary for replacing `name` in the folder open as `folderFd`, created exclusively
// with mode 0600 and locked; its name goes to `temporaryName`. None, with errno set, on failure.
FileDescriptor createReplacementTemporary(int folderFd, std::string_view name, std::string& temporaryName);
// Removes from the folder open as `folderFd` the regular files of the form above for `name`
// that no live writer holds.
void removeAbandonedReplacements(int folderFd, std::string_view name);

}  // namespace machine
