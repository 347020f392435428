#include "platform/pictrel/PngDecoder.h"

#include "platform/pictrel/ThumbnailGeometry.h"

#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstdlib>
#include <cstring>

namespace pictrel {

namespace {

struct Reader {
    const std::uint8_t* data;
    std::size_t size;
    std::size_t offset;
    bool warned;
};

void readBytes(png_structp png, png_bytep into, png_size_t length) {
    auto* reader = static_cast<Reader*>(png_get_io_ptr(png));
    if (length > reader->size - reader->offset) png_error(png, "truncated");
    std::memcpy(into, reader->data + reader->offset, length);
    reader->offset += length;
}

void onError(png_structp png, png_const_charp) { png_longjmp(png, 1); }

void onWarning(png_structp png, png_const_charp) {
    auto* reader = static_cast<Reader*>(png_get_error_ptr(png));
    reader->warned = true;
}

void releasePngPixels(void* pixels) { std::free(pixels); }

// Everything libpng allocates, released whichever way decoding ends.
struct PngSession {
    png_structp png = nullptr;
    png_infop info = nullptr;
    png_infop endInfo = nullptr;
    std::uint8_t* pixels = nullptr;
    png_bytep* rows = nullptr;
    ~PngSession() {
        png_destroy_read_struct(&png, &info, &endInfo);
        std::free(rows);
        std::free(pixels);
    }
};

// The work between setjmp and any longjmp: only plain data lives here, so that a jump out
// of libpng skips no destructor.
int decodeInSession(PngSession& session, Reader& reader, const PictrelModuleRequest& request,
                    PictrelModuleBitmap& out) {
    png_structp png = session.png;
    png_infop info = session.info;
    if (setjmp(png_jmpbuf(png))) return kPictrelNotHandled;
    png_set_read_fn(png, &reader, readBytes);
    png_read_info(png, info);

    png_uint_32 width = 0, height = 0;
    int bitDepth = 0, colorType = 0, interlace = 0;
    png_get_IHDR(png, info, &width, &height, &bitDepth, &colorType, &interlace, nullptr, nullptr);
    if (width == 0 || height == 0) return kPictrelNotHandled;
    if (std::uint64_t(width) * std::uint64_t(height) > request.maxDecodedPixels) return kPictrelFailed;
    if (bitDepth > 8 || (colorType & PNG_COLOR_MASK_ALPHA) || png_get_valid(png, info, PNG_INFO_tRNS))
        return kPictrelNotHandled;
    const std::uint64_t longer = std::max(width, height);
    if (request.maxPixelSize && thumbnailLongerSide(width, height, request.maxPixelSize) < longer)
        return kPictrelNotHandled;

    if (colorType == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
    if (colorType == PNG_COLOR_TYPE_GRAY && bitDepth < 8) png_set_expand_gray_1_2_4_to_8(png);
    if (colorType == PNG_COLOR_TYPE_GRAY) png_set_gray_to_rgb(png);
    png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    if (png_get_rowbytes(png, info) != std::size_t(width) * 4) return kPictrelNotHandled;

    session.pixels = static_cast<std::uint8_t*>(std::malloc(std::size_t(width) * height * 4));
    session.rows = static_cast<png_bytep*>(std::malloc(sizeof(png_bytep) * height));
    if (!session.pixels || !session.rows) return kPictrelFailed;
    for (png_uint_32 y = 0; y < height; ++y) session.rows[y] = session.pixels + std::size_t(y) * width * 4;
    png_read_image(png, session.rows);
    // To the end chunk, so that a file cut short or damaged after its pixels is left to the
    // general decoder as well.
    png_read_end(png, session.endInfo);
    if (reader.warned) return kPictrelNotHandled;
    const bool carriesExif =
        png_get_valid(png, info, PNG_INFO_eXIf) || png_get_valid(png, session.endInfo, PNG_INFO_eXIf);
    if (request.applyOrientation && carriesExif) return kPictrelNotHandled;
    out = PictrelModuleBitmap{
        session.pixels, width, height, std::size_t(width) * 4, 0, releasePngPixels, session.pixels, carriesExif, 0, 0};
    session.pixels = nullptr;
    return kPictrelDecoded;
}

}  // namespace

int decodePlainPng(std::span<const std::uint8_t> bytes, const PictrelModuleRequest& request, PictrelModuleBitmap& out) {
    // libvips finds no embedded thumbnail in a PNG file: when only one would do there is
    // nothing to decode, and when the picture may stand in for one the picture is the answer.
    if (request.embedded == kPictrelEmbeddedOnly) return kPictrelNotHandled;
    Reader reader{bytes.data(), bytes.size(), 0, false};
    PngSession session;
    session.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &reader, onError, onWarning);
    if (!session.png) return kPictrelNotHandled;
    session.info = png_create_info_struct(session.png);
    session.endInfo = png_create_info_struct(session.png);
    if (!session.info || !session.endInfo) return kPictrelNotHandled;
    return decodeInSession(session, reader, request, out);
}

}  // namespace pictrel
