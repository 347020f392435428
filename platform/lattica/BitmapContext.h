#pragma once

#include "platform/lattica/BitmapLayout.h"
#include "platform/lattica/ColorSpace.h"
#include "platform/lattica/Geometry.h"

#include <cstddef>
#include <memory>

enum class JvBlendMode { normal, copy };

// A drawing context over caller memory: fills rectangles with a colour into the bytes it
// was given, in the layout of its bitmap info. Its origin is the bottom-left corner, y up.
// Owned by whoever made it and used on one thread at a time.
class JvContext {
public:
    JvContext(void* data, std::size_t width, std::size_t height, std::size_t bytesPerRow, JvColorSpaceRef space,
              PixelLayout layout)
        : _data(static_cast<unsigned char*>(data)),
          _width(width),
          _height(height),
          _bytesPerRow(bytesPerRow),
          _space(std::move(space)),
          _layout(layout) {}

    std::size_t width() const { return _width; }
    std::size_t height() const { return _height; }

    void setBlendMode(JvBlendMode mode) { _blendMode = mode; }
    void setFillColor(JvColorRef color) { _fillColor = std::move(color); }
    // Covers the pixels whose centres lie inside `rect`. Normal mode draws the fill colour
    // over what is there; copy mode stores it, alpha included, as it is.
    void fillRect(JvRect rect);

private:
    unsigned char* _data;
    std::size_t _width;
    std::size_t _height;
    std::size_t _bytesPerRow;
    JvColorSpaceRef _space;
    PixelLayout _layout;
    JvBlendMode _blendMode = JvBlendMode::normal;
    JvColorRef _fillColor;
};
using JvContextRef = std::shared_ptr<JvContext>;

// None for a layout the layer does not know, rows that do not hold the width, no memory,
// or when the machine makes the call fail (lattica::Fault::bitmapContextCreate).
JvContextRef JvBitmapContextCreate(void* data, std::size_t width, std::size_t height, std::size_t bitsPerComponent,
                                   std::size_t bytesPerRow, JvColorSpaceRef space, JvBitmapInfo info);

inline void JvContextSetBlendMode(JvContext& context, JvBlendMode mode) { context.setBlendMode(mode); }
inline void JvContextSetFillColorWithColor(JvContext& context, JvColorRef color) {
    context.setFillColor(std::move(color));
}
inline void JvContextFillRect(JvContext& context, JvRect rect) { context.fillRect(rect); }
