#pragma once

namespace zentra::paint {

// Natural sizes of the standard controls in points, the ones the chrome above is drawn
// for. Layout sizes controls from the same numbers, so a control never paints outside the
// frame it was given.
namespace metrics {
inline constexpr double kSwitchWidth = 32;
inline constexpr double kSwitchHeight = 18;
inline constexpr double kCheckboxSide = 14;
inline constexpr double kButtonHeight = 22;
inline constexpr double kButtonCornerRadius = 5.5;
inline constexpr double kButtonHorizontalPadding = 12;
inline constexpr double kPopUpIndicatorWidth = 16;
inline constexpr double kSliderHeight = 20;
inline constexpr double kSliderWithTicksHeight = 26;
inline constexpr double kSliderKnobDiameter = 18;
inline constexpr double kSliderTrackHeight = 4;
inline constexpr double kTextFieldHeight = 22;
inline constexpr double kTextFieldCornerRadius = 5;
inline constexpr double kStepperWidth = 13;
inline constexpr double kHelpButtonSide = 20;
inline constexpr double kSectionCornerRadius = 10;
inline constexpr double kRowMinimumHeight = 40;
inline constexpr double kRowHorizontalInset = 10;
inline constexpr double kFocusRingWidth = 3;
}  // namespace metrics

}  // namespace zentra::paint
