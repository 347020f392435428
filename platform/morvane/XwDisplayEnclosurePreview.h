#pragma once

#include "platform/halcyra/ZqImage.h"
#include "platform/lattica/Geometry.h"

#include <cstdint>
#include <memory>

enum class XwDisplayEnclosurePreviewSize : std::int64_t { small = 0, large = 1 };
// Degrees: 0, 90, 180 or 270.
using XwDisplayEnclosurePreviewOrientation = std::int64_t;

class XwDisplayEnclosurePreview;
using XwDisplayEnclosurePreviewRef = std::shared_ptr<const XwDisplayEnclosurePreview>;

// A picture of a display's enclosure for the display chooser: the image, the screen area in
// image points (origin at the image's bottom-left corner), the size class it was made for
// and the screen's corner radius. Immutable; any thread.
class XwDisplayEnclosurePreview {
public:
    XwDisplayEnclosurePreview(ZqImageRef image, JvRect rect, XwDisplayEnclosurePreviewSize size, double cornerRadius)
        : _image(std::move(image)), _rect(rect), _size(size), _cornerRadius(cornerRadius) {}

    const ZqImageRef& image() const { return _image; }
    JvRect rect() const { return _rect; }
    XwDisplayEnclosurePreviewSize size() const { return _size; }
    double cornerRadius() const { return _cornerRadius; }

private:
    ZqImageRef _image;
    JvRect _rect;
    XwDisplayEnclosurePreviewSize _size;
    double _cornerRadius;
};

namespace sim {

// What the machine's preview catalogue holds: previews for type identifiers of the maker's
// devices ("com.tavrel." …) and the generic ones ("public.display", "public.item"), for
// any vendor and product pair with both IDs non-zero, and for every local display.
bool hasTypePreview(const std::string& typeIdentifier);
bool hasVendorPreview(std::uint32_t vendorID, std::uint32_t productID);

// The preview of the catalogue for a size class and orientation, its image carrying
// `representations` representations (1x, 2x, 3x). Quarter turns swap the image's sides.
XwDisplayEnclosurePreviewRef makeEnclosurePreview(XwDisplayEnclosurePreviewSize size,
                                                  XwDisplayEnclosurePreviewOrientation orientation,
                                                  int representations);

}  // namespace sim
