#pragma once

#include <unistd.h>

#include <utility>

namespace machine {

// An open file descriptor, closed when the object goes. Move-only; -1 holds none.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd = -1) noexcept : _fd(fd) {}
    ~FileDescriptor() {
        if (_fd >= 0) ::close(_fd);
    }
    FileDescriptor(FileDescriptor&& other) noexcept : _fd(std::exchange(other._fd, -1)) {}
    FileDescriptor& operator=(FileDescriptor&& other) noexcept {
        std::swap(_fd, other._fd);
        return *this;
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;

    int get() const { return _fd; }
    explicit operator bool() const { return _fd >= 0; }
    // Gives the descriptor up without closing it.
    int release() { return std::exchange(_fd, -1); }
    // Closes now and answers whether the close succeeded (a write may report its failure
    // only here).
    bool close() {
        const int fd = std::exchange(_fd, -1);
        return fd < 0 || ::close(fd) == 0;
    }

private:
    int _fd;
};

}  // namespace machine
