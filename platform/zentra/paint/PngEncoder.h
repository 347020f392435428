#pragma once

#include <cairo.h>

namespace zentra::paint {

// Writes a Cairo image surface as a PNG stream through `write`, as Cairo's own writer lays
// it out (8-bit RGB for a surface without a translucent pixel, else 8-bit RGBA with the
// alpha divided out, a white background chunk, no interlace) but compressed for speed: rows
// unfiltered, a fast deflate level. Answers CAIRO_STATUS_SUCCESS, the surface's own error,
// or the error of the write or of libpng. Surfaces other than 32-bit ARGB and RGB go through
// Cairo's writer. Main actor (the surface's owner) only.
cairo_status_t writeSurfaceAsPng(cairo_surface_t* surface, cairo_write_func_t write, void* closure);

}  // namespace zentra::paint
