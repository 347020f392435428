#include "platform/zentra/core/Image.h"

namespace zentra {

LargerDrawings::LargerDrawings(std::vector<Drawing> drawings)
    : _drawings(std::move(drawings)), _made(_drawings.size()), _tried(_drawings.size(), false) {}

std::shared_ptr<const Bitmap> LargerDrawings::at(std::size_t index) const {
    if (index >= _drawings.size()) return nullptr;
    std::lock_guard guard(_mutex);
    if (!_tried[index]) {
        _tried[index] = true;
        if (_drawings[index].make) _made[index] = _drawings[index].make();
    }
    return _made[index];
}

std::shared_ptr<const Bitmap> drawingFor(const std::shared_ptr<const Bitmap>& bitmap, double pixelsWide) {
    if (!bitmap || !bitmap->larger || bitmap->width >= pixelsWide - 0.01) return bitmap;
    const LargerDrawings& larger = *bitmap->larger;
    std::shared_ptr<const Bitmap> drawn = bitmap;
    for (std::size_t index = 0; index < larger.size(); ++index) {
        if (larger.width(index) <= drawn->width) continue;
        auto made = larger.at(index);
        if (!made) continue;
        drawn = std::move(made);
        if (drawn->width >= pixelsWide - 0.01) break;
    }
    return drawn;
}

}  // namespace zentra
