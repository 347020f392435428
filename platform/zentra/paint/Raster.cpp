/*
 * Implements Raster as a 32-bit ARGB Cairo image surface with a context over it, either made by
 * Cairo or laid over pixels the caller owns. Both constructors set the surface's device scale, so
 * the context draws in points while the surface holds scaled pixels. writePng encodes the whole
 * surface into memory through writeSurfaceAsPng, then hands the bytes to replaceRegularFile.
 * pixel() reads one stored premultiplied word back as straight-alpha colour.
 */
#include "platform/zentra/paint/Raster.h"

#include "platform/zentra/paint/PngEncoder.h"
#include "platform/zentra/paint/Shapes.h"

#include "platform/machine/RegularFiles.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace zentra::paint {
namespace {

constexpr int kMaximumPixels = 16384;

// Rounds up so a fractional point still gets its pixel: 100.2 points at scale 2 gives ceil(200.4)
// = 201.
int pixels(double points, double scale) {
    double value = std::ceil(points * scale);
    // Written as a negated comparison so NaN, zero and negative sizes all become one pixel.
    if (!(value >= 1)) return 1;
    return static_cast<int>(std::min<double>(value, kMaximumPixels));
}

}  // namespace

Raster::Raster(double width, double height, double scale)
    : _width(width), _height(height), _scale(scale > 0 ? scale : 1) {
    _surface.reset(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, pixels(width, _scale), pixels(height, _scale)));
    cairo_surface_set_device_scale(_surface.get(), _scale, _scale);
    _context.reset(cairo_create(_surface.get()));
}

Raster::Raster(double width, double height, double scale, unsigned char* pixels, int pixelWidth, int pixelHeight,
               int stride)
    : _width(width), _height(height), _scale(scale > 0 ? scale : 1) {
    // Only the pixel dimensions are raised to at least one; `stride` is passed to Cairo as given.
    _surface.reset(cairo_image_surface_create_for_data(pixels, CAIRO_FORMAT_ARGB32, std::max(1, pixelWidth),
                                                       std::max(1, pixelHeight), stride));
    cairo_surface_set_device_scale(_surface.get(), _scale, _scale);
    _context.reset(cairo_create(_surface.get()));
}

int Raster::pixelWidth() const { return cairo_image_surface_get_width(_surface.get()); }
int Raster::pixelHeight() const { return cairo_image_surface_get_height(_surface.get()); }

void Raster::clear(const Color& colour) {
    cairo_t* cr = _context.get();
    cairo_save(cr);
    // SOURCE replaces each pixel instead of blending over it, so a translucent colour leaves
    // translucent pixels.
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    setSource(cr, colour);
    cairo_paint(cr);
    cairo_restore(cr);
}

std::optional<std::string> Raster::writePng(const std::string& path) const {
    // Flushing makes Cairo finish any pending drawing into memory before the encoder reads the
    // pixels.
    cairo_surface_flush(_surface.get());
    auto failure = [&](const std::string& reason) { return "cannot write \"" + path + "\": " + reason; };
    // Encoded whole first, then written as every file of the system is replaced: a fresh
    // temporary file beside the target, synced and renamed over it, so a full disk never
    // leaves a truncated picture under the name asked for; a target that is not a regular
    // file (a device, a FIFO, a folder, a link) is never replaced by a picture.
    std::vector<std::uint8_t> png;
    cairo_status_t status = writeSurfaceAsPng(
        _surface.get(),
        [](void* closure, const unsigned char* data, unsigned int length) {
            // The closure is the `png` vector; each piece is appended, and the callback never
            // reports a failure.
            auto& out = *static_cast<std::vector<std::uint8_t>*>(closure);
            out.insert(out.end(), data, data + length);
            return CAIRO_STATUS_SUCCESS;
        },
        &png);
    if (status != CAIRO_STATUS_SUCCESS) return failure(cairo_status_to_string(status));
    if (auto reason = machine::replaceRegularFile(path, png)) return failure(*reason);
    return std::nullopt;
}

Color Raster::pixel(int x, int y) const {
    cairo_surface_flush(_surface.get());
    // Coordinates outside the surface read as clear rather than touching memory.
    if (x < 0 || y < 0 || x >= pixelWidth() || y >= pixelHeight()) return palette::kClear;
    const unsigned char* data = cairo_image_surface_get_data(_surface.get());
    int stride = cairo_image_surface_get_stride(_surface.get());
    std::uint32_t argb = *reinterpret_cast<const std::uint32_t*>(data + y * stride + x * 4);
    double a = ((argb >> 24) & 0xff) / 255.0;
    if (a == 0) return palette::kClear;
    // Stored channels are premultiplied, so dividing by alpha restores them: a red byte of 128
    // with alpha 128 gives 1.0.
    auto channel = [&](int shift) { return ((argb >> shift) & 0xff) / 255.0 / a; };
    return {channel(16), channel(8), channel(0), a};
}

}  // namespace zentra::paint
