#include "platform/pictrel/PngDecoder.h"

#include "platform/pictrel/PixelMemory.h"
#include "platform/pictrel/ThumbnailGeometry.h"

#include <png.h>

#include <algorithm>
#include <bit>
#include <csetjmp>
#include <cstdint>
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

// The rows of an opaque 8-bit palette picture, not interlaced, as R G B X bytes: each row's
// indices are read into the last quarter of its own pixels and looked up in a table of the
// palette's words (libpng's expansion takes several times as long). Reading forwards, a
// pixel's word never covers an index still to be read. Indices past the palette's end read
// black, as libpng's own expansion gives them. Not handled when libpng would give other
// rows; failed when memory runs out.
int readPaletteRows(PngSession& session, png_uint_32 width, png_uint_32 height, png_const_colorp palette, int entries) {
    static_assert(std::endian::native == std::endian::little);
    std::uint32_t words[256];
    for (int i = 0; i < 256; ++i) words[i] = 0xFF000000u;
    for (int i = 0; i < std::min(entries, 256); ++i)
        words[i] =
            0xFF000000u | std::uint32_t(palette[i].blue) << 16 | std::uint32_t(palette[i].green) << 8 | palette[i].red;
    png_read_update_info(session.png, session.info);
    if (png_get_rowbytes(session.png, session.info) != width) return kPictrelNotHandled;
    const std::size_t rowBytes = std::size_t(width) * 4;
    session.pixels = static_cast<std::uint8_t*>(allocatePixels(rowBytes * height));
    if (!session.pixels) return kPictrelFailed;
    for (png_uint_32 y = 0; y < height; ++y) {
        std::uint8_t* const row = session.pixels + std::size_t(y) * rowBytes;
        std::uint8_t* const indices = row + std::size_t(width) * 3;
        png_read_row(session.png, indices, nullptr);
        for (std::size_t x = 0; x < width; ++x) {
            const std::uint32_t word = words[indices[x]];
            std::memcpy(row + x * 4, &word, 4);
        }
    }
    return kPictrelDecoded;
}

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

    png_colorp palette = nullptr;
    int entries = 0;
    if (colorType == PNG_COLOR_TYPE_PALETTE && bitDepth == 8 && interlace == PNG_INTERLACE_NONE &&
        png_get_PLTE(png, info, &palette, &entries) == PNG_INFO_PLTE) {
        if (const int read = readPaletteRows(session, width, height, palette, entries); read != kPictrelDecoded)
            return read;
    } else {
        if (colorType == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
        if (colorType == PNG_COLOR_TYPE_GRAY && bitDepth < 8) png_set_expand_gray_1_2_4_to_8(png);
        if (colorType == PNG_COLOR_TYPE_GRAY) png_set_gray_to_rgb(png);
        png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
        png_set_interlace_handling(png);
        png_read_update_info(png, info);
        if (png_get_rowbytes(png, info) != std::size_t(width) * 4) return kPictrelNotHandled;

        session.pixels = static_cast<std::uint8_t*>(allocatePixels(std::size_t(width) * height * 4));
        session.rows = static_cast<png_bytep*>(std::malloc(sizeof(png_bytep) * height));
        if (!session.pixels || !session.rows) return kPictrelFailed;
        for (png_uint_32 y = 0; y < height; ++y) session.rows[y] = session.pixels + std::size_t(y) * width * 4;
        png_read_image(png, session.rows);
    }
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
