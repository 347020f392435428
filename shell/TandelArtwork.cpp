#include "shell/TandelArtwork.h"

#include "platform/Zentra.h"

#include <cstdint>
#include <memory>

// Our own pictures of a tablet's sidebar (a dark column with a row of rounded controls) and
// touch strip (a dark band with a lighter track), drawn once into small bitmaps and stretched
// to fit by the chooser.
namespace displays {

namespace {

constexpr std::uint32_t kPanel = 0xff2a2a2e;
constexpr std::uint32_t kControl = 0xff5c5c63;
constexpr std::uint32_t kTrack = 0xff45454b;

std::shared_ptr<const zentra::Bitmap> drawSidebar() {
    auto bitmap = std::make_shared<zentra::Bitmap>();
    bitmap->width = 26;
    bitmap->height = 514;
    bitmap->scale = 2;
    bitmap->pixels.assign(static_cast<std::size_t>(bitmap->width * bitmap->height), kPanel);
    // Six controls, 16 pixels square with 4-pixel margins, spaced down the column.
    for (int control = 0; control < 6; ++control) {
        const int top = 40 + control * 36;
        for (int y = top; y < top + 16; ++y)
            for (int x = 5; x < 21; ++x) bitmap->pixels[static_cast<std::size_t>(y * bitmap->width + x)] = kControl;
    }
    return bitmap;
}

std::shared_ptr<const zentra::Bitmap> drawFendrow() {
    auto bitmap = std::make_shared<zentra::Bitmap>();
    bitmap->width = 346;
    bitmap->height = 42;
    bitmap->scale = 2;
    bitmap->pixels.assign(static_cast<std::size_t>(bitmap->width * bitmap->height), kPanel);
    for (int y = 12; y < 30; ++y)
        for (int x = 12; x < bitmap->width - 12; ++x)
            bitmap->pixels[static_cast<std::size_t>(y * bitmap->width + x)] = kTrack;
    return bitmap;
}

}  // namespace

void registerTandelArtwork() {
    if (!zentra::asset("TandelSidebar")) zentra::registerAsset("TandelSidebar", drawSidebar());
    if (!zentra::asset("TandelFendrow")) zentra::registerAsset("TandelFendrow", drawFendrow());
}

}  // namespace displays
