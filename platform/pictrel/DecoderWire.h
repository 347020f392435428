#pragma once

#include "platform/pictrel/DecoderModule.h"

#include <sys/socket.h>
#include <sys/uio.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstring>

// What the program and its decoder process say to each other over their socket, in the
// machine's own byte order (both ends are built together): a request, the decoder module's
// path and the file's bytes; a reply, then the pixels in rows of four bytes a pixel with
// nothing between them. The pixels come in a memory file passed with the reply when the
// process could make one (no copy through the socket), else after the reply.
namespace pictrel::wire {

inline constexpr std::uint32_t kRequestMagic = 0x50445251;  // "QRDP"
inline constexpr std::uint32_t kReplyMagic = 0x50445250;    // "PRDP"
inline constexpr std::uint32_t kMaxModulePath = 4096;

// Which entry a module exports; the plain JPEG reader is built into the process (its
// "path" only names it).
enum ModuleKind : std::int32_t { kHeifModule = 0, kVipsModule = 1, kPlainJpeg = 2 };

struct Request {
    std::uint32_t magic = kRequestMagic;
    std::uint32_t modulePathLength = 0;
    std::int32_t moduleKind = kHeifModule;
    std::int32_t format = 0;
    PictrelModuleRequest request{};
    std::uint64_t size = 0;  // of the file's bytes; none only loads the module
};

struct Reply {
    std::uint32_t magic = kReplyMagic;
    std::int32_t outcome = kPictrelFailed;  // PictrelModuleOutcome
    std::int32_t moduleMissing = 0;         // the module could not be loaded
    std::int32_t hasAlpha = 0;
    std::int32_t carriesExif = 0;
    std::int32_t carriesThumbnail = 0;
    std::int32_t resized = 0;
    std::int32_t pixelsAttached = 0;  // in a memory file that comes with the reply
    std::uint64_t width = 0;
    std::uint64_t height = 0;
};

// Whole transfers on a stream socket, retried when interrupted: false when the other end
// has gone or the socket failed. Writes never raise SIGPIPE.
inline bool sendAll(int socket, const void* data, std::size_t size) {
    const auto* at = static_cast<const std::uint8_t*>(data);
    while (size > 0) {
        const ssize_t sent = ::send(socket, at, size, MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR) continue;
        if (sent <= 0) return false;
        at += sent;
        size -= std::size_t(sent);
    }
    return true;
}

// The reply with the descriptor passed with it, when one was (else -1): false as for
// receiveAll. The descriptor closes on exec; the caller owns it, also when false.
inline bool receiveWithDescriptor(int socket, void* data, std::size_t size, int& descriptor) {
    descriptor = -1;
    auto* at = static_cast<std::uint8_t*>(data);
    while (size > 0) {
        iovec part{at, size};
        alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int))];
        msghdr message{};
        message.msg_iov = &part;
        message.msg_iovlen = 1;
        message.msg_control = control;
        message.msg_controllen = sizeof control;
        const ssize_t got = ::recvmsg(socket, &message, MSG_CMSG_CLOEXEC);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return false;
        for (cmsghdr* header = CMSG_FIRSTHDR(&message); header; header = CMSG_NXTHDR(&message, header)) {
            if (header->cmsg_level != SOL_SOCKET || header->cmsg_type != SCM_RIGHTS) continue;
            const std::size_t count = (header->cmsg_len - CMSG_LEN(0)) / sizeof(int);
            for (std::size_t i = 0; i < count; ++i) {
                int passed = -1;
                std::memcpy(&passed, CMSG_DATA(header) + i * sizeof(int), sizeof(int));
                if (descriptor < 0)
                    descriptor = passed;
                else
                    ::close(passed);
            }
        }
        at += got;
        size -= std::size_t(got);
    }
    return true;
}

// Sends `data` with `descriptor` passed along: false as for sendAll.
inline bool sendWithDescriptor(int socket, const void* data, std::size_t size, int descriptor) {
    iovec part{const_cast<void*>(data), size};
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int))] = {};
    msghdr message{};
    message.msg_iov = &part;
    message.msg_iovlen = 1;
    message.msg_control = control;
    message.msg_controllen = sizeof control;
    cmsghdr* header = CMSG_FIRSTHDR(&message);
    header->cmsg_level = SOL_SOCKET;
    header->cmsg_type = SCM_RIGHTS;
    header->cmsg_len = CMSG_LEN(sizeof(int));
    std::memcpy(CMSG_DATA(header), &descriptor, sizeof(int));
    for (;;) {
        const ssize_t sent = ::sendmsg(socket, &message, MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR) continue;
        if (sent <= 0) return false;
        // The descriptor went with the first byte; the rest goes as plain bytes.
        return sendAll(socket, static_cast<const std::uint8_t*>(data) + sent, size - std::size_t(sent));
    }
}

inline bool receiveAll(int socket, void* data, std::size_t size) {
    auto* at = static_cast<std::uint8_t*>(data);
    while (size > 0) {
        const ssize_t got = ::recv(socket, at, size, 0);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return false;
        at += got;
        size -= std::size_t(got);
    }
    return true;
}

}  // namespace pictrel::wire
