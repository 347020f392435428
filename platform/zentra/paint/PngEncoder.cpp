#include "platform/zentra/paint/PngEncoder.h"

#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <optional>
#include <system_error>
#include <thread>
#include <vector>

namespace zentra::paint {
namespace {

// Deflate's third level: most of the default level's size at a fraction of its time for
// the flat colours and text of a settings pane.
constexpr int kCompressionLevel = 3;

struct Output {
    cairo_write_func_t write;
    void* closure;
    cairo_status_t status;
};

struct Pixels {
    const unsigned char* data;
    int width;
    int height;
    int stride;
    bool opaque;
};

void writeBytes(png_structp png, png_bytep data, png_size_t length) {
    auto* output = static_cast<Output*>(png_get_io_ptr(png));
    while (length > 0) {
        const auto piece = static_cast<unsigned int>(length > 0x40000000 ? 0x40000000 : length);
        output->status = output->write(output->closure, data, piece);
        if (output->status != CAIRO_STATUS_SUCCESS) png_error(png, "write failed");
        data += piece;
        length -= piece;
    }
}

void flushBytes(png_structp) {}

[[noreturn]] void failWith(png_structp png, png_const_charp) { png_longjmp(png, 1); }

void ignoreWarning(png_structp, png_const_charp) {}

bool isOpaque(const Pixels& pixels) {
    for (int y = 0; y < pixels.height; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(pixels.data + std::size_t(y) * pixels.stride);
        for (int x = 0; x < pixels.width; ++x)
            if ((row[x] >> 24) != 0xff) return false;
    }
    return true;
}

// One row of the surface's native 32-bit words as PNG bytes: R G B, or R G B A with the
// alpha divided out and rounded as Cairo's writer does (a clear pixel is all zero).
void convertRow(const std::uint32_t* in, int width, bool opaque, unsigned char* out) {
    if (opaque) {
        for (int x = 0; x < width; ++x, out += 3) {
            const std::uint32_t pixel = in[x];
            out[0] = static_cast<unsigned char>(pixel >> 16);
            out[1] = static_cast<unsigned char>(pixel >> 8);
            out[2] = static_cast<unsigned char>(pixel);
        }
        return;
    }
    for (int x = 0; x < width; ++x, out += 4) {
        const std::uint32_t pixel = in[x];
        const std::uint32_t alpha = pixel >> 24;
        if (alpha == 0) {
            out[0] = out[1] = out[2] = out[3] = 0;
            continue;
        }
        out[0] = static_cast<unsigned char>((((pixel >> 16) & 0xff) * 255 + alpha / 2) / alpha);
        out[1] = static_cast<unsigned char>((((pixel >> 8) & 0xff) * 255 + alpha / 2) / alpha);
        out[2] = static_cast<unsigned char>(((pixel & 0xff) * 255 + alpha / 2) / alpha);
        out[3] = static_cast<unsigned char>(alpha);
    }
}

// The rows go into the picture's one compressed stream in bands of about this many bytes,
// compressed side by side (the stream is the same whatever the number of processors).
constexpr std::size_t kBandBytes = std::size_t(256) << 10;
constexpr int kMostBandWorkers = 4;
// What deflate may look back at (each band starts from the end of the band before), and
// the size of its hash table and symbol buffer. Each worker's stream holds twice the
// window plus the two, and the streams live at once, beside the painted picture, at the
// program's peak of memory: a 16 KiB window and the sixth memory level hold a stream to
// about 96 KiB instead of 256 (the widest window, the default level), for a pane's
// picture 4-6% larger (the smaller hash table alone costs about 0.1%).
constexpr int kWindowBits = 14;
constexpr std::size_t kWindowBytes = std::size_t(1) << kWindowBits;
constexpr int kMemoryLevel = 6;

struct Band {
    int firstRow = 0;
    int endRow = 0;
    std::vector<unsigned char> compressed;
    uLong check = 0;  // the Adler-32 of the band's bytes
    std::size_t length = 0;
    bool ok = false;
};

// One band as raw deflate: primed with what precedes it, ended by a sync flush (or the
// stream's end for the last band), so that the bands joined are one stream.
void compressBand(const Pixels& pixels, Band& band, bool last) {
    const std::size_t rowBytes = std::size_t(pixels.width) * (pixels.opaque ? 3 : 4) + 1;
    std::vector<unsigned char> row(rowBytes);
    const auto convert = [&](int y) {
        row[0] = 0;  // no filter
        convertRow(reinterpret_cast<const std::uint32_t*>(pixels.data + std::size_t(y) * pixels.stride), pixels.width,
                   pixels.opaque, row.data() + 1);
    };
    z_stream stream{};
    if (deflateInit2(&stream, kCompressionLevel, Z_DEFLATED, -kWindowBits, kMemoryLevel, Z_DEFAULT_STRATEGY) != Z_OK)
        return;
    if (band.firstRow > 0) {
        const int before = int(std::min<std::size_t>((kWindowBytes + rowBytes - 1) / rowBytes, band.firstRow));
        std::vector<unsigned char> window;
        window.reserve(std::size_t(before) * rowBytes);
        for (int y = band.firstRow - before; y < band.firstRow; ++y) {
            convert(y);
            window.insert(window.end(), row.begin(), row.end());
        }
        const std::size_t kept = std::min(window.size(), kWindowBytes);
        deflateSetDictionary(&stream, window.data() + window.size() - kept, uInt(kept));
    }
    band.check = adler32(0, nullptr, 0);
    unsigned char out[16384];
    bool ok = true;
    for (int y = band.firstRow; y < band.endRow && ok; ++y) {
        convert(y);
        band.check = adler32(band.check, row.data(), uInt(rowBytes));
        stream.next_in = row.data();
        stream.avail_in = uInt(rowBytes);
        const int flush = y + 1 < band.endRow ? Z_NO_FLUSH : last ? Z_FINISH : Z_SYNC_FLUSH;
        // Until the row is taken in and, at the band's end, the flush is complete.
        for (;;) {
            stream.next_out = out;
            stream.avail_out = sizeof out;
            const int status = deflate(&stream, flush);
            band.compressed.insert(band.compressed.end(), out, out + (sizeof out - stream.avail_out));
            if (status == Z_STREAM_ERROR) {
                ok = false;
                break;
            }
            if (stream.avail_out != 0 && stream.avail_in == 0) {
                ok = flush != Z_FINISH || status == Z_STREAM_END;
                break;
            }
        }
    }
    band.length = rowBytes * std::size_t(band.endRow - band.firstRow);
    deflateEnd(&stream);
    band.ok = ok;
}

// The rows as one zlib stream: its header, the bands' deflate data and the Adler-32 of all
// the rows' bytes.
std::optional<std::vector<unsigned char>> compressRows(const Pixels& pixels) {
    const std::size_t rowBytes = std::size_t(pixels.width) * (pixels.opaque ? 3 : 4) + 1;
    const int rowsPerBand = int(std::max<std::size_t>(1, kBandBytes / rowBytes));
    std::vector<Band> bands;
    for (int y = 0; y < pixels.height; y += rowsPerBand)
        bands.push_back(Band{y, std::min(pixels.height, y + rowsPerBand)});
    std::atomic<std::size_t> next{0};
    const auto work = [&] {
        for (std::size_t i; (i = next.fetch_add(1)) < bands.size();)
            compressBand(pixels, bands[i], i + 1 == bands.size());
    };
    std::vector<std::thread> workers;
    const int helpers = std::min<int>(int(bands.size()), kMostBandWorkers) - 1;
    for (int i = 0; i < helpers; ++i) {
        try {
            workers.emplace_back(work);
        } catch (const std::system_error&) {
            break;  // the rest on this thread
        }
    }
    work();
    for (auto& worker : workers) worker.join();

    // The header: deflate with the window above, a fast level, and the check bits that make
    // the two bytes a multiple of 31.
    constexpr unsigned kMethod = ((kWindowBits - 8) << 4) | 8;
    constexpr unsigned kFastLevel = 1 << 6;
    constexpr unsigned kFlags = kFastLevel | (31 - (kMethod << 8 | kFastLevel) % 31) % 31;
    std::vector<unsigned char> stream{static_cast<unsigned char>(kMethod), static_cast<unsigned char>(kFlags)};
    uLong check = adler32(0, nullptr, 0);
    for (const Band& band : bands) {
        if (!band.ok) return std::nullopt;
        stream.insert(stream.end(), band.compressed.begin(), band.compressed.end());
        check = adler32_combine(check, band.check, z_off_t(band.length));
    }
    for (int shift = 24; shift >= 0; shift -= 8) stream.push_back(static_cast<unsigned char>(check >> shift));
    return stream;
}

// libpng leaves an error by a long jump back here: nothing in this frame needs destroying.
// libpng writes the header chunks and the end; the image data is compressed beside it.
bool encode(png_structp png, png_infop info, const Pixels& pixels, const std::vector<unsigned char>& rows) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_IHDR(png, info, png_uint_32(pixels.width), png_uint_32(pixels.height), 8,
                 pixels.opaque ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
    png_color_16 white{};
    white.red = white.green = white.blue = white.gray = 0xff;
    png_set_bKGD(png, info, &white);
    png_write_info(png, info);
    constexpr std::size_t kChunkBytes = std::size_t(1) << 20;
    for (std::size_t at = 0; at < rows.size(); at += kChunkBytes)
        png_write_chunk(png, reinterpret_cast<png_const_bytep>("IDAT"), rows.data() + at,
                        std::min(kChunkBytes, rows.size() - at));
    png_write_chunk(png, reinterpret_cast<png_const_bytep>("IEND"), nullptr, 0);
    return true;
}

}  // namespace

cairo_status_t writeSurfaceAsPng(cairo_surface_t* surface, cairo_write_func_t write, void* closure) {
    if (const cairo_status_t status = cairo_surface_status(surface); status != CAIRO_STATUS_SUCCESS) return status;
    const cairo_format_t format = cairo_image_surface_get_format(surface);
    if (cairo_surface_get_type(surface) != CAIRO_SURFACE_TYPE_IMAGE ||
        (format != CAIRO_FORMAT_ARGB32 && format != CAIRO_FORMAT_RGB24))
        return cairo_surface_write_to_png_stream(surface, write, closure);
    cairo_surface_flush(surface);
    Pixels pixels{cairo_image_surface_get_data(surface), cairo_image_surface_get_width(surface),
                  cairo_image_surface_get_height(surface), cairo_image_surface_get_stride(surface), true};
    if (!pixels.data || pixels.width <= 0 || pixels.height <= 0) return CAIRO_STATUS_INVALID_SIZE;
    pixels.opaque = format == CAIRO_FORMAT_RGB24 || isOpaque(pixels);
    const auto rows = compressRows(pixels);
    if (!rows) return CAIRO_STATUS_NO_MEMORY;

    Output output{write, closure, CAIRO_STATUS_SUCCESS};
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, failWith, ignoreWarning);
    if (!png) return CAIRO_STATUS_NO_MEMORY;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return CAIRO_STATUS_NO_MEMORY;
    }
    png_set_write_fn(png, &output, writeBytes, flushBytes);
    const bool written = encode(png, info, pixels, *rows);
    png_destroy_write_struct(&png, &info);
    if (written) return CAIRO_STATUS_SUCCESS;
    return output.status != CAIRO_STATUS_SUCCESS ? output.status : CAIRO_STATUS_WRITE_ERROR;
}

}  // namespace zentra::paint
