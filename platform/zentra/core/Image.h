#pragma once

#include "platform/zentra/core/Geometry.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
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
struct Bitmap;

// Drawings of one picture with more pixels for the same points than the bitmap that holds
// them (a picture's second and third representations), each made the first time a painter
// draws it, so that a picture shown at one point a pixel never has its larger drawings made.
// Any thread.
class LargerDrawings {
public:
    struct Drawing {
        int width = 0;  // pixels
        std::function<std::shared_ptr<const Bitmap>()> make;
    };
    // Narrowest first.
    explicit LargerDrawings(std::vector<Drawing> drawings);

    std::size_t size() const { return _drawings.size(); }
    int width(std::size_t index) const { return _drawings[index].width; }
    // The drawing at `index`, made on the first call; none when it cannot be made.
    std::shared_ptr<const Bitmap> at(std::size_t index) const;

private:
    std::vector<Drawing> _drawings;
    mutable std::mutex _mutex;
    mutable std::vector<std::shared_ptr<const Bitmap>> _made;
    mutable std::vector<bool> _tried;
};

struct Bitmap {
    int width = 0;
    int height = 0;
    double scale = 1;
    std::vector<std::uint32_t> pixels;
    const std::uint32_t* borrowed = nullptr;
    std::shared_ptr<const void> lender;
    // The same picture with more pixels, if it has such drawings.
    std::shared_ptr<const LargerDrawings> larger;

    Size pointSize() const { return {width / scale, height / scale}; }
    const std::uint32_t* data() const { return borrowed ? borrowed : pixels.data(); }
    // Pixels readable through `data()`.
    std::size_t pixelCount() const {
        return borrowed ? std::size_t(width > 0 ? width : 0) * std::size_t(height > 0 ? height : 0) : pixels.size();
    }
};

// The drawing of `bitmap` a painter draws when it fills `pixelsWide` device pixels: the
// narrowest of the bitmap and its larger drawings that is that wide (to a hundredth of a
// pixel), else the widest. A larger drawing that cannot be made leaves the narrower one.
std::shared_ptr<const Bitmap> drawingFor(const std::shared_ptr<const Bitmap>& bitmap, double pixelsWide);

// A picture drawn at two pixels a point by `drawAtTwo`, as a bitmap at one pixel a point
// (each pixel the mean of the four it stands for; an odd last row or column is dropped),
// whose larger drawing is `drawAtTwo`'s, drawn again when a painter first needs it. None
// when `drawAtTwo` gives none or an empty picture.
std::shared_ptr<const Bitmap> halvedPicture(std::function<std::shared_ptr<const Bitmap>()> drawAtTwo);

struct NamedImage {
    std::string name;
    friend bool operator==(const NamedImage&, const NamedImage&) = default;
};
struct SymbolImage {
    std::string name;
    friend bool operator==(const SymbolImage&, const SymbolImage&) = default;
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
