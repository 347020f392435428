/*
 * Chooses which resolution of a picture a painter draws, and makes the larger resolutions only
 * when they are first asked for. A bitmap can carry a LargerDrawings list of wider drawings.
 * drawingFor picks from that list, and at() makes each entry once, under a mutex. halvedPicture
 * builds a half-size bitmap whose larger drawing redraws the full-size one.
 */
#include "platform/zentra/core/Image.h"

namespace zentra {

LargerDrawings::LargerDrawings(std::vector<Drawing> drawings)
    : _drawings(std::move(drawings)), _made(_drawings.size()), _tried(_drawings.size(), false) {}

std::shared_ptr<const Bitmap> LargerDrawings::at(std::size_t index) const {
    if (index >= _drawings.size()) return nullptr;
    std::lock_guard guard(_mutex);
    // A make that fails or is absent is still marked tried, so every later call returns null
    // without trying again.
    if (!_tried[index]) {
        _tried[index] = true;
        if (_drawings[index].make) _made[index] = _drawings[index].make();
    }
    return _made[index];
}

std::shared_ptr<const Bitmap> drawingFor(const std::shared_ptr<const Bitmap>& bitmap, double pixelsWide) {
    // Returns the bitmap unchanged when it is null, has no larger drawings, or is already wide
    // enough; 0.01 px is the tolerance.
    if (!bitmap || !bitmap->larger || bitmap->width >= pixelsWide - 0.01) return bitmap;
    const LargerDrawings& larger = *bitmap->larger;
    std::shared_ptr<const Bitmap> drawn = bitmap;
    for (std::size_t index = 0; index < larger.size(); ++index) {
        // Entries no wider than the current choice are skipped. Example: a 100 px bitmap with 200
        // and 400 px drawings, asked for 150 px, stops at 200.
        if (larger.width(index) <= drawn->width) continue;
        auto made = larger.at(index);
        if (!made) continue;
        drawn = std::move(made);
        if (drawn->width >= pixelsWide - 0.01) break;
    }
    return drawn;
}

std::shared_ptr<const Bitmap> halvedPicture(std::function<std::shared_ptr<const Bitmap>()> drawAtTwo) {
    if (!drawAtTwo) return nullptr;
    const auto two = drawAtTwo();
    // Rejects pictures under 2×2 pixels, and pictures whose readable pixels fall short of width ×
    // height.
    if (!two || two->width < 2 || two->height < 2 ||
        two->pixelCount() < std::size_t(two->width) * std::size_t(two->height))
        return nullptr;
    auto one = std::make_shared<Bitmap>();
    one->width = two->width / 2;
    one->height = two->height / 2;
    one->scale = two->scale / 2;
    one->pixels.resize(std::size_t(one->width) * std::size_t(one->height));
    const std::uint32_t* from = two->data();
    for (int y = 0; y < one->height; ++y) {
        const std::uint32_t* upper = from + std::size_t(2 * y) * std::size_t(two->width);
        const std::uint32_t* lower = upper + two->width;
        for (int x = 0; x < one->width; ++x) {
            // Takes the 2×2 block at (2x, 2y); integer division drops an odd last row or column.
            const std::uint32_t four[4] = {upper[2 * x], upper[2 * x + 1], lower[2 * x], lower[2 * x + 1]};
            std::uint32_t mean = 0;
            for (int shift = 0; shift < 32; shift += 8) {
                // Each byte lane is averaged on its own. Starting at 2 rounds to nearest: lane
                // values 1, 2, 2, 2 give (7 + 2) / 4 = 2.
                std::uint32_t sum = 2;  // rounded to nearest
                for (std::uint32_t word : four) sum += (word >> shift) & 0xFFu;
                mean |= (sum / 4) << shift;
            }
            one->pixels[std::size_t(y) * std::size_t(one->width) + std::size_t(x)] = mean;
        }
    }
    // The full-size bitmap is not kept; drawAtTwo runs again when the larger drawing is first
    // needed.
    one->larger = std::make_shared<const LargerDrawings>(
        std::vector<LargerDrawings::Drawing>{{two->width, std::move(drawAtTwo)}});
    return one;
}

}  // namespace zentra
