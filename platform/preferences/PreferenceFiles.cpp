#include "platform/preferences/PreferenceFiles.h"

#include "platform/plist/Coding.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <unistd.h>

namespace kernova {

namespace {

bool isAsciiLetterOrDigit(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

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

std::string_view scopeFolder(UserScope user, HostScope host) {
    if (user == UserScope::current) {
        return host == HostScope::current ? "current-user-current-host" : "current-user";
    }
    return host == HostScope::current ? "any-user-current-host" : "any-user";
}

std::string systemError(std::string_view what, const std::filesystem::path& path) {
    return std::string(what) + " " + path.string() + ": " + std::strerror(errno);
}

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

// The rename is only durable once the folder's entry is on disk too.
std::optional<std::string> syncFolder(const std::filesystem::path& folder) {
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        return systemError("could not open folder", folder);
    }
    bool synced = ::fsync(fd) == 0;
    ::close(fd);
    if (!synced) {
        return systemError("could not sync folder", folder);
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::string> domainNameProblem(std::string_view domain) {
    if (domain.empty()) {
        return "invalid preference domain \"\": the name is empty";
    }
    if (domain.size() > kMaxDomainLength) {
        return "invalid preference domain " + quoted(domain.substr(0, 32)) + "...: longer than " +
               std::to_string(kMaxDomainLength) + " bytes";
    }
    if (!isAsciiLetterOrDigit(domain.front())) {
        return "invalid preference domain " + quoted(domain) + ": must start with a letter or digit";
    }
    for (char c : domain) {
        if (!isAsciiLetterOrDigit(c) && c != '.' && c != '-' && c != '_') {
            return "invalid preference domain " + quoted(domain) + ": contains " +
                   (c == '/' ? std::string("'/'") : c == '\0' ? std::string("NUL") : "'" + std::string(1, c) + "'");
        }
    }
    if (domain.find("..") != std::string_view::npos) {
        return "invalid preference domain " + quoted(domain) + ": contains \"..\"";
    }
    return std::nullopt;
}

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
    return root / scopeFolder(user, host) / (std::string(domain) + ".plist");
}

PreferenceFileContents readPreferenceFile(const std::filesystem::path& path) {
    std::error_code error;
    auto status = std::filesystem::status(path, error);
    if (status.type() == std::filesystem::file_type::not_found) {
        return {};
    }
    if (error || status.type() != std::filesystem::file_type::regular) {
        return {{}, "is not a readable file"};
    }
    auto size = std::filesystem::file_size(path, error);
    if (error) {
        return {{}, "could not be measured: " + error.message()};
    }
    if (size > plist::kMaxInputBytes) {
        return {{}, "is " + std::to_string(size) + " bytes, more than a preference file may hold"};
    }
    std::ifstream in(path, std::ios::binary);
    plist::Data bytes(size);
    if (!in || !in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size))) {
        return {{}, "could not be read"};
    }
    auto decoded = plist::decode(bytes);
    if (!decoded) {
        return {{}, "is not a property list: " + decoded.error().message};
    }
    auto* dictionary = decoded->asDictionary();
    if (dictionary == nullptr) {
        return {{}, "holds a top-level " + std::string(plist::kindName(decoded->kind())) + ", not a dictionary"};
    }
    return {std::move(*dictionary), std::nullopt};
}

std::optional<std::string> writeFileAtomically(const std::filesystem::path& path, const plist::Data& bytes,
                                               WriteFault fault) {
    if (fault == WriteFault::failBeforeWriting) {
        return "writing " + path.string() + " failed (injected fault)";
    }
    auto folder = path.parent_path();
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) {
        return "could not create folder " + folder.string() + ": " + error.message();
    }
    // Same folder as the target, so the rename never crosses file systems; the leading
    // dot keeps it apart from domain files, whose names never start with one.
    std::string temporary = (folder / ("." + path.filename().string() + ".tmp-XXXXXX")).string();
    int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0) {
        return systemError("could not create a temporary file in", folder);
    }
    bool written = writeAll(fd, bytes) && ::fsync(fd) == 0;
    auto writeError = written ? std::string() : systemError("could not write", temporary);
    bool closed = ::close(fd) == 0;
    if (!written || !closed) {
        ::unlink(temporary.c_str());
        return written ? systemError("could not close", temporary) : writeError;
    }
    if (fault == WriteFault::interruptBeforeRename) {
        return "writing " + path.string() + " was interrupted before the rename (injected fault)";
    }
    if (::rename(temporary.c_str(), path.c_str()) != 0) {
        auto renameError = systemError("could not replace", path);
        ::unlink(temporary.c_str());
        return renameError;
    }
    return syncFolder(folder);
}

}  // namespace kernova
