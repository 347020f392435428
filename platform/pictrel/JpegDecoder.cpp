/*
 * Decodes plain JPEG pictures with libjpeg into a malloc'd RGBX bitmap at their stored size, and
 * answers not handled for anything the general decoder must see. decodePlainJpeg installs an error
 * exit that longjmps back into decodeInSession and a message hook that records warnings. The
 * Session, which lives outside the jump, owns the libjpeg state and the pixels, so both are
 * released however decoding ends.
 */
#include "platform/pictrel/JpegDecoder.h"

#include "platform/pictrel/PixelMemory.h"
#include "platform/pictrel/ThumbnailGeometry.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <jpeglib.h>

namespace pictrel {

namespace {

// The manager must stay the first member, because libjpeg hands back only its address through
// info->err and the handlers cast that address to the whole struct.
struct ErrorHandler {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
    bool warned;
};

void onError(j_common_ptr info) { std::longjmp(reinterpret_cast<ErrorHandler*>(info->err)->jump, 1); }

// Level -1 is a warning (corrupt or missing data, which libjpeg papers over); higher
// levels are trace messages.
void onMessage(j_common_ptr info, int level) {
    if (level < 0) reinterpret_cast<ErrorHandler*>(info->err)->warned = true;
}

void releasePixels(void* pixels) { std::free(pixels); }

bool hasExifBlock(const jpeg_decompress_struct& info) {
    for (auto* marker = info.marker_list; marker; marker = marker->next) {
        if (marker->marker == JPEG_APP0 + 1 && marker->data_length >= 6 &&
            std::memcmp(marker->data, "Exif\0\0", 6) == 0)
            return true;
    }
    return false;
}

// Everything libjpeg allocates, released whichever way decoding ends.
struct Session {
    jpeg_decompress_struct info{};
    ErrorHandler errors{};
    bool created = false;
    std::uint8_t* pixels = nullptr;
    ~Session() {
        if (created) jpeg_destroy_decompress(&info);
        std::free(pixels);
    }
};

// The work between setjmp and any longjmp: only plain data lives here, so that a jump out
// of libjpeg skips no destructor.
int decodeInSession(Session& session, std::span<const std::uint8_t> bytes, const PictrelModuleRequest& request,
                    PictrelModuleBitmap& out) {
    jpeg_decompress_struct& info = session.info;
    if (setjmp(session.errors.jump)) return kPictrelNotHandled;
    jpeg_create_decompress(&info);
    session.created = true;
    jpeg_mem_src(&info, bytes.data(), static_cast<unsigned long>(bytes.size()));
    // Keeps APP1 markers of up to 65535 bytes each so that hasExifBlock can look for the EXIF
    // header once the header is read.
    jpeg_save_markers(&info, JPEG_APP0 + 1, 0xFFFF);
    if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK) return kPictrelNotHandled;

    const std::uint64_t width = info.image_width;
    const std::uint64_t height = info.image_height;
    if (width == 0 || height == 0) return kPictrelNotHandled;
    // Computed in 64 bits: 70000 by 70000 gives 4.9e9 pixels, above the default 8192 squared, so
    // the file fails outright rather than being passed on.
    if (width * height > request.maxDecodedPixels) return kPictrelFailed;
    if (!(info.jpeg_color_space == JCS_YCbCr && info.num_components == 3) &&
        !(info.jpeg_color_space == JCS_GRAYSCALE && info.num_components == 1))
        return kPictrelNotHandled;
    const std::uint64_t longer = std::max(width, height);
    // A bound that would shrink the picture is left to the general decoder, which shrinks on load.
    if (request.maxPixelSize && thumbnailLongerSide(width, height, request.maxPixelSize) < longer)
        return kPictrelNotHandled;
    const bool carriesExif = hasExifBlock(info);
    if ((request.applyOrientation || request.embedded != kPictrelEmbeddedNever) && carriesExif)
        return kPictrelNotHandled;

    info.out_color_space = JCS_EXT_RGBX;
    jpeg_start_decompress(&info);
    // Any scaling or other pixel layout would break the rows of width times four bytes that the
    // loop below fills.
    if (info.output_width != width || info.output_height != height || info.output_components != 4)
        return kPictrelNotHandled;
    const std::size_t rowBytes = std::size_t(width) * 4;
    session.pixels = static_cast<std::uint8_t*>(allocatePixels(rowBytes * height));
    if (!session.pixels) return kPictrelFailed;
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = session.pixels + std::size_t(info.output_scanline) * rowBytes;
        if (jpeg_read_scanlines(&info, &row, 1) != 1) return kPictrelNotHandled;
    }
    jpeg_finish_decompress(&info);
    // libjpeg papers over corrupt or missing data and carries on, so any warning recorded by
    // onMessage sends the file to the general decoder.
    if (session.errors.warned) return kPictrelNotHandled;
    // The thumbnail a JPEG may carry lives in its EXIF block.
    out = PictrelModuleBitmap{session.pixels, std::size_t(width), std::size_t(height), rowBytes,    0,
                              releasePixels,  session.pixels,     carriesExif,         carriesExif, 0};
    // Cleared so that the Session destructor does not free pixels the bitmap now owns.
    session.pixels = nullptr;
    return kPictrelDecoded;
}

}  // namespace

int decodePlainJpeg(std::span<const std::uint8_t> bytes, const PictrelModuleRequest& request,
                    PictrelModuleBitmap& out) {
    // libvips reads the thumbnail a JPEG carries in its EXIF block: only one would do.
    if (request.embedded == kPictrelEmbeddedOnly) return kPictrelNotHandled;
    Session session;
    session.info.err = jpeg_std_error(&session.errors.manager);
    session.errors.manager.error_exit = onError;
    session.errors.manager.emit_message = onMessage;
    return decodeInSession(session, bytes, request, out);
}

}  // namespace pictrel
