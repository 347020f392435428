#include "platform/morvane/XwDisplayEnclosurePreview.h"

#include <algorithm>
#include <string>

namespace sim {

bool hasTypePreview(const std::string& typeIdentifier) {
    return typeIdentifier == "public.display" || typeIdentifier == "public.item" ||
           typeIdentifier.starts_with("com.tavrel.");
}

bool hasVendorPreview(std::uint32_t vendorID, std::uint32_t productID) { return vendorID != 0 && productID != 0; }

XwDisplayEnclosurePreviewRef makeEnclosurePreview(XwDisplayEnclosurePreviewSize size,
                                                  XwDisplayEnclosurePreviewOrientation orientation,
                                                  int representations) {
    // A monitor on a stand: the screen fills the top of the picture, the stand the bottom.
    bool large = size == XwDisplayEnclosurePreviewSize::large;
    JvSize image = large ? JvSize{160, 120} : JvSize{100, 75};
    JvRect screen = large ? JvRectMake(5, 30, 150, 85) : JvRectMake(3, 19, 94, 53);
    double radius = large ? 4 : 3;
    auto turn = ((orientation % 360) + 360) % 360;
    if (turn == 90 || turn == 270) {
        std::swap(image.width, image.height);
        screen = JvRectMake(screen.origin.y, screen.origin.x, screen.size.height, screen.size.width);
    }
    std::vector<ZqImageRep> reps;
    for (int scale = 1; scale <= std::clamp(representations, 1, 3); ++scale)
        reps.push_back({static_cast<std::int64_t>(image.width) * scale, static_cast<std::int64_t>(image.height) * scale,
                        nullptr});
    return std::make_shared<const XwDisplayEnclosurePreview>(ZqImage::withRepresentations(image, std::move(reps)),
                                                             screen, size, radius);
}

}  // namespace sim
