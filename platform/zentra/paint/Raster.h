#pragma once

#include "platform/zentra/paint/PaintGeometry.h"

#include <cairo.h>

#include <memory>
#include <optional>
#include <string>

namespace zentra::paint {

// An off-screen picture of a view: a 32-bit ARGB Cairo surface of width × scale by
// height × scale pixels whose context draws in points. Used for PNG snapshots without a
// display server and, over the pixels of a window's surface, as the frame the window shows.
// Owned by whoever paints into it; main actor only.
class Raster {
public:
    // Sizes are in points; both are clamped to at least one pixel and at most 16384.
    Raster(double width, double height, double scale);
    // A raster over pixels it does not own (a window's framebuffer): `pixelWidth` x
    // `pixelHeight` 32-bit pixels laid out as Cairo's ARGB32, `stride` bytes a row (a
    // multiple of four). The pixels must outlive the raster; their content is left as it is.
    Raster(double width, double height, double scale, unsigned char* pixels, int pixelWidth, int pixelHeight,
           int stride);

    cairo_t* context() const { return _context.get(); }
    cairo_surface_t* surface() const { return _surface.get(); }
    double width() const { return _width; }
    double height() const { return _height; }
    double scale() const { return _scale; }
    int pixelWidth() const;
    int pixelHeight() const;

    // Fills every pixel with `colour`, replacing what was there.
    void clear(const Color& colour);

    // Writes the picture as a PNG file. Returns the reason it could not, naming the path;
    // a failed write leaves no partial file under `path`. An existing `path` that is not a
    // regular file (a device, a FIFO, a folder, a symbolic link) is refused untouched; a
    // replaced file keeps its permissions.
    std::optional<std::string> writePng(const std::string& path) const;

    // Reads one pixel (device coordinates) as straight-alpha colour; for tests and probes.
    Color pixel(int x, int y) const;

private:
    struct SurfaceRelease {
        void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
    };
    struct ContextRelease {
        void operator()(cairo_t* c) const { cairo_destroy(c); }
    };
    double _width;
    double _height;
    double _scale;
    std::unique_ptr<cairo_surface_t, SurfaceRelease> _surface;
    std::unique_ptr<cairo_t, ContextRelease> _context;
};

}  // namespace zentra::paint
