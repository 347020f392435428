#include "platform/zentra/paint/PngEncoder.h"

#include <png.h>

#include <cstdint>
#include <cstring>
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

// libpng leaves an error by a long jump back here: nothing in this frame needs destroying.
bool encode(png_structp png, png_infop info, const Pixels& pixels, unsigned char* row) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_compression_level(png, kCompressionLevel);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    png_set_IHDR(png, info, png_uint_32(pixels.width), png_uint_32(pixels.height), 8,
                 pixels.opaque ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
    png_color_16 white{};
    white.red = white.green = white.blue = white.gray = 0xff;
    png_set_bKGD(png, info, &white);
    png_write_info(png, info);
    for (int y = 0; y < pixels.height; ++y) {
        convertRow(reinterpret_cast<const std::uint32_t*>(pixels.data + std::size_t(y) * pixels.stride), pixels.width,
                   pixels.opaque, row);
        png_write_row(png, row);
    }
    png_write_end(png, info);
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
    std::vector<unsigned char> row(std::size_t(pixels.width) * 4);

    Output output{write, closure, CAIRO_STATUS_SUCCESS};
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, failWith, ignoreWarning);
    if (!png) return CAIRO_STATUS_NO_MEMORY;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return CAIRO_STATUS_NO_MEMORY;
    }
    png_set_write_fn(png, &output, writeBytes, flushBytes);
    const bool written = encode(png, info, pixels, row.data());
    png_destroy_write_struct(&png, &info);
    if (written) return CAIRO_STATUS_SUCCESS;
    return output.status != CAIRO_STATUS_SUCCESS ? output.status : CAIRO_STATUS_WRITE_ERROR;
}

}  // namespace zentra::paint
