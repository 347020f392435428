/*
 * Maps preference domains to files at ROOT/SCOPE/DOMAIN.plist and checks domain names. It reads
 * and decodes those files, sorting failures into missing, unreadable and damaged. It moves damaged
 * files aside and writes files through a temporary file that is renamed over the target. Every
 * file operation starts from openScopeFolder, which opens the scope folder relative to the root
 * without following a link, and then works on names relative to that descriptor.
 */
#include "platform/preferences/PreferenceFiles.h"

#include "platform/machine/FileDescriptor.h"
#include "platform/machine/RegularFiles.h"
#include "platform/plist/Coding.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kernova {

namespace {

using machine::FileDescriptor;

bool isAsciiLetterOrDigit(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

// Bytes below 0x20 print as \xHH, so a newline shows as \x0a. Other bytes, quotes included, are
// copied as they are.
std::string quoted(std::string_view text) {
    std::string out = "\"";
    for (char c : text) {
        if (static_cast<unsigned char>(c) < 0x20) {
            out += "\\x" + std::string(1, "0123456789abcdef"[(c >> 4) & 0xF]) + "0123456789abcdef"[c & 0xF];
        } else {
            out += c;
        }
    }
    return out + "\"";
}

// The two scopes combine into four folder names.
std::string_view scopeFolder(UserScope user, HostScope host) {
    if (user == UserScope::current) {
        return host == HostScope::current ? "current-user-current-host" : "current-user";
    }
    return host == HostScope::current ? "any-user-current-host" : "any-user";
}

// Reads errno, so it must be called before anything else can change errno.
std::string systemError(std::string_view what, const std::filesystem::path& path) {
    return std::string(what) + " " + path.string() + ": " + std::strerror(errno);
}

// Loops over partial writes and retries after EINTR. Any other failure returns false with errno
// left set for systemError.
bool writeAll(int fd, const plist::Data& bytes) {
    std::size_t written = 0;
    while (written < bytes.size()) {
        auto result = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (result < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        written += static_cast<std::size_t>(result);
    }
    return true;
}

// The scope folder of a preference file (ROOT/SCOPE/NAME), opened below the root without
// following a link. The root itself is the user's choice and may be reached any way.
struct ScopeFolder {
    FileDescriptor fd;
    std::string error;  // why not, when fd is not open
    // Set when the root or the scope folder does not exist. readPreferenceFile treats that like a
    // missing file.
    bool isMissing = false;
};

// With `create`, the root and its parents are created first, then the scope folder with mode 0700.
// Without it, nothing is created.
ScopeFolder openScopeFolder(const std::filesystem::path& path, bool create) {
    const auto folder = path.parent_path();
    const auto root = folder.parent_path();
    const auto scope = folder.filename().string();
    ScopeFolder result;
    // The path needs a folder and a root above the file name, so a bare "x.plist" is refused.
    if (root.empty() || scope.empty()) {
        result.error = "preference file " + path.string() + " has no folder below a data root";
        return result;
    }
    if (create) {
        std::error_code error;
        std::filesystem::create_directories(root, error);
        if (error) {
            result.error = "could not create folder " + root.string() + ": " + error.message();
            return result;
        }
    }
    FileDescriptor rootFd(::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!rootFd) {
        result.isMissing = errno == ENOENT;
        result.error = systemError("could not open folder", root);
        return result;
    }
    // EEXIST is accepted. If the existing entry is a link, the O_NOFOLLOW open below refuses it.
    if (create && ::mkdirat(rootFd.get(), scope.c_str(), 0700) != 0 && errno != EEXIST) {
        result.error = systemError("could not create folder", folder);
        return result;
    }
    result.fd = FileDescriptor(::openat(rootFd.get(), scope.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!result.fd) {
        // Saved because fstatat may overwrite errno. It is restored before systemError reads it.
        const int openError = errno;
        struct stat info {};
        // fstatat without following tells a link apart from other failures of the O_NOFOLLOW open.
        if (::fstatat(rootFd.get(), scope.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(info.st_mode)) {
            result.error = "folder " + folder.string() + " is a symbolic link; preferences are not kept through it";
        } else {
            errno = openError;
            result.isMissing = openError == ENOENT;
            result.error = systemError("could not open folder", folder);
        }
    }
    return result;
}

// The rename is only durable once the folder's entry is on disk too.
std::optional<std::string> syncFolder(int folderFd, const std::filesystem::path& folder) {
    // Returns a message on failure and nothing on success.
    if (::fsync(folderFd) != 0) {
        return systemError("could not sync folder", folder);
    }
    return std::nullopt;
}

}  // namespace

// Runs the checks in order and returns the first problem. ".x" fails the first-character check.
// "a..b" passes the character check and fails the ".." check.
std::optional<std::string> domainNameProblem(std::string_view domain) {
    if (domain.empty()) {
        return "invalid preference domain \"\": the name is empty";
    }
    if (domain.size() > kMaxDomainLength) {
        // Only the first 32 bytes are quoted, which keeps the message short.
        return "invalid preference domain " + quoted(domain.substr(0, 32)) + "...: longer than " +
               std::to_string(kMaxDomainLength) + " bytes";
    }
    if (!isAsciiLetterOrDigit(domain.front())) {
        return "invalid preference domain " + quoted(domain) + ": must start with a letter or digit";
    }
    for (char c : domain) {
        if (!isAsciiLetterOrDigit(c) && c != '.' && c != '-' && c != '_') {
            // '/' and NUL get names of their own because quoting them as characters would read
            // poorly.
            return "invalid preference domain " + quoted(domain) + ": contains " +
                   (c == '/'    ? std::string("'/'")
                    : c == '\0' ? std::string("NUL")
                                : "'" + std::string(1, c) + "'");
        }
    }
    if (domain.find("..") != std::string_view::npos) {
        return "invalid preference domain " + quoted(domain) + ": contains \"..\"";
    }
    return std::nullopt;
}

// XDG_DATA_HOME counts only when it is absolute. A relative or empty one falls back to
// HOME/.local/share, and with no usable HOME there is no root.
std::optional<std::filesystem::path> defaultPreferencesRoot(std::optional<std::string_view> xdgDataHome,
                                                            std::optional<std::string_view> home) {
    const std::filesystem::path appFolder = std::filesystem::path("displays-pane") / "preferences";
    // A relative XDG_DATA_HOME is invalid and must be ignored.
    if (xdgDataHome && !xdgDataHome->empty() && xdgDataHome->front() == '/') {
        return std::filesystem::path(*xdgDataHome) / appFolder;
    }
    if (home && !home->empty()) {
        return std::filesystem::path(*home) / ".local" / "share" / appFolder;
    }
    return std::nullopt;
}

std::filesystem::path preferenceFilePath(const std::filesystem::path& root, std::string_view domain, UserScope user,
                                         HostScope host) {
    // Joins the parts without checking the domain. domainNameProblem is the check for names.
    return root / scopeFolder(user, host) / (std::string(domain) + ".plist");
}

// A missing folder or file gives default contents with no problem. An unreadable file gives a
// problem with the damaged flag false. A file that cannot be decoded, is too large or holds no
// dictionary is flagged damaged.
PreferenceFileContents readPreferenceFile(const std::filesystem::path& path) {
    auto unreadable = [](std::string problem) { return PreferenceFileContents{{}, std::move(problem), false}; };
    auto damaged = [](std::string problem) { return PreferenceFileContents{{}, std::move(problem), true}; };
    auto folder = openScopeFolder(path, false);
    if (!folder.fd) {
        return folder.isMissing ? PreferenceFileContents{} : unreadable("could not be read: " + folder.error);
    }
    const auto name = path.filename().string();
    // Reads through the open scope folder with a size cap of plist::kMaxInputBytes. Failures
    // arrive as errno values.
    auto read = machine::readRegularFileAt(folder.fd.get(), name, plist::kMaxInputBytes);
    if (!read) {
        switch (read.error()) {
            case ENOENT: return {};
            case ELOOP: return unreadable("is a symbolic link; its values are not read");
            case EISDIR:
            case EINVAL: return unreadable("is not a regular file");
            // The size is read again only to word the message.
            case EFBIG: {
                struct stat info {};
                ::fstatat(folder.fd.get(), name.c_str(), &info, AT_SYMLINK_NOFOLLOW);
                return damaged("is " + std::to_string(info.st_size) + " bytes, more than a preference file may hold");
            }
            default: return unreadable(std::string("could not be read: ") + std::strerror(read.error()));
        }
    }
    const plist::Data& bytes = *read;
    auto decoded = plist::decode(bytes);
    if (!decoded) {
        return damaged("is not a property list: " + decoded.error().message);
    }
    auto* dictionary = decoded->asDictionary();
    if (dictionary == nullptr) {
        return damaged("holds a top-level " + std::string(plist::kindName(decoded->kind())) + ", not a dictionary");
    }
    // Only a top-level dictionary is returned as contents.
    return {std::move(*dictionary), std::nullopt, false};
}

// Renames the file to NAME.damaged, then NAME.damaged-2 and so on up to 1000. RENAME_NOREPLACE
// never overwrites an earlier copy: with .damaged and .damaged-2 present, the file becomes
// .damaged-3.
plist::Expected<std::filesystem::path, std::string> keepDamagedCopy(const std::filesystem::path& path) {
    auto folder = openScopeFolder(path, false);
    if (!folder.fd) {
        return plist::unexpected(folder.error);
    }
    const auto name = path.filename().string();
    for (int copy = 1; copy <= 1000; ++copy) {
        const auto copyName = name + ".damaged" + (copy == 1 ? std::string() : "-" + std::to_string(copy));
        if (::renameat2(folder.fd.get(), name.c_str(), folder.fd.get(), copyName.c_str(), RENAME_NOREPLACE) == 0) {
            return path.parent_path() / copyName;
        }
        if (errno != EEXIST) {
            return plist::unexpected(systemError("could not keep damaged file", path));
        }
    }
    return plist::unexpected("could not keep damaged file " + path.string() + ": 1000 copies are kept already");
}

// Runs in this order: create the folders, remove leftovers, create the temporary, copy the mode,
// write and fsync, rename, close, sync the folder. The two faults stop the run at fixed points.
std::optional<std::string> writeFileAtomically(const std::filesystem::path& path, const plist::Data& bytes,
                                               WriteFault fault) {
    if (fault == WriteFault::failBeforeWriting) {
        return "writing " + path.string() + " failed (injected fault)";
    }
    auto folder = openScopeFolder(path, true);
    if (!folder.fd) {
        return folder.error;
    }
    const int folderFd = folder.fd.get();
    const auto name = path.filename().string();
    // Leftover temporaries for this name from writers that did not finish are removed before a new
    // one is made.
    machine::removeAbandonedReplacements(folderFd, name);

    // Same folder as the target, so the rename never crosses file systems; the leading
    // dot keeps it apart from domain files, whose names never start with one.
    std::string temporaryName;
    FileDescriptor temporary = machine::createReplacementTemporary(folderFd, name, temporaryName);
    if (!temporary) {
        return systemError("could not create a temporary file in", path.parent_path());
    }
    const auto temporaryPath = path.parent_path() / temporaryName;
    // The message argument is evaluated before unlinkat runs, so it still holds errno from the
    // failed call.
    auto discard = [&](std::string error) {
        ::unlinkat(folderFd, temporaryName.c_str(), 0);
        return error;
    };
    struct stat existing {};
    // An existing regular file's permission bits carry over to its replacement. Otherwise the
    // temporary keeps its creation mode.
    if (::fstatat(folderFd, name.c_str(), &existing, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(existing.st_mode) &&
        ::fchmod(temporary.get(), existing.st_mode & 07777) != 0) {
        return discard(systemError("could not set the permissions of", temporaryPath));
    }
    // The fsync puts the contents on disk before the name can point at them.
    if (!writeAll(temporary.get(), bytes) || ::fsync(temporary.get()) != 0) {
        return discard(systemError("could not write", temporaryPath));
    }
    if (fault == WriteFault::interruptBeforeRename) {
        // As a writer killed here would: the file stays, its lock goes with the process.
        temporary.close();
        return "writing " + path.string() + " was interrupted before the rename (injected fault)";
    }
    // The rename replaces the target in one step, so a reader sees either the old file or the new
    // one.
    if (::renameat(folderFd, temporaryName.c_str(), folderFd, name.c_str()) != 0) {
        return discard(systemError("could not replace", path));
    }
    // The lock is held until the name is gone, so no cleaner takes the file for abandoned.
    if (!temporary.close()) {
        return systemError("could not close", path);
    }
    // The write succeeds only if syncing the folder entry also succeeds.
    return syncFolder(folderFd, path.parent_path());
}

}  // namespace kernova
