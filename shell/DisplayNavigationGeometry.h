#pragma once

#include "platform/Zentra.h"
#include "platform/halcyra/ZqImage.h"
#include "platform/lattica/Geometry.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// The arithmetic of the display chooser: item widths, where a display's screen sits in its
// scaled enclosure preview, how a tablet's picture fits beside its sidebar and touch strip,
// and where those two are drawn. Pure functions over points; any thread.
namespace displays {

// Shares of a tablet preview's screen area taken by the sidebar (of the width) and the touch
// strip (of the height).
inline constexpr double kTandelSidebarWidthPercent = 13.0 / 199.0;
inline constexpr double kTandelFendrowHeightPercent = 21.0 / 278.0;

// How a tablet used as a display shows its sidebar and touch strip; all false for any other display.
struct TandelLayout {
    bool isTandel = false;
    bool sidebarShown = false;
    bool sidebarRight = false;
    bool showFendrow = false;
    bool fendrowTop = false;
    friend bool operator==(const TandelLayout&, const TandelLayout&) = default;
};

// v rounded away from zero (upwards for positive values).
double roundedAwayFromZero(double v);

// Points per image point of a preview image: the smaller of two representations' pixel
// widths over the image width when it has exactly two, else 1. An image without width also
// gives 1, rather than dividing by zero.
double previewScale(JvSize imageSize, const std::vector<ZqImageRep>& representations);

// The screen area of a preview in the scaled image, origin at the top-left corner, from the
// preview's rect (origin at the image's bottom-left corner, image points), the image height
// and the scale. Whole points, one point larger than the scaled rect, so the picture never
// shows a gap at the enclosure's edge.
zentra::Rect previewScreenFrame(JvRect previewRect, double imageHeight, double scale);

// The picture size of a tablet: its pixel size scaled to fit the screen frame less the
// sidebar and the touch strip where they are shown. A pixel size without area cannot be
// fitted; the picture then takes the whole screen frame.
zentra::Size tandelScreenSize(zentra::Size screenFrame, const TandelLayout& layout, JvSize pixelSize);

// Where the picture sits inside the screen area: away from the sidebar and the touch strip.
zentra::Alignment screenAlignment(const TandelLayout& layout);

// The width of one chooser item (without its 2-point side paddings): `singleItemWidth` when
// the chooser holds one item, else the larger of `minimumItemWidth` and the preview width
// rounded up.
double displayItemWidth(std::size_t itemCount, double previewWidth, double singleItemWidth = 300,
                        double minimumItemWidth = 120);

// The frames of the sidebar and touch-strip images inside a screen area of size `screen`, in
// its coordinates (origin top-left); zero when the layout does not show them.
zentra::Rect tandelSidebarFrame(zentra::Size screen, const TandelLayout& layout);
zentra::Rect tandelFendrowFrame(zentra::Size screen, const TandelLayout& layout);

// The corner radius of the picture: the screen's where the picture reaches within the radius
// of the screen area's edge on either axis, square where it is inset further on both.
double pictureCornerRadius(zentra::Size picture, zentra::Size screen, double cornerRadius);

}  // namespace displays
