#pragma once

#include <cstddef>
#include <cstdint>

namespace zentra::paint {

// Blends one premultiplied ARGB32 `pixel` over the pixels [x0, x1) × [y0, y1) of a picture
// of native-order premultiplied ARGB32 words `strideWords` apart, as Pixman's OVER does:
// every channel becomes pixel + channel × (255 − alpha) / 255, rounded as Pixman rounds and
// held to 255. The same pixels with or without the processor's 256-bit lanes.
void blendSolidOver(std::uint32_t* pixels, std::ptrdiff_t strideWords, int x0, int y0, int x1, int y1,
                    std::uint32_t pixel);

// Sets the pixels [x0, x1) × [y0, y1) of such a picture to `pixel`, through the C
// library's wide-character fill (wider stores than Pixman's fill).
void fillSolid(std::uint32_t* pixels, std::ptrdiff_t strideWords, int x0, int y0, int x1, int y1, std::uint32_t pixel);

// Blends `count` premultiplied ARGB32 pixels from `source` over as many at `target`, each
// as blendSolidOver blends its one pixel (Pixman's OVER of one image over another). The
// same pixels with or without the processor's 256-bit lanes.
void blendPixelsOver(std::uint32_t* target, const std::uint32_t* source, int count);

// Whether blendSolidOver and blendPixelsOver may use the 256-bit lanes where the processor has them (at first
// it does). Any thread.
void allowSolidOverLanes(bool wide);

}  // namespace zentra::paint
