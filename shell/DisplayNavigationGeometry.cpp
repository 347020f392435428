/*
 * Pure point arithmetic for chooser previews. previewScale and previewScreenFrame place a screen
 * inside its scaled enclosure image. tandelScreenSize, screenAlignment and the two frame functions
 * fit a tablet picture beside its sidebar and touch strip, all driven by the same TandelLayout
 * flags. displayItemWidth and pictureCornerRadius size the items and round the pictures.
 */
#include "shell/DisplayNavigationGeometry.h"

#include <algorithm>
#include <cmath>

namespace displays {

namespace {

// This plus kTandelSidebarWidthPercent is 199/199, and kFendrowRemainder plus
// kTandelFendrowHeightPercent is 278/278, so each axis splits whole.
constexpr double kSidebarRemainder = 186.0 / 199.0;  // the screen width beside the sidebar
constexpr double kFendrowRemainder = 257.0 / 278.0;  // the screen height above the touch strip
constexpr double kFendrowWidthPercent = 173.0 / 199.0;

zentra::Rect centredAt(double centreX, double centreY, double width, double height) {
    return {centreX - width / 2, centreY - height / 2, width, height};
}

}  // namespace

// Example: 2.1 gives 3, -2.1 gives -3, 2.0 stays 2.
double roundedAwayFromZero(double v) { return v < 0 ? std::floor(v) : std::ceil(v); }

double previewScale(JvSize imageSize, const std::vector<ZqImageRep>& representations) {
    // The negated test also turns a NaN width into scale 1.
    if (representations.size() != 2 || !(imageSize.width > 0)) return 1;
    // Example: representations 200 and 400 pixels wide over an image 200 wide give scale 1.
    auto narrower = std::min(representations[0].pixelsWide, representations[1].pixelsWide);
    return static_cast<double>(narrower) / imageSize.width;
}

zentra::Rect previewScreenFrame(JvRect previewRect, double imageHeight, double scale) {
    const double left = std::floor(previewRect.origin.x * scale);
    // Flips y to a top-left origin. Example: image height 100, rect y 10 and height 30, scale 2:
    // floor((100-40)*2) = 120.
    const double top = std::floor((imageHeight - (previewRect.origin.y + previewRect.size.height)) * scale);
    // Example: x 5, width 20.3, scale 1: ceil(25.3) - 5 + 1 = 22.
    const double width = roundedAwayFromZero(left + previewRect.size.width * scale) - left + 1;
    const double height = roundedAwayFromZero(top + previewRect.size.height * scale) - top + 1;
    return {left, top, width, height};
}

zentra::Size tandelScreenSize(zentra::Size screenFrame, const TandelLayout& layout, JvSize pixelSize) {
    // This guard keeps the divisions below away from zero.
    if (!(pixelSize.width > 0) || !(pixelSize.height > 0)) return screenFrame;
    const double availableWidth = layout.sidebarShown ? screenFrame.width * kSidebarRemainder : screenFrame.width;
    const double availableHeight = layout.showFendrow ? screenFrame.height * kFendrowRemainder : screenFrame.height;
    // The smaller ratio keeps the aspect ratio. Example: frame 398x278 with only the sidebar gives
    // 372x278 available; 2000x1000 pixels then give k = 0.186 and a 372x186 picture.
    const double k = std::min(availableWidth / pixelSize.width, availableHeight / pixelSize.height);
    return {pixelSize.width * k, pixelSize.height * k};
}

zentra::Alignment screenAlignment(const TandelLayout& layout) {
    using H = zentra::HorizontalAlignment;
    using V = zentra::VerticalAlignment;
    if (!layout.isTandel) return zentra::Alignment::center();
    // The picture keeps clear of the sidebar on one side and of the touch strip on the other.
    H horizontal = !layout.sidebarShown ? H::center : layout.sidebarRight ? H::leading : H::trailing;
    V vertical = !layout.showFendrow ? V::center : layout.fendrowTop ? V::bottom : V::top;
    return {horizontal, vertical};
}

double displayItemWidth(std::size_t itemCount, double previewWidth, double singleItemWidth, double minimumItemWidth) {
    // A lone item ignores the preview width.
    if (itemCount == 1) return singleItemWidth;
    // Example: preview 95.2 rounds to 96, so the width is max(120, 96) = 120.
    return std::max(minimumItemWidth, roundedAwayFromZero(previewWidth));
}

zentra::Rect tandelSidebarFrame(zentra::Size screen, const TandelLayout& layout) {
    if (!layout.isTandel || !layout.sidebarShown) return {};
    // A top touch strip pushes the sidebar down by the strip's height.
    const double top = layout.showFendrow && layout.fendrowTop ? screen.height * kTandelFendrowHeightPercent : 0;
    const double centreX = layout.sidebarRight ? screen.width * 385.0 / 398.0 : screen.width * 13.0 / 398.0;
    return centredAt(centreX, top + screen.height * 257.0 / 556.0, screen.width * kTandelSidebarWidthPercent,
                     screen.height * kFendrowRemainder);
}

zentra::Rect tandelFendrowFrame(zentra::Size screen, const TandelLayout& layout) {
    if (!layout.isTandel || !layout.showFendrow) return {};
    // A left sidebar moves the strip's start right by the sidebar's width.
    const double start = layout.sidebarShown && !layout.sidebarRight ? screen.width * kTandelSidebarWidthPercent : 0;
    const double centreY = layout.fendrowTop ? screen.height * 21.0 / 556.0 : screen.height * 535.0 / 556.0;
    return centredAt(start + screen.width * 173.0 / 398.0, centreY, screen.width * kFendrowWidthPercent,
                     screen.height * kTandelFendrowHeightPercent);
}

double pictureCornerRadius(zentra::Size picture, zentra::Size screen, double cornerRadius) {
    // Example: screen 398 wide, radius 10: a picture 390 wide passes 388, so the corners stay
    // round.
    const bool reachesEdge =
        picture.width > screen.width - cornerRadius || picture.height > screen.height - cornerRadius;
    return reachesEdge ? cornerRadius : 0;
}

}  // namespace displays
