#include "platform/zentra/paint/PngEncoder.h"

#include <immintrin.h>
#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <new>
#include <optional>
#include <span>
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

// One row of the surface's native 32-bit words as PNG bytes: R G B, or R G B A with the
// alpha divided out and rounded as Cairo's writer does (a clear pixel is all zero).
// Answers whether every pixel of the row was opaque (always true for RGBA rows).
bool convertRowScalar(const std::uint32_t* in, int width, bool opaque, unsigned char* out) {
    if (opaque) {
        std::uint32_t all = 0xffffffff;
        for (int x = 0; x < width; ++x, out += 3) {
            const std::uint32_t pixel = in[x];
            all &= pixel;
            out[0] = static_cast<unsigned char>(pixel >> 16);
            out[1] = static_cast<unsigned char>(pixel >> 8);
            out[2] = static_cast<unsigned char>(pixel);
        }
        return (all >> 24) == 0xff;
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
    return true;
}

// An RGB row sixteen pixels at a time: each four words' bytes B G R A shuffled to R G B,
// the four twelve-byte pieces joined into three stores; the rest as above.
__attribute__((target("ssse3"))) bool convertOpaqueRowSsse3(const std::uint32_t* in, int width, unsigned char* out) {
    const __m128i order = _mm_setr_epi8(2, 1, 0, 6, 5, 4, 10, 9, 8, 14, 13, 12, -1, -1, -1, -1);
    __m128i all = _mm_set1_epi32(-1);
    int x = 0;
    for (; x + 16 <= width; x += 16, out += 48) {
        const auto* from = reinterpret_cast<const __m128i*>(in + x);
        const __m128i p0 = _mm_loadu_si128(from), p1 = _mm_loadu_si128(from + 1);
        const __m128i p2 = _mm_loadu_si128(from + 2), p3 = _mm_loadu_si128(from + 3);
        all = _mm_and_si128(all, _mm_and_si128(_mm_and_si128(p0, p1), _mm_and_si128(p2, p3)));
        const __m128i s0 = _mm_shuffle_epi8(p0, order), s1 = _mm_shuffle_epi8(p1, order);
        const __m128i s2 = _mm_shuffle_epi8(p2, order), s3 = _mm_shuffle_epi8(p3, order);
        auto* to = reinterpret_cast<__m128i*>(out);
        _mm_storeu_si128(to, _mm_or_si128(s0, _mm_slli_si128(s1, 12)));
        _mm_storeu_si128(to + 1, _mm_or_si128(_mm_srli_si128(s1, 4), _mm_slli_si128(s2, 8)));
        _mm_storeu_si128(to + 2, _mm_or_si128(_mm_srli_si128(s2, 8), _mm_slli_si128(s3, 4)));
    }
    // Every alpha byte of the words seen is 0xff exactly when the alpha bytes of `all` are.
    const __m128i alphas = _mm_set1_epi32(int(0xff000000u));
    const bool opaque = _mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(all, alphas), alphas)) == 0xffff;
    return convertRowScalar(in + x, width - x, true, out) && opaque;
}

bool convertRow(const std::uint32_t* in, int width, bool opaque, unsigned char* out) {
    static const bool hasSsse3 = __builtin_cpu_supports("ssse3");
    if (opaque && hasSsse3) return convertOpaqueRowSsse3(in, width, out);
    return convertRowScalar(in, width, opaque, out);
}

// The Adler-32 of `length` bytes after `adler`, sixteen bytes at a time: over a run of
// sixteen-byte pieces, the first sum grows by the bytes and the second by the run's length
// times the first sum at its start, by sixteen times the sum of the first sums at each
// piece's start (bar the starting one), and by each byte times its distance from the run's
// end (weights 16 down to 1 within a piece). Runs are short enough for 32-bit lanes; the
// rest goes through zlib.
constexpr std::uint64_t kAdlerBase = 65521;

std::uint64_t sumOfLanes(__m128i lanes) {
    alignas(16) std::uint32_t words[4];
    _mm_store_si128(reinterpret_cast<__m128i*>(words), lanes);
    return std::uint64_t(words[0]) + words[1] + words[2] + words[3];
}

__attribute__((target("ssse3"))) std::uint32_t adler32Ssse3(std::uint32_t adler, const unsigned char* data,
                                                            std::size_t length) {
    const __m128i weights = _mm_setr_epi8(16, 15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1);
    const __m128i ones = _mm_set1_epi16(1);
    const __m128i zero = _mm_setzero_si128();
    std::uint64_t first = adler & 0xffff, second = adler >> 16;
    while (length >= 16) {
        const std::size_t pieces = std::min<std::size_t>(length / 16, 256);
        __m128i sums = zero, earlier = zero, weighted = zero;
        for (std::size_t i = 0; i < pieces; ++i, data += 16) {
            const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data));
            earlier = _mm_add_epi32(earlier, sums);
            sums = _mm_add_epi32(sums, _mm_sad_epu8(bytes, zero));
            weighted = _mm_add_epi32(weighted, _mm_madd_epi16(_mm_maddubs_epi16(bytes, weights), ones));
        }
        length -= pieces * 16;
        second = (second + 16 * pieces * first + 16 * sumOfLanes(earlier) + sumOfLanes(weighted)) % kAdlerBase;
        first = (first + sumOfLanes(sums)) % kAdlerBase;
    }
    return std::uint32_t(adler32(uLong(second << 16 | first), data, uInt(length)));
}

std::uint32_t adler32Of(std::uint32_t adler, const unsigned char* data, std::size_t length) {
    static const bool hasSsse3 = __builtin_cpu_supports("ssse3");
    if (hasSsse3) return adler32Ssse3(adler, data, length);
    return std::uint32_t(adler32(adler, data, uInt(length)));
}

// What deflate may look back at, and the size of its hash table and symbol buffer. Each
// worker's stream holds twice the window plus the two, and the streams live at once, beside
// the painted picture, at the program's peak of memory: a 16 KiB window and the fifth
// memory level hold a stream to about 80 KiB instead of 256 (the widest window, the default
// level), for a pane's picture a few per cent larger.
constexpr int kWindowBits = 14;
constexpr std::size_t kWindowBytes = std::size_t(1) << kWindowBits;
constexpr int kMemoryLevel = 5;

// The rows go into the picture's one compressed stream in bands compressed side by side
// (the bands, and so the stream, depend on the picture's size alone, not on the number of
// processors). Deflate reads into a buffer of twice its window; once its input reaches the
// end of the buffer it slides the buffer down a window and rebases every entry of its hash
// chains, about a third of its work on a pane's picture. A band is as many rows as fit in
// the buffer with the row before it (its look-back) and deflate's look-ahead, so the
// buffer never slides; the row before is what matters most to the first row of a band.
constexpr std::size_t kLookahead = 262;  // deflate's least look-ahead (MIN_LOOKAHEAD)
constexpr int kMostBandWorkers = 4;

// The processors: more workers than that only take turns.
int processors() { return std::max(1, int(std::thread::hardware_concurrency())); }

struct Band {
    int firstRow = 0;
    int endRow = 0;
    std::vector<unsigned char> compressed;
    uLong check = 0;  // the Adler-32 of the band's bytes
    std::size_t length = 0;
    bool ok = false;
};

// What the workers share: the bands to take in turn, and whether a worker found a pixel
// that is not opaque while the rows were taken for RGB.
struct Bands {
    const Pixels& pixels;
    bool checkOpaque;  // rows written as RGB from a surface with an alpha byte
    std::vector<Band> list;
    std::atomic<std::size_t> next{0};
    std::atomic<bool> translucent{false};
};

// One band as raw deflate from `stream` (reset first): primed with the row before it,
// ended by a sync flush (or the stream's end for the last band), so that the bands joined
// are one stream. Answers false if the rows were taken for RGB and one was not opaque.
bool compressBand(Bands& bands, z_stream& stream, std::vector<unsigned char>& row, Band& band, bool last) {
    const Pixels& pixels = bands.pixels;
    const auto convert = [&](int y) {
        row[0] = 0;  // no filter
        return convertRow(reinterpret_cast<const std::uint32_t*>(pixels.data + std::size_t(y) * pixels.stride),
                          pixels.width, pixels.opaque, row.data() + 1);
    };
    if (deflateReset(&stream) != Z_OK) return true;
    if (band.firstRow > 0) {
        convert(band.firstRow - 1);
        const std::size_t kept = std::min(row.size(), kWindowBytes);
        if (deflateSetDictionary(&stream, row.data() + row.size() - kept, uInt(kept)) != Z_OK) return true;
    }
    band.check = 1;  // Adler-32 of nothing
    unsigned char out[16384];
    bool ok = true;
    for (int y = band.firstRow; y < band.endRow && ok; ++y) {
        if (!convert(y) && bands.checkOpaque) return false;
        band.check = adler32Of(std::uint32_t(band.check), row.data(), row.size());
        stream.next_in = row.data();
        stream.avail_in = uInt(row.size());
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
    band.length = row.size() * std::size_t(band.endRow - band.firstRow);
    band.ok = ok;
    return true;
}

// A worker: one stream, reset for each band it takes. A band left untaken (a stream that
// could not be made) or failed (memory ran out) fails the picture.
void compressBands(Bands& bands) {
    z_stream stream{};
    if (deflateInit2(&stream, kCompressionLevel, Z_DEFLATED, -kWindowBits, kMemoryLevel, Z_DEFAULT_STRATEGY) != Z_OK)
        return;
    try {
        std::vector<unsigned char> row(std::size_t(bands.pixels.width) * (bands.pixels.opaque ? 3 : 4) + 1);
        for (std::size_t i; !bands.translucent.load(std::memory_order_relaxed) &&
                            (i = bands.next.fetch_add(1, std::memory_order_relaxed)) < bands.list.size();) {
            if (!compressBand(bands, stream, row, bands.list[i], i + 1 == bands.list.size()))
                bands.translucent.store(true, std::memory_order_relaxed);
        }
    } catch (const std::bad_alloc&) {
        // The band in hand stays failed.
    }
    deflateEnd(&stream);
}

// The rows as one zlib stream: its header, the bands' deflate data and the Adler-32 of all
// the rows' bytes, in that order.
struct Compressed {
    std::array<unsigned char, 2> header{};
    std::vector<Band> bands;
    std::array<unsigned char, 4> check{};
    std::size_t size = 0;
};

// A surface with an alpha byte is first taken for opaque, its alpha looked at as the rows
// are converted; if a pixel is not, the rows are compressed again as RGBA (and
// `pixels.opaque` is cleared).
std::optional<Compressed> compressRows(Pixels& pixels, bool checkOpaque) {
    const std::size_t rowBytes = std::size_t(pixels.width) * (pixels.opaque ? 3 : 4) + 1;
    const std::size_t bufferBytes = 2 * kWindowBytes - kLookahead - 1;
    const int rowsPerBand =
        bufferBytes >= 2 * rowBytes ? int(std::min<std::size_t>(bufferBytes / rowBytes - 1, pixels.height)) : 1;
    Bands bands{pixels, checkOpaque && pixels.opaque, {}};
    for (int y = 0; y < pixels.height; y += rowsPerBand)
        bands.list.push_back(Band{y, std::min(pixels.height, y + rowsPerBand)});
    std::vector<std::thread> workers;
    const int helpers = std::min({int(bands.list.size()), kMostBandWorkers, processors()}) - 1;
    for (int i = 0; i < helpers; ++i) {
        try {
            workers.emplace_back([&bands] { compressBands(bands); });
        } catch (const std::system_error&) {
            break;  // the rest on this thread
        }
    }
    compressBands(bands);
    for (auto& worker : workers) worker.join();
    if (bands.translucent.load()) {
        pixels.opaque = false;
        return compressRows(pixels, false);
    }

    // The header: deflate with the window above, a fast level, and the check bits that make
    // the two bytes a multiple of 31.
    constexpr unsigned kMethod = ((kWindowBits - 8) << 4) | 8;
    constexpr unsigned kFastLevel = 1 << 6;
    constexpr unsigned kFlags = kFastLevel | (31 - (kMethod << 8 | kFastLevel) % 31) % 31;
    Compressed compressed;
    compressed.header = {static_cast<unsigned char>(kMethod), static_cast<unsigned char>(kFlags)};
    uLong check = adler32(0, nullptr, 0);
    compressed.size = compressed.header.size() + compressed.check.size();
    for (const Band& band : bands.list) {
        if (!band.ok) return std::nullopt;
        compressed.size += band.compressed.size();
        check = adler32_combine(check, band.check, z_off_t(band.length));
    }
    for (std::size_t i = 0; i < compressed.check.size(); ++i)
        compressed.check[i] = static_cast<unsigned char>(check >> (24 - 8 * i));
    compressed.bands = std::move(bands.list);
    return compressed;
}

// The compressed rows as IDAT chunks of at most a mebibyte, written from the bands' own
// buffers.
void writeImageData(png_structp png, const Compressed& rows) {
    std::vector<std::span<const unsigned char>> pieces{rows.header};
    for (const Band& band : rows.bands) pieces.emplace_back(band.compressed);
    pieces.emplace_back(rows.check);
    constexpr std::size_t kChunkBytes = std::size_t(1) << 20;
    auto piece = pieces.begin();
    std::size_t offset = 0;
    for (std::size_t left = rows.size; left > 0;) {
        const std::size_t chunk = std::min(kChunkBytes, left);
        png_write_chunk_start(png, reinterpret_cast<png_const_bytep>("IDAT"), png_uint_32(chunk));
        for (std::size_t need = chunk; need > 0;) {
            const std::size_t take = std::min(need, piece->size() - offset);
            png_write_chunk_data(png, piece->data() + offset, take);
            need -= take;
            offset += take;
            if (offset == piece->size()) {
                ++piece;
                offset = 0;
            }
        }
        png_write_chunk_end(png);
        left -= chunk;
    }
}

// libpng leaves an error by a long jump back here: nothing in this frame needs destroying.
// libpng writes the header chunks and the end; the image data is compressed beside it.
bool encode(png_structp png, png_infop info, const Pixels& pixels, const Compressed& rows) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_IHDR(png, info, png_uint_32(pixels.width), png_uint_32(pixels.height), 8,
                 pixels.opaque ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
    png_color_16 white{};
    white.red = white.green = white.blue = white.gray = 0xff;
    png_set_bKGD(png, info, &white);
    png_write_info(png, info);
    writeImageData(png, rows);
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
    const auto rows = compressRows(pixels, format == CAIRO_FORMAT_ARGB32);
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
