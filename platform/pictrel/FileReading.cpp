#include "platform/pictrel/FileReading.h"

#include "platform/machine/FileRoot.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace pictrel {

namespace {

class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : _fd(fd) {}
    ~FileDescriptor() {
        if (_fd >= 0) ::close(_fd);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return _fd; }

private:
    int _fd;
};

}  // namespace

plist::Expected<FileBytes, int> readRegularFile(std::string_view machinePath, std::uint64_t maxBytes) {
    const auto host = machine::resolveHostPath(machinePath, machine::FinalLink::follow);
    if (!host) return plist::unexpected(machine::pathErrorNumber(host.error()));

    // O_NONBLOCK: opening a FIFO must not wait for a writer. O_NOFOLLOW: the path was
    // resolved inside the machine root, so a link here could only have been swapped in.
    const FileDescriptor file(::open(host->c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | O_NOFOLLOW));
    if (file.get() < 0) return plist::unexpected(errno);
    struct stat info {};
    if (::fstat(file.get(), &info) != 0) return plist::unexpected(errno);
    if (S_ISDIR(info.st_mode)) return plist::unexpected(EISDIR);
    if (!S_ISREG(info.st_mode)) return plist::unexpected(EINVAL);
    if (info.st_size < 0 || std::uint64_t(info.st_size) > maxBytes) return plist::unexpected(EFBIG);

    auto bytes = std::make_shared<std::vector<std::uint8_t>>(std::size_t(info.st_size));
    std::size_t filled = 0;
    while (filled < bytes->size()) {
        const ssize_t count = ::read(file.get(), bytes->data() + filled, bytes->size() - filled);
        if (count < 0 && errno == EINTR) continue;
        if (count < 0) return plist::unexpected(errno);
        if (count == 0) break;  // the file shrank while we read it: keep what is there
        filled += std::size_t(count);
    }
    bytes->resize(filled);
    return FileBytes(std::move(bytes));
}

}  // namespace pictrel
