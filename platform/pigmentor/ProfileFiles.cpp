#include "platform/pigmentor/ProfileFiles.h"

#include "platform/machine/FileDescriptor.h"
#include "platform/machine/FileRoot.h"
#include "platform/machine/RegularFiles.h"
#include "platform/pigmentor/IccProfile.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <span>
#include <string_view>

namespace pigmentor {

namespace {

using machine::FileDescriptor;

std::vector<std::string> components(std::string_view path) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (start <= path.size()) {
        const std::size_t end = std::min(path.find('/', start), path.size());
        if (end > start) parts.emplace_back(path.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

// The folder that holds the last component of `resolvedPath`, opened from the root one
// component at a time with O_NOFOLLOW; the last component's name goes to `name`.
plist::Expected<FileDescriptor, int> openParentFolder(std::string_view resolvedPath, std::string& name) {
    auto parts = components(resolvedPath);
    if (parts.empty()) return plist::unexpected(EINVAL);
    const auto root = machine::fileRoot();
    if (root.empty()) return plist::unexpected(ENOENT);
    FileDescriptor folder(::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder.get() < 0) return plist::unexpected(errno);
    name = parts.back();
    parts.pop_back();
    for (const auto& part : parts) {
        if (part == "." || part == "..") return plist::unexpected(EINVAL);
        FileDescriptor next(::openat(folder.get(), part.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (next.get() < 0) return plist::unexpected(errno);
        folder = std::move(next);
    }
    if (name == "." || name == "..") return plist::unexpected(EINVAL);
    return folder;
}

}  // namespace

plist::Expected<machine::FileBytes, int> readProfileFile(std::string_view machinePath) {
    const auto host = machine::resolveHostPath(machinePath, machine::FinalLink::follow);
    if (!host) return plist::unexpected(machine::pathErrorNumber(host.error()));
    return machine::readRegularFileBytes(*host, kMaxProfileFileBytes);
}

bool listingSumsDigest(std::string_view deviceClass, std::string_view colorSpace) {
    return deviceClass == "mntr" && colorSpace == "RGB ";
}

plist::Expected<ListedFile, int> readListedProfile(const machine::OpenedRegularFile& opened) {
    // A start that holds the header and tag table of most profiles, and often their texts.
    constexpr std::size_t kFirstRead = 16 * 1024;
    // The header's profile class, then its colour space, four characters each.
    constexpr std::size_t kClassAt = 12, kSpaceAt = 16;
    if (opened.info.st_size < 0 || std::uint64_t(opened.info.st_size) > kMaxProfileFileBytes)
        return plist::unexpected(EFBIG);
    const auto size = std::size_t(opened.info.st_size);
    ListedFile listed;
    listed.bytes.data.reset(new std::uint8_t[std::max<std::size_t>(size, 1)]);
    std::uint8_t* const data = listed.bytes.data.get();
    bool ended = false;  // the file ended early: it shrank since its status was taken
    // Reads [from, to) of the file; answers how far it got.
    const auto readRange = [&](std::size_t from, std::size_t to) -> plist::Expected<std::size_t, int> {
        while (from < to) {
            const ssize_t count = ::pread(opened.file.get(), data + from, to - from, off_t(from));
            if (count < 0 && errno == EINTR) continue;
            if (count < 0) return plist::unexpected(errno);
            if (count == 0) {
                ended = true;
                break;
            }
            from += std::size_t(count);
        }
        return from;
    };
    auto filled = readRange(0, std::min(size, kFirstRead));
    if (!filled) return plist::unexpected(filled.error());
    const auto headerText = [&](std::size_t at) {
        return std::string_view(reinterpret_cast<const char*>(data) + at, 4);
    };
    const bool summed = *filled >= kSpaceAt + 4 && listingSumsDigest(headerText(kClassAt), headerText(kSpaceAt));
    if (!summed && !ended && *filled < size) {
        auto parts = factsParts({data, *filled}, size);
        if (parts.front().second > *filled) {
            // The table first, then the tags it names.
            filled = readRange(*filled, std::size_t(parts.front().second));
            if (!filled) return plist::unexpected(filled.error());
            parts = factsParts({data, *filled}, size);
        }
        for (auto& part : parts) {
            if (ended) break;
            // What the first read holds already is not read again.
            const std::size_t from = std::max(std::size_t(part.first), *filled);
            if (from >= part.second) continue;
            const auto got = readRange(from, std::size_t(part.second));
            if (!got) return plist::unexpected(got.error());
        }
        if (!ended) {
            // The first read is read in full: the ranges it reaches into join it.
            ByteRanges read{{0, std::max<std::uint64_t>(parts.front().second, *filled)}};
            for (const auto& part : parts) {
                if (part.first <= read.back().second)
                    read.back().second = std::max(read.back().second, part.second);
                else
                    read.push_back(part);
            }
            listed.bytes.size = size;
            listed.parts = std::move(read);
            return listed;
        }
    }
    // The whole file: read on from where the reads so far left off at the start.
    if (!ended) {
        filled = readRange(*filled, size);
        if (!filled) return plist::unexpected(filled.error());
    }
    listed.bytes.size = *filled;
    return listed;
}

FolderFiles::FolderFiles(std::string machineFolder) : _machineFolder(std::move(machineFolder)) {
    const auto host = machine::resolveHostPath(_machineFolder, machine::FinalLink::follow);
    if (!host) return;
    _folder = FileDescriptor(::open(host->c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!_folder) return;
    // The listing reads its own descriptor: closedir closes it, the folder stays open.
    const int listed = ::dup(_folder.get());
    DIR* const entries = listed < 0 ? nullptr : ::fdopendir(listed);
    if (!entries) {
        if (listed >= 0) ::close(listed);
        return;
    }
    std::vector<std::pair<std::string, bool>> found;
    while (const dirent* entry = ::readdir(entries)) {
        if (entry->d_name[0] != '.') found.emplace_back(entry->d_name, entry->d_type == DT_REG);
    }
    ::closedir(entries);
    std::sort(found.begin(), found.end());
    _names.reserve(found.size());
    for (auto& [name, isFile] : found) {
        _names.push_back(std::move(name));
        _listedAsFiles.push_back(isFile);
    }
}

std::optional<machine::OpenedRegularFile> FolderFiles::open(std::size_t index) const {
    if (!_folder || index >= _names.size() || !_listedAsFiles[index]) return std::nullopt;
    auto opened = machine::openRegularFileAt(_folder.get(), _names[index]);
    if (!opened) return std::nullopt;
    return std::move(*opened);
}

std::optional<FileStamp> FolderFiles::stamp(const std::string& name) const {
    if (!_folder) return std::nullopt;
    struct stat info {};
    if (::fstatat(_folder.get(), name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) return std::nullopt;
    if (S_ISLNK(info.st_mode)) return fileStampAtPath(path(name));
    if (!S_ISREG(info.st_mode)) return std::nullopt;
    return fileStampOf(info);
}

plist::Expected<machine::FileBytes, int> FolderFiles::read(const std::string& name) const {
    if (!_folder) return readProfileFile(path(name));
    auto bytes = machine::readLookedAtFileBytes(_folder.get(), name, kMaxProfileFileBytes);
    // A link, or a file that became one since it was looked at, is followed inside the root.
    if (!bytes && bytes.error() == ELOOP) return readProfileFile(path(name));
    return bytes;
}

namespace {

bool isFileOrLinkMode(mode_t mode) { return S_ISREG(mode) || S_ISLNK(mode); }

}  // namespace

int removeFileOrLink(std::string_view resolvedPath) {
    std::string name;
    auto folder = openParentFolder(resolvedPath, name);
    if (!folder) return folder.error();
    struct stat info {};
    if (::fstatat(folder->get(), name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) return errno;
    if (!isFileOrLinkMode(info.st_mode)) return EPERM;
    // unlinkat never follows a link in its last component: a link goes, its target stays.
    if (::unlinkat(folder->get(), name.c_str(), 0) != 0) return errno;
    return 0;
}

bool isFileOrLink(std::string_view resolvedPath) {
    std::string name;
    auto folder = openParentFolder(resolvedPath, name);
    if (!folder) return false;
    struct stat info {};
    return ::fstatat(folder->get(), name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 && isFileOrLinkMode(info.st_mode);
}

int writeFile(std::string_view machinePath, const std::vector<std::uint8_t>& bytes) {
    const auto host = machine::resolveHostPath(machinePath, machine::FinalLink::keep);
    if (!host) return machine::pathErrorNumber(host.error());
    std::error_code error;
    std::filesystem::create_directories(host->parent_path(), error);
    if (error) return error.value();
    return machine::replaceRegularFile(*host, bytes) ? EIO : 0;
}

}  // namespace pigmentor
