/*
 * Draws chooser items and measures them. DisplayNavigationDevicePicture stacks the screen content
 * (a black rounded base, tablet sidebar and strip artwork, the caller's picture clipped to its
 * radius) under the enclosure thumbnail, all placed by the item's scaled frames. The preview and
 * title areas are framed at the state's tallest measured height. A clear GeometryReader overlay
 * reports its size to recordTallest on appear and whenever update changes, so the heights only
 * grow until refreshLayout resets them.
 */
#include "shell/DisplayNavigationViews.h"

#include "core/Display.h"
#include "shell/DisplayNavigationState.h"
#include "shell/TandelArtwork.h"

#include "platform/halcyra/ZqImageBitmap.h"
#include "platform/observation/MainActorCheck.h"

#include <algorithm>

namespace displays {

namespace {

using zentra::View;

// The preview image as an image node: the bitmap of its largest representation.
View thumbnailImage(const ZqImageRef& image) { return zentra::Image(halcyra::bitmapOf(image)); }

// position sets the centre, hence the half-size offsets from the frame's corner.
View artwork(const char* name, const zentra::Rect& frame) {
    return zentra::Image(name)
        .resizable()
        .scaledToFit()
        .frame(frame.width, frame.height)
        .position(frame.x + frame.width / 2, frame.y + frame.height / 2)
        .accessibilityHidden();
}

}  // namespace

View displayNavigationScreenContent(const DisplayNavigationItem& item,
                                    const std::function<View(const DisplayRef&, zentra::Size)>& content) {
    // Only the scaled fields are read, so the chooser must have set them first.
    const zentra::Rect& r = item.scaledScreenFrame;
    const zentra::Size screen{r.width, r.height};
    const zentra::Size& s = item.scaledScreenSize;
    std::vector<View> layers;
    // The black base fills the whole screen area, so any part the smaller picture leaves uncovered
    // shows black.
    layers.push_back(
        zentra::ColorView(zentra::Color::black())
            .frame(r.width, r.height)
            .clipShape(zentra::Shape::roundedRectangle(item.cornerRadius, zentra::CornerStyle::continuous)));
    if (item.tandel.isTandel) {
        // Registered before the named images below are looked up.
        registerTandelArtwork();
        if (item.tandel.sidebarShown)
            layers.push_back(artwork("TandelSidebar", tandelSidebarFrame(screen, item.tandel)));
        if (item.tandel.showFendrow)
            layers.push_back(artwork("TandelFendrow", tandelFendrowFrame(screen, item.tandel)));
    }
    // The caller's content gets the scaled picture size. A null content function gives an empty
    // view that is still clipped.
    const double pictureRadius = pictureCornerRadius(s, screen, item.cornerRadius);
    layers.push_back((content ? content(item.displayProvider, s) : View())
                         .clipShape(zentra::Shape::roundedRectangle(pictureRadius, zentra::CornerStyle::continuous)));
    return zentra::ZStack(item.screenAlignment(), std::move(layers)).frame(r.width, r.height, item.screenAlignment());
}

View DisplayNavigationContainer::body() const {
    // Observing both makes this body re-evaluate on their changes, including the tablet
    // preferences signal.
    zentra::observeObject(*displayItem->displayProvider);
    zentra::observeObject(*displayItem->state);
    return View(DisplayNavigationDevicePicture{displayContent, displayItem});
}

View DisplayNavigationDevicePicture::body() const {
    const auto& item = *displayItem;
    zentra::observeObject(*item.displayProvider);
    const zentra::Rect& d = item.scaledDeviceFrame;
    const zentra::Rect& r = item.scaledScreenFrame;
    const zentra::Size& t = item.scaledThumbSize;
    std::vector<View> layers;
    // Placed by centre relative to the device frame's origin. For example, r = (10, 8, 80, 50)
    // with d at (0, 0) gives a centre of (50, 33).
    layers.push_back(displayNavigationScreenContent(item, displayContent)
                         .position(r.x + r.width / 2 - d.x, r.y + r.height / 2 - d.y));
    // The thumbnail lies over the screen content with hit testing off, so input reaches the
    // content beneath.
    if (item.thumbnail) {
        layers.push_back(thumbnailImage(item.thumbnail)
                             .resizable()
                             .frame(t.width, t.height)
                             .position(t.width / 2 - d.x, t.height / 2 - d.y)
                             .allowsHitTesting(false));
    }
    return zentra::ZStack(std::move(layers)).frame(roundedAwayFromZero(d.width), roundedAwayFromZero(d.height));
}

View DisplayNavigationTitle::body() const {
    // With neither line, nothing is observed or drawn.
    if (!titleContent && !subtitleContent) return zentra::EmptyView();
    const auto& provider = displayItem->displayProvider;
    zentra::observeObject(*provider);
    std::vector<View> lines;
    if (titleContent) {
        lines.push_back(titleContent(provider)
                            .font(zentra::Font::body.leadingTight())
                            .fontWeight(zentra::FontWeight::semibold)
                            .truncationMode(zentra::TruncationMode::middle)
                            .multilineTextAlignment(zentra::TextAlignment::center)
                            .lineLimit(2)
                            .fixedSize(false, true));
    }
    if (subtitleContent) {
        if (auto subtitle = subtitleContent(provider)) {
            lines.push_back(subtitle->font(zentra::Font::body.leadingTight())
                                .foregroundStyle(zentra::HierarchicalLevel::secondary)
                                .truncationMode(zentra::TruncationMode::middle)
                                .multilineTextAlignment(zentra::TextAlignment::center));
        }
    }
    // The zero-height spacer takes any extra height the title area's frame gives.
    lines.push_back(zentra::Spacer(0).frame(zentra::FrameSpec{.minHeight = 0}));
    return zentra::VStack(zentra::HorizontalAlignment::center, 2, std::move(lines))
        .frame(zentra::FrameSpec{.maxWidth = width})
        .padding(zentra::Edges::bottom, 5);
}

View DisplayNavigationPreviewArea::body() const {
    zentra::observeObject(*state);
    // Bottom alignment lines up previews shorter than the tallest measured one.
    return zentra::ZStack({View(preview)})
        .overlay(measuringOverlay(state, MeasuredHeight::display))
        .frame(std::nullopt, state->displayHeight(), zentra::Alignment::bottom());
}

View DisplayNavigationTitleArea::body() const {
    zentra::observeObject(*state);
    return View(title)
        .overlay(measuringOverlay(state, MeasuredHeight::title))
        .frame(std::nullopt, state->titleHeight());
}

void recordTallest(DisplayNavigationState& state, MeasuredHeight height, const zentra::GeometryProxy& geometry) {
    notara::detail::assertOnMain();
    // std::max keeps the tallest report of all rows until refreshLayout zeroes the field.
    auto& field = height == MeasuredHeight::display ? state.displayHeightPublished() : state.titleHeightPublished();
    field.set(std::max(field.get(), geometry.size().height));
}

View DisplayNavigationMeasuringOverlay::body() const {
    return zentra::GeometryReader(
        [weak = state, height = height, update = update](const zentra::GeometryProxy& geometry) {
            auto record = [weak, height, geometry] {
                if (auto strong = weak.lock()) recordTallest(*strong, height, geometry);
            };
            return zentra::ColorView(zentra::Color::clear()).onAppear(record).onChange(update, record);
        });
}

View measuringOverlay(const std::shared_ptr<DisplayNavigationState>& state, MeasuredHeight height) {
    // Reads update now, so the next refreshLayout bump changes it and fires onChange.
    return View(DisplayNavigationMeasuringOverlay{state, height, state->update()});
}

}  // namespace displays
