#pragma once

#include "platform/zentra/core/ControlMetrics.h"

namespace zentra::paint {

// Measures that only the chrome uses, in points. Sizes that layout and hit testing also
// need (control heights, switch and check box sizes, paddings) are the toolkit's shared
// ones in zentra::metrics, so a control is drawn exactly where it is hit.
namespace metrics {
using namespace zentra::metrics;
inline constexpr double kButtonCornerRadius = 5.5;
inline constexpr double kSliderTrackHeight = 4;
inline constexpr double kTextFieldCornerRadius = 5;
inline constexpr double kFocusRingWidth = 3;
}  // namespace metrics

}  // namespace zentra::paint
