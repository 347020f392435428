// The decoder process: decodes the pictures the program sends on its standard input, a
// stream socket, one after another, through the decoder modules the requests name (or the
// plain JPEG reader built in), and ends when the program closes its end. The modules' libraries (libheif and its
// codecs, libvips and its loaders) are mapped here, never in the program, and a file that crashes a decoder ends this
// process instead of the program.
#include "platform/pictrel/DecoderModule.h"
#include "platform/pictrel/DecoderWire.h"
#include "platform/pictrel/JpegDecoder.h"

#include <dlfcn.h>
#include <signal.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

using namespace pictrel::wire;

constexpr int kSocket = 0;
// Far above what the program reads of a file (its limit is 64 MiB).
constexpr std::uint64_t kMaxFileBytes = 1ull << 30;

int decodePlainJpegHere(const std::uint8_t* bytes, std::size_t size, int, const PictrelModuleRequest* request,
                        PictrelModuleBitmap* out) {
    return pictrel::decodePlainJpeg({bytes, size}, *request, *out);
}

// The entry of each module, loaded on first use; none when it cannot be loaded.
PictrelModuleDecode moduleEntry(const std::string& path, std::int32_t kind) {
    if (kind == kPlainJpeg) return decodePlainJpegHere;
    static std::map<std::string, PictrelModuleDecode> loaded;
    const auto known = loaded.find(path);
    if (known != loaded.end()) return known->second;
    PictrelModuleDecode entry = nullptr;
    if (void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL))
        entry = reinterpret_cast<PictrelModuleDecode>(
            dlsym(module, kind == kVipsModule ? "pictrel_vips_decode" : "pictrel_heif_decode"));
    loaded.emplace(path, entry);
    return entry;
}

bool sendBitmap(const PictrelModuleBitmap& bitmap) {
    const auto* rows = static_cast<const std::uint8_t*>(bitmap.pixels);
    if (bitmap.bytesPerRow == bitmap.width * 4) return sendAll(kSocket, rows, bitmap.height * bitmap.bytesPerRow);
    for (std::size_t y = 0; y < bitmap.height; ++y)
        if (!sendAll(kSocket, rows + y * bitmap.bytesPerRow, bitmap.width * 4)) return false;
    return true;
}

// The pixels in a memory file of their own, in rows with nothing between them: the program
// maps it instead of reading them through the socket. -1 when none can be made. The file's
// pages are made and mapped in one call (MAP_POPULATE) rather than one fault for each page
// the copy first writes, which on a virtual machine costs several microseconds apiece.
int pixelFile(const PictrelModuleBitmap& bitmap) {
    const std::size_t row = bitmap.width * 4;
    const std::size_t size = row * bitmap.height;
    const int file = memfd_create("pictrel-pixels", MFD_CLOEXEC);
    if (file < 0) return -1;
    void* mapped = ftruncate(file, off_t(size)) == 0
                       ? mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_POPULATE, file, 0)
                       : MAP_FAILED;
    if (mapped == MAP_FAILED) {
        close(file);
        return -1;
    }
    const auto* rows = static_cast<const std::uint8_t*>(bitmap.pixels);
    auto* into = static_cast<std::uint8_t*>(mapped);
    for (std::size_t y = 0; y < bitmap.height; ++y) std::memcpy(into + y * row, rows + y * bitmap.bytesPerRow, row);
    munmap(mapped, size);
    return file;
}

// One request and its reply: false when the program has gone or said something else.
bool serveOne() {
    Request request;
    if (!receiveAll(kSocket, &request, sizeof request)) return false;
    if (request.magic != kRequestMagic || request.modulePathLength == 0 || request.modulePathLength > kMaxModulePath ||
        request.size > kMaxFileBytes)
        return false;
    std::string path(request.modulePathLength, '\0');
    std::vector<std::uint8_t> bytes(request.size);
    if (!receiveAll(kSocket, path.data(), path.size()) || !receiveAll(kSocket, bytes.data(), bytes.size()))
        return false;

    Reply reply;
    const PictrelModuleDecode decode = moduleEntry(path, request.moduleKind);
    PictrelModuleBitmap bitmap{};
    if (!decode) {
        reply.moduleMissing = 1;
    } else if (!bytes.empty()) {
        reply.outcome = decode(bytes.data(), bytes.size(), request.format, &request.request, &bitmap);
    } else {
        reply.outcome = kPictrelNotHandled;  // only asked to load the module
    }
    const bool decoded = reply.outcome == kPictrelDecoded;
    if (decoded && (!bitmap.pixels || bitmap.width == 0 || bitmap.height == 0 || bitmap.bytesPerRow < bitmap.width * 4))
        reply.outcome = kPictrelFailed;
    if (reply.outcome == kPictrelDecoded) {
        reply.width = bitmap.width;
        reply.height = bitmap.height;
        reply.hasAlpha = bitmap.hasAlpha;
        reply.carriesExif = bitmap.carriesExif;
        reply.carriesThumbnail = bitmap.carriesThumbnail;
        reply.resized = bitmap.resized;
    }
    const int attached = reply.outcome == kPictrelDecoded ? pixelFile(bitmap) : -1;
    reply.pixelsAttached = attached >= 0 ? 1 : 0;
    bool sent = attached >= 0 ? sendWithDescriptor(kSocket, &reply, sizeof reply, attached)
                              : sendAll(kSocket, &reply, sizeof reply);
    if (attached >= 0) close(attached);
    if (sent && reply.outcome == kPictrelDecoded && attached < 0) sent = sendBitmap(bitmap);
    if (decoded && bitmap.release) bitmap.release(bitmap.releaseContext);
    return sent;
}

}  // namespace

int main() {
    signal(SIGPIPE, SIG_IGN);
    while (serveOne()) {
    }
    // The libraries' state needs no tidying on the way out.
    _exit(0);
}
