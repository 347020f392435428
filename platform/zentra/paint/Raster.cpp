#include "platform/zentra/paint/Raster.h"

#include "platform/zentra/paint/Shapes.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <system_error>

namespace zentra::paint {
namespace {

constexpr int kMaximumPixels = 16384;

int pixels(double points, double scale) {
    double value = std::ceil(points * scale);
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

int Raster::pixelWidth() const { return cairo_image_surface_get_width(_surface.get()); }
int Raster::pixelHeight() const { return cairo_image_surface_get_height(_surface.get()); }

void Raster::clear(const Color& colour) {
    cairo_t* cr = _context.get();
    cairo_save(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    setSource(cr, colour);
    cairo_paint(cr);
    cairo_restore(cr);
}

std::optional<std::string> Raster::writePng(const std::string& path) const {
    cairo_surface_flush(_surface.get());
    // Written beside the target and renamed over it, so a full disk or a bad directory
    // never leaves a truncated picture under the name the user asked for.
    std::string temporary = path + ".partial";
    cairo_status_t status = cairo_surface_write_to_png(_surface.get(), temporary.c_str());
    if (status != CAIRO_STATUS_SUCCESS) {
        std::remove(temporary.c_str());
        return "cannot write \"" + path + "\": " + cairo_status_to_string(status);
    }
    std::error_code error;
    std::filesystem::rename(temporary, path, error);
    if (error) {
        std::remove(temporary.c_str());
        return "cannot write \"" + path + "\": " + error.message();
    }
    return std::nullopt;
}

Color Raster::pixel(int x, int y) const {
    cairo_surface_flush(_surface.get());
    if (x < 0 || y < 0 || x >= pixelWidth() || y >= pixelHeight()) return palette::kClear;
    const unsigned char* data = cairo_image_surface_get_data(_surface.get());
    int stride = cairo_image_surface_get_stride(_surface.get());
    std::uint32_t argb = *reinterpret_cast<const std::uint32_t*>(data + y * stride + x * 4);
    double a = ((argb >> 24) & 0xff) / 255.0;
    if (a == 0) return palette::kClear;
    auto channel = [&](int shift) { return ((argb >> shift) & 0xff) / 255.0 / a; };
    return {channel(16), channel(8), channel(0), a};
}

}  // namespace zentra::paint
