// A decoder process for the wire's tests: it answers every request with a 2 x 2 picture
// whose pixels come as the file's first byte asks:
//   'A' in a memory file passed with the reply, as the real process sends them;
//   'I' after the reply, as a process that could make no memory file sends them;
//   'S' in a memory file shorter than the picture;
//   'N' said to be in a memory file, but none is passed.
#include "platform/pictrel/DecoderWire.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using namespace pictrel::wire;

constexpr int kSocket = 0;

const std::uint8_t kPixels[16] = {1, 2, 3, 255, 4, 5, 6, 255, 7, 8, 9, 255, 10, 11, 12, 255};

int fileOf(std::size_t size) {
    const int file = memfd_create("pixels", MFD_CLOEXEC);
    if (file < 0 || ftruncate(file, off_t(size)) != 0) return -1;
    if (pwrite(file, kPixels, size, 0) != ssize_t(size)) return -1;
    return file;
}

bool serveOne() {
    Request request;
    if (!receiveAll(kSocket, &request, sizeof request) || request.magic != kRequestMagic) return false;
    std::string path(request.modulePathLength, '\0');
    std::vector<std::uint8_t> bytes(request.size);
    if (!receiveAll(kSocket, path.data(), path.size()) || !receiveAll(kSocket, bytes.data(), bytes.size()))
        return false;
    Reply reply;
    reply.outcome = bytes.empty() ? kPictrelNotHandled : kPictrelDecoded;
    if (bytes.empty()) return sendAll(kSocket, &reply, sizeof reply);
    reply.width = 2;
    reply.height = 2;
    switch (bytes[0]) {
        case 'A': {
            reply.pixelsAttached = 1;
            const int file = fileOf(sizeof kPixels);
            return sendWithDescriptor(kSocket, &reply, sizeof reply, file) && close(file) == 0;
        }
        case 'S': {
            reply.pixelsAttached = 1;
            const int file = fileOf(sizeof kPixels / 2);
            return sendWithDescriptor(kSocket, &reply, sizeof reply, file) && close(file) == 0;
        }
        case 'N': reply.pixelsAttached = 1; return sendAll(kSocket, &reply, sizeof reply);
        default: return sendAll(kSocket, &reply, sizeof reply) && sendAll(kSocket, kPixels, sizeof kPixels);
    }
}

}  // namespace

int main() {
    while (serveOne()) {
    }
    return 0;
}
