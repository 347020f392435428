#pragma once

#include <algorithm>

// The look's fixed measures, in points: shared by layout, the painter and the driver so a
// control is drawn where it is hit. Values only.
namespace zentra::metrics {

inline constexpr double kControlHeight = 22;
inline constexpr double kButtonPadding = 10;  // left and right of a bordered button's label
inline constexpr double kSwitchWidth = 32;
inline constexpr double kSwitchHeight = 18;
inline constexpr double kCheckboxSize = 14;
inline constexpr double kLabelGap = 8;         // between a control's label and the control
inline constexpr double kIconGap = 6;          // between an icon and its title
inline constexpr double kPopUpIndicator = 18;  // the pop-up button's chevron column
inline constexpr double kPopUpMinimumWidth = 60;
inline constexpr double kSegmentPadding = 12;
inline constexpr double kRadioSpacing = 6;
inline constexpr double kSliderMinimumTrack = 100;
inline constexpr double kSliderIdealTrack = 200;
inline constexpr double kSliderTickBand = 8;
inline constexpr double kSliderKnobDiameter = 18;
inline constexpr double kTextFieldIdealWidth = 160;
inline constexpr double kTimeFieldWidth = 72;
inline constexpr double kStepperWidth = 13;
inline constexpr double kHelpButtonSize = 22;
inline constexpr double kSpinnerSize = 16;
inline constexpr double kProgressBarHeight = 6;
inline constexpr double kProgressBarIdealWidth = 160;
inline constexpr double kSymbolScale = 1.1;  // a symbol's height per point of its font

inline constexpr double kFormMargin = 20;
inline constexpr double kSectionSpacing = 16;
inline constexpr double kSectionHeaderGap = 6;
inline constexpr double kRowVerticalPadding = 8;
inline constexpr double kRowHorizontalPadding = 10;
inline constexpr double kSectionCornerRadius = 8;
inline constexpr double kFormRowGap = 16;  // between a row's label and its control

inline constexpr double kListRowVerticalPadding = 4;
inline constexpr double kListRowHorizontalPadding = 8;
inline constexpr double kTableHeaderHeight = 24;
inline constexpr double kTableRowHeight = 24;
inline constexpr double kTableCellPadding = 6;

inline constexpr double kMenuRowHeight = 22;
inline constexpr double kMenuCheckColumn = 20;
inline constexpr double kMenuPadding = 5;
inline constexpr double kMenuMinimumWidth = 140;
inline constexpr double kMenuTrailingPadding = 16;

inline constexpr double kAlertWidth = 260;
inline constexpr double kPanelPadding = 20;
inline constexpr double kSheetMinimumWidth = 300;
inline constexpr double kSheetMargin = 40;  // kept free around a sheet inside the window
// The smallest window a person can size the pane's window to.
inline constexpr double kWindowMinimumWidth = 320;
inline constexpr double kWindowMinimumHeight = 240;
inline constexpr double kToolbarSpacing = 12;
inline constexpr double kFilePanelWidth = 420;
inline constexpr double kPopoverGap = 6;
inline constexpr double kWindowEdgeMargin = 6;  // kept free between a menu or popover and the window's sides

// A slider's knob travels between the ends of its track (the slider's control frame, from x
// `trackX`, `trackWidth` wide) so that it never overhangs them: the centre of the knob for a
// fraction of the range, and the fraction a pointer at `x` means.
inline double sliderKnobCentreX(double trackX, double trackWidth, double fraction) {
    const double half = kSliderKnobDiameter / 2;
    return trackX + half + std::clamp(fraction, 0.0, 1.0) * std::max(0.0, trackWidth - 2 * half);
}
inline double sliderFractionAt(double trackX, double trackWidth, double x) {
    const double half = kSliderKnobDiameter / 2;
    const double span = trackWidth - 2 * half;
    if (span <= 0) return 0;
    return std::clamp((x - trackX - half) / span, 0.0, 1.0);
}

}  // namespace zentra::metrics
