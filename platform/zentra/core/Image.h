#pragma once

#include "platform/zentra/core/Geometry.h"

#include <cstdint>
#include <memory>
#include <string>
#include <variant>
#include <vector>

// Image sources: a named asset, a symbol of the toolkit's own symbol set (Symbols.h), or a
// bitmap. Assets are bitmaps registered by name before views use them; a name without an
// asset shows nothing and takes no space. Values only; the asset registry is main-actor only.
namespace zentra {

// Pixels in Cairo's ARGB32 layout (premultiplied, native-endian 32-bit words), one row after
// the other without padding. `scale` is pixels per point (2 for a high-density asset).
struct Bitmap {
    int width = 0;
    int height = 0;
    double scale = 1;
    std::vector<std::uint32_t> pixels;

    Size pointSize() const { return {width / scale, height / scale}; }
};

struct NamedImage { std::string name; };
struct SymbolImage { std::string name; };
using ImageSource = std::variant<NamedImage, SymbolImage, std::shared_ptr<const Bitmap>>;

enum class ContentMode { fit, fill };
// template: drawn in the foreground colour using only the image's alpha.
enum class ImageRendering { original, template_, multicolor };

// Named assets. Registering a name again replaces its bitmap.
void registerAsset(const std::string& name, std::shared_ptr<const Bitmap> bitmap);
std::shared_ptr<const Bitmap> asset(const std::string& name);

}  // namespace zentra
