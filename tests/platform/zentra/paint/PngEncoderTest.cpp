// The snapshot PNG encoder against Cairo's own writer: the same layout and the same pixels
// once read back, whatever the surface holds.
#include "platform/zentra/paint/PngEncoder.h"

#include <gtest/gtest.h>

#include <cairo.h>
#include <png.h>
#include <zlib.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace zentra::paint {
namespace {

cairo_status_t appendBytes(void* closure, const unsigned char* data, unsigned int length) {
    auto& out = *static_cast<std::vector<std::uint8_t>*>(closure);
    out.insert(out.end(), data, data + length);
    return CAIRO_STATUS_SUCCESS;
}

cairo_status_t refuseBytes(void*, const unsigned char*, unsigned int) { return CAIRO_STATUS_WRITE_ERROR; }

struct Decoded {
    bool ok = false;
    png_uint_32 format = 0;
    std::vector<std::uint8_t> rgba;
};

// The file read back by libpng: the layout it declares and its pixels as straight RGBA.
Decoded decode(const std::vector<std::uint8_t>& bytes) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    Decoded decoded;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) return decoded;
    decoded.format = image.format;
    image.format = PNG_FORMAT_RGBA;
    decoded.rgba.resize(PNG_IMAGE_SIZE(image));
    decoded.ok = png_image_finish_read(&image, nullptr, decoded.rgba.data(), 0, nullptr) != 0;
    return decoded;
}

enum class Fill { opaque, translucent, clear };

// A surface of pseudo-random premultiplied pixels: all opaque, some translucent (among
// them fully clear and nearly clear ones), or all clear.
cairo_surface_t* noiseSurface(cairo_format_t format, int width, int height, Fill fill) {
    cairo_surface_t* surface = cairo_image_surface_create(format, width, height);
    auto* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    std::uint32_t state = 12345;
    auto next = [&] {
        state = state * 1664525u + 1013904223u;
        return state >> 24;
    };
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(data + y * stride);
        for (int x = 0; x < width; ++x) {
            std::uint32_t alpha = 255;
            if (fill == Fill::clear) alpha = 0;
            if (fill == Fill::translucent) alpha = (x + y) % 5 == 0 ? 0 : (x + y) % 7 == 0 ? 1 : next();
            auto channel = [&] { return alpha == 0 ? 0u : next() % (alpha + 1); };
            row[x] = alpha << 24 | channel() << 16 | channel() << 8 | channel();
        }
    }
    cairo_surface_mark_dirty(surface);
    return surface;
}

struct SurfaceCase {
    const char* name;
    cairo_format_t format;
    int width;
    int height;
    Fill fill;
    // One pixel made nearly opaque in an otherwise opaque picture (none when negative).
    int translucentX = -1;
    int translucentY = -1;
};

constexpr SurfaceCase kSurfaces[] = {
    {"opaque ARGB", CAIRO_FORMAT_ARGB32, 61, 37, Fill::opaque},
    {"translucent ARGB", CAIRO_FORMAT_ARGB32, 64, 33, Fill::translucent},
    {"clear ARGB", CAIRO_FORMAT_ARGB32, 9, 4, Fill::clear},
    {"one pixel", CAIRO_FORMAT_ARGB32, 1, 1, Fill::translucent},
    {"RGB with its unused byte anything", CAIRO_FORMAT_RGB24, 23, 19, Fill::translucent},
    // Rows enough for several bands compressed apart, ending in a short one.
    {"opaque, in bands", CAIRO_FORMAT_ARGB32, 700, 531, Fill::opaque},
    {"translucent, in bands", CAIRO_FORMAT_ARGB32, 517, 640, Fill::translucent},
    {"wide rows, a band each", CAIRO_FORMAT_ARGB32, 32000, 5, Fill::opaque},
    // Opaque but for one pixel, found only once most of the rows are compressed as RGB:
    // in the last columns of the last row, and amid a row of a middle band.
    {"one translucent pixel at the end", CAIRO_FORMAT_ARGB32, 701, 300, Fill::opaque, 700, 299},
    {"one translucent pixel amid a row", CAIRO_FORMAT_ARGB32, 640, 300, Fill::opaque, 33, 150},
};

// The IDAT chunks' data joined, inflated as one zlib stream: whether it ends where the
// data ends, its Adler-32 holds, and it gives `expected` bytes.
bool imageDataInflates(const std::vector<std::uint8_t>& png, std::size_t expected) {
    std::vector<std::uint8_t> data;
    for (std::size_t at = 8; at + 12 <= png.size();) {
        const std::size_t length = std::size_t(png[at]) << 24 | png[at + 1] << 16 | png[at + 2] << 8 | png[at + 3];
        if (at + 12 + length > png.size()) return false;
        if (std::memcmp(&png[at + 4], "IDAT", 4) == 0)
            data.insert(data.end(), png.begin() + long(at + 8), png.begin() + long(at + 8 + length));
        at += 12 + length;
    }
    std::vector<std::uint8_t> rows(expected + 1);
    z_stream stream{};
    if (inflateInit(&stream) != Z_OK) return false;
    stream.next_in = data.data();
    stream.avail_in = uInt(data.size());
    stream.next_out = rows.data();
    stream.avail_out = uInt(rows.size());
    const int status = inflate(&stream, Z_FINISH);
    const bool whole = status == Z_STREAM_END && stream.avail_in == 0 && stream.total_out == expected;
    inflateEnd(&stream);
    return whole;
}

TEST(PngEncoderTest, WritesWhatCairosWriterWritesPixelForPixel) {
    for (const auto& c : kSurfaces) {
        SCOPED_TRACE(c.name);
        cairo_surface_t* surface = noiseSurface(c.format, c.width, c.height, c.fill);
        if (c.translucentX >= 0) {
            auto* data = cairo_image_surface_get_data(surface);
            auto* pixel =
                reinterpret_cast<std::uint32_t*>(data + c.translucentY * cairo_image_surface_get_stride(surface)) +
                c.translucentX;
            *pixel = 0xfe102030;
            cairo_surface_mark_dirty(surface);
        }
        std::vector<std::uint8_t> ours, cairos;
        ASSERT_EQ(writeSurfaceAsPng(surface, appendBytes, &ours), CAIRO_STATUS_SUCCESS);
        ASSERT_EQ(cairo_surface_write_to_png_stream(surface, appendBytes, &cairos), CAIRO_STATUS_SUCCESS);
        cairo_surface_destroy(surface);
        const auto mine = decode(ours);
        const auto reference = decode(cairos);
        ASSERT_TRUE(mine.ok);
        ASSERT_TRUE(reference.ok);
        EXPECT_EQ(mine.format, reference.format);
        EXPECT_TRUE(mine.rgba == reference.rgba);
        const std::size_t channels = (mine.format & PNG_FORMAT_FLAG_ALPHA) ? 4 : 3;
        EXPECT_TRUE(imageDataInflates(ours, std::size_t(c.height) * (1 + std::size_t(c.width) * channels)));
    }
}

TEST(PngEncoderTest, AFailedWriteIsReportedAndASurfaceInErrorGivesItsError) {
    cairo_surface_t* surface = noiseSurface(CAIRO_FORMAT_ARGB32, 40, 30, Fill::translucent);
    EXPECT_EQ(writeSurfaceAsPng(surface, refuseBytes, nullptr), CAIRO_STATUS_WRITE_ERROR);
    cairo_surface_destroy(surface);

    cairo_surface_t* broken = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, -1, 10);
    std::vector<std::uint8_t> bytes;
    EXPECT_EQ(writeSurfaceAsPng(broken, appendBytes, &bytes), cairo_surface_status(broken));
    EXPECT_NE(cairo_surface_status(broken), CAIRO_STATUS_SUCCESS);
    EXPECT_TRUE(bytes.empty());
    cairo_surface_destroy(broken);
}

}  // namespace
}  // namespace zentra::paint
