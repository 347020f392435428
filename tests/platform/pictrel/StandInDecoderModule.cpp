// A decoder module for the decoder process's tests: a file that starts with "crash" ends the
// process as a decoder's fault would; any other file is one opaque pixel whose blue byte is
// the file's first byte.
#include "platform/pictrel/DecoderModule.h"

#include <signal.h>

#include <cstdlib>
#include <cstring>

extern "C" __attribute__((visibility("default"))) int pictrel_heif_decode(const std::uint8_t* bytes, std::size_t size,
                                                                          int, const PictrelModuleRequest*,
                                                                          PictrelModuleBitmap* out) {
    if (size >= 5 && std::memcmp(bytes, "crash", 5) == 0) raise(SIGKILL);
    auto* pixel = static_cast<std::uint8_t*>(std::malloc(4));
    if (!pixel) return kPictrelFailed;
    pixel[0] = 0;
    pixel[1] = 0;
    pixel[2] = bytes[0];
    pixel[3] = 255;
    *out = PictrelModuleBitmap{pixel, 1, 1, 4, 0, std::free, pixel, 0, 0, 0};
    return kPictrelDecoded;
}
