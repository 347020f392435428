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
// The pixels are either the bitmap's own (`pixels`) or borrowed from a picture already held
// in that layout (`borrowed`, kept alive by `lender`), so that a decoded picture is not
// held twice. Painters read `data()`.
struct Bitmap {
    int width = 0;
    int height = 0;
    double scale = 1;
    std::vector<std::uint32_t> pixels;
    const std::uint32_t* borrowed = nullptr;
    std::shared_ptr<const void> lender;

    Size pointSize() const { return {width / scale, height / scale}; }
    const std::uint32_t* data() const { return borrowed ? borrowed : pixels.data(); }
    // Pixels readable through `data()`.
    std::size_t pixelCount() const {
        return borrowed ? std::size_t(width > 0 ? width : 0) * std::size_t(height > 0 ? height : 0) : pixels.size();
    }
};

struct NamedImage {
    std::string name;
};
struct SymbolImage {
    std::string name;
};
using ImageSource = std::variant<NamedImage, SymbolImage, std::shared_ptr<const Bitmap>>;

enum class ContentMode { fit, fill };
// template: drawn in the foreground colour using only the image's alpha.
enum class ImageRendering { original, template_, multicolor };

// Named assets. Registering a name again replaces its bitmap.
void registerAsset(const std::string& name, std::shared_ptr<const Bitmap> bitmap);
std::shared_ptr<const Bitmap> asset(const std::string& name);
// Counts the registrations so far: a layout that keys nodes by their named pictures looks
// again when it changed.
std::uint64_t assetRegistrations();

}  // namespace zentra
