/*
 * Turns a rectangle into column and row ranges by pixel centre, then writes the fill colour into
 * the caller's bytes at the channel positions of the context's layout. Copy mode and opaque
 * colours compute the pixel bytes once and store them. A translucent colour in normal mode is
 * blended source-over per pixel in premultiplied terms, then stored straight or premultiplied as
 * the layout says. JvBitmapContextCreate rejects inputs whose rows could not hold the width.
 */
#include "platform/lattica/BitmapContext.h"

#include "platform/lattica/LatticaControl.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Clamps before rounding, so 1.3 gives 255 and 0.5 gives lround(127.5) = 128.
std::uint8_t toByte(double component) { return std::uint8_t(std::lround(std::clamp(component, 0.0, 1.0) * 255.0)); }

// The pixel range [first, last) whose centres lie inside [low, low + extent).
std::pair<std::size_t, std::size_t> coveredRange(double low, double extent, std::size_t limit) {
    // Zero, negative or NaN extents and a non-finite origin cover nothing.
    if (!(extent > 0) || !std::isfinite(low) || std::isnan(extent)) return {0, 0};
    const double high = low + extent;
    // Pixel i has its centre at i + 0.5, so it is covered when i >= low - 0.5 and i < high - 0.5.
    // For low 0.2 and extent 1.0, first = 0 and last = ceil(0.7) = 1, so only pixel 0 is covered.
    // For low 0.6 and extent 0.8, both bounds are 1 and nothing is covered.
    const double first = std::max(0.0, std::ceil(low - 0.5));
    const double last = std::min(double(limit), std::ceil(high - 0.5));
    if (!(last > first)) return {0, 0};
    return {std::size_t(first), std::size_t(last)};
}

}  // namespace

void JvContext::fillRect(JvRect rect) {
    if (!_fillColor) return;
    const auto [firstColumn, lastColumn] = coveredRange(rect.origin.x, rect.size.width, _width);
    const auto [firstRowUp, lastRowUp] = coveredRange(rect.origin.y, rect.size.height, _height);
    const auto& c = _fillColor->components();
    // A skip layout has no alpha byte, so the colour is drawn as opaque whatever its alpha.
    const double alpha = _layout.alpha ? c[3] : 1.0;

    // A colour that does not blend with what is there gives every pixel the same bytes:
    // worked out once and stored (a skip byte is left as it is).
    if (!(_blendMode == JvBlendMode::normal && alpha < 1.0)) {
        // Straight layouts store c*alpha/alpha, the plain component; premultiplied ones keep
        // c*alpha. Red 1.0 at alpha 0.5 gives byte 128 premultiplied and 255 straight, with
        // opacity 128 either way. Alpha 0 divides by 1, so the bytes are 0.
        const double divisor = _layout.premultiplied || alpha == 0 ? 1.0 : alpha;
        const std::uint8_t red = toByte(c[0] * alpha / divisor), green = toByte(c[1] * alpha / divisor),
                           blue = toByte(c[2] * alpha / divisor), opacity = toByte(alpha);
        for (std::size_t rowUp = firstRowUp; rowUp < lastRowUp; ++rowUp) {
            // Row 0 counted upward is the last row in memory. Rows step by bytesPerRow, which may
            // exceed width*4.
            unsigned char* row = _data + (_height - 1 - rowUp) * _bytesPerRow;
            for (unsigned char* pixel = row + firstColumn * 4; pixel != row + lastColumn * 4; pixel += 4) {
                pixel[_layout.red] = red;
                pixel[_layout.green] = green;
                pixel[_layout.blue] = blue;
                if (_layout.alpha) pixel[*_layout.alpha] = opacity;
            }
        }
        return;
    }
    for (std::size_t rowUp = firstRowUp; rowUp < lastRowUp; ++rowUp) {
        unsigned char* row = _data + (_height - 1 - rowUp) * _bytesPerRow;
        for (std::size_t column = firstColumn; column < lastColumn; ++column) {
            unsigned char* pixel = row + column * 4;
            // Work in premultiplied components, as a compositor does.
            double source[4] = {c[0] * alpha, c[1] * alpha, c[2] * alpha, alpha};
            if (_blendMode == JvBlendMode::normal && alpha < 1.0) {
                // Without an alpha byte the destination counts as opaque.
                const double below = _layout.alpha ? pixel[*_layout.alpha] / 255.0 : 1.0;
                const std::size_t positions[3] = {_layout.red, _layout.green, _layout.blue};
                for (int i = 0; i < 3; ++i) {
                    double stored = pixel[positions[i]] / 255.0;
                    // Straight bytes are multiplied by the destination alpha first, so both sides
                    // are mixed in premultiplied terms.
                    if (!_layout.premultiplied) stored *= below;
                    source[i] += stored * (1.0 - alpha);
                }
                // Over an opaque white straight pixel, red 1.0 at alpha 0.5 gives components 1.0,
                // 0.5, 0.5 and alpha 0.5 + 1.0 × 0.5 = 1.0, stored as 255, 128, 128, 255.
                source[3] = alpha + below * (1.0 - alpha);
            }
            // Divides back to straight components unless the layout is premultiplied or the result
            // is fully transparent.
            const double divisor = _layout.premultiplied || source[3] == 0 ? 1.0 : source[3];
            pixel[_layout.red] = toByte(source[0] / divisor);
            pixel[_layout.green] = toByte(source[1] / divisor);
            pixel[_layout.blue] = toByte(source[2] / divisor);
            if (_layout.alpha) pixel[*_layout.alpha] = toByte(source[3]);
        }
    }
}

JvContextRef JvBitmapContextCreate(void* data, std::size_t width, std::size_t height, std::size_t bitsPerComponent,
                                   std::size_t bytesPerRow, JvColorSpaceRef space, JvBitmapInfo info) {
    if (lattica::isFaultSet(lattica::Fault::bitmapContextCreate)) return nullptr;
    const auto layout = pixelLayout(info);
    if (!data || !space || !layout || bitsPerComponent != 8 || width == 0 || height == 0) return nullptr;
    // The division test keeps width * 4 from wrapping before it is compared with bytesPerRow.
    if (width > std::numeric_limits<std::size_t>::max() / 4 || bytesPerRow < width * 4) return nullptr;
    return std::make_shared<JvContext>(data, width, height, bytesPerRow, std::move(space), *layout);
}
