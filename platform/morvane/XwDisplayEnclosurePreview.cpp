#include "platform/morvane/XwDisplayEnclosurePreview.h"
#include "platform/morvane/EnclosureArtwork.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>
#include <tuple>

namespace sim {
namespace {

// Starts drawing `image` on a thread of its own: its first reader finds it drawn, or waits
// for the rest of the drawing, instead of drawing it all then.
void drawAhead(const JvImageRef& image) {
    if (!image) return;
    try {
        std::thread([image] { (void)image->dataProvider()->bytes(); }).detach();
    } catch (const std::system_error&) {
        // No thread to spare: it is drawn when read.
    }
}

// Pictures are kept for the life of the process: six kinds, two sizes, two turns and three
// scales at most. Each is drawn when first read, or with `ahead` as soon as it is made.
JvImageRef cachedEnclosure(EnclosureKind kind, bool large, bool quarterTurn, int scale, bool ahead) {
    static std::mutex mutex;
    static std::map<std::tuple<EnclosureKind, bool, bool, int>, JvImageRef> drawn;
    std::lock_guard guard(mutex);
    auto key = std::make_tuple(kind, large, quarterTurn, scale);
    if (auto found = drawn.find(key); found != drawn.end()) return found->second;
    auto image = drawEnclosureWhenRead(kind, large, quarterTurn, scale);
    drawn.emplace(key, image);
    if (ahead) drawAhead(image);
    return image;
}

}  // namespace

bool hasTypePreview(const std::string& typeIdentifier) {
    return typeIdentifier == "public.display" || typeIdentifier == "public.item" ||
           typeIdentifier.starts_with("com.tavrel.");
}

bool hasVendorPreview(std::uint32_t vendorID, std::uint32_t productID) { return vendorID != 0 && productID != 0; }

XwDisplayEnclosurePreviewRef makeEnclosurePreview(XwDisplayEnclosurePreviewSize size,
                                                  XwDisplayEnclosurePreviewOrientation orientation, int representations,
                                                  EnclosureKind kind) {
    const bool large = size == XwDisplayEnclosurePreviewSize::large;
    auto turn = ((orientation % 360) + 360) % 360;
    const bool quarterTurn = turn == 90 || turn == 270;
    const EnclosureLayout layout = enclosureLayout(kind, large, quarterTurn);
    const JvSize image = layout.image;
    const JvRect screen = layout.screen;
    // Painters draw the picture with as many pixels as they fill: the one at one pixel a
    // point is drawn ahead, the larger ones only when read (on a denser screen).
    std::vector<ZqImageRep> reps;
    const int largest = std::clamp(representations, 1, 3);
    for (int scale = 1; scale <= largest; ++scale)
        reps.push_back({static_cast<std::int64_t>(image.width) * scale, static_cast<std::int64_t>(image.height) * scale,
                        cachedEnclosure(kind, large, quarterTurn, scale, scale == 1)});
    return std::make_shared<const XwDisplayEnclosurePreview>(ZqImage::withRepresentations(image, std::move(reps)),
                                                             screen, size, layout.cornerRadius);
}

XwDisplayEnclosurePreviewRef makeEnclosurePreview(XwDisplayEnclosurePreviewSize size,
                                                  XwDisplayEnclosurePreviewOrientation orientation,
                                                  int representations) {
    return makeEnclosurePreview(size, orientation, representations, EnclosureKind::monitor);
}

}  // namespace sim
