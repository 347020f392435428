#pragma once

#include "platform/sim/Scenario.h"

#include <string>
#include <vector>

// Pure rules for display modes: the catalogue made from a panel description, the texts of a
// mode, and the size a mode takes after a rotation. No machine, no clock.
namespace sim {

// The modes of a panel, numbered from 1, sizes as shown at orientation 0, each resolution
// once per refresh rate (highest rate first):
// - a high-density panel: five scaled sizes at scale 2 (largest space first; the middle one,
//   half the native size, is the default) in kind 0; these plus the native size at scale 1
//   and two low-resolution sizes in kind 5;
// - a 4K panel (3840 pixels wide or more, not high density): the native size at scale 1 and
//   four scaled sizes at scale 2 in kinds 0, 1 and 2 (half the native size is the default;
//   with three grid sizes the smallest of them is in kind 2 only); three more scaled sizes
//   and a low-resolution size in kind 2 only;
// - any other panel: the native size (the default) and two smaller ones at scale 1 in kinds
//   0 and 5; two low-resolution sizes in kind 5 only.
// Each size has one mode per fixed rate, then one variable-rate mode per variable rate
// ("Variable (48 - 144 Hertz)"); modes at an unsafe rate are not safe.
std::vector<ModeSpec> makeModeCatalogue(const PanelSpec& panel);

// "1920 x 1080", "60 Hertz" ("59.94 Hertz"; "Variable" for a rate of 0).
std::string resolutionText(std::int32_t width, std::int32_t height);
std::string refreshText(double refreshRate);
// "Variable (48 - 144 Hertz)": a variable rate up to `refreshRate`.
std::string variableRefreshText(double refreshRate);
// The rate in 16.16 fixed point, as the window server orders rates.
std::int32_t fixedPointRate(double refreshRate);

// Fills the texts a mode leaves empty.
ModeSpec withTexts(ModeSpec mode);

// A quarter turn (90 or 270 degrees away from the mode's orientation) swaps width and
// height; half turns keep them.
bool swapsAxes(std::int32_t fromOrientation, std::int32_t toOrientation);

}  // namespace sim

namespace sim {

// A display as the machine holds it: modes made from its panel when it lists none (a panel
// of its bounds' size when it has no panel either), the texts of every mode filled in, the
// current mode resolved (0: the default mode, else the first), and the bounds' size taken
// from the current mode. Unknown mode numbers are left for validation to report.
DisplaySpec completedDisplay(DisplaySpec display);

}  // namespace sim
