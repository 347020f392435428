#include "shell/NotchTopNavigation.h"

namespace displays::detail {

zentra::View notchColumn(double gradientStop) {
    auto upper = zentra::ColorView(ZqColor::windowBackgroundColor().paint())
                     .frame(zentra::FrameSpec{.maxHeight = zentra::kInfinity})
                     .overlay(notchShadingView(gradientStop, 1));
    return zentra::VStack(zentra::HorizontalAlignment::center, 0,
                          {upper, zentra::View(NotchNavigationNotchBackground{gradientStop})})
        .frame(kNotchColumnWidth, std::nullopt);
}

zentra::View notchItemBackground(bool showsNotch, double gradientStop) {
    auto band = zentra::View(NotchNavigationFullBackground{gradientStop});
    if (!showsNotch) return band;
    return zentra::HStack(zentra::VerticalAlignment::center, 0, {band, notchColumn(gradientStop), band});
}

zentra::View notchFocusArea(bool takesFocus, zentra::Binding<bool> isFocused, std::function<void()> performClick,
                            double titleHeight) {
    // An empty area takes no clicks: a click goes to the row beneath, which selects the item
    // where it stands, while keyboard focus and its command select without scrolling.
    auto area = zentra::ColorView(zentra::Color::clear())
                    .accessibilityHidden()
                    .allowsHitTesting(false)
                    .onCommand("performClick:", std::move(performClick));
    if (takesFocus) area = area.focusable().focused(std::move(isFocused));
    return zentra::ZStack({area})
        .padding(notchFocusAreaInsets(titleHeight))
        .frame(zentra::FrameSpec{.maxWidth = zentra::kInfinity});
}

}  // namespace displays::detail
