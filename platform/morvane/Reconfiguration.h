#pragma once

#include "platform/sim/DisplayRules.h"

#include <chrono>
#include <functional>

namespace sim {

class Machine;

// How long a mode or rotation write takes before a display shows it, unless its scenario
// gives it a switch delay of its own.
inline constexpr std::chrono::milliseconds kReconfigurationDelay = kDefaultSwitchDelay;

enum class ReconfigurationKind {
    reconfigure,     // posts will-reconfigure, then reconfigure
    hardwareChange,  // a display came or went: posts hardware-change, then reconfigure
};

// Changes the displays of `machine` under its lock. When they changed, a new configuration
// starts (display objects handed out before no longer compare equal to new ones), and the
// display-panel model's notifications of `kind` follow on main, then the toolkit's
// screen-parameters notification. Nothing changed, nothing posted. Call without holding the
// machine's lock. Answers whether the displays changed.
bool reconfigure(Machine& machine, const std::function<Displays(Displays)>& change, ReconfigurationKind kind);

// The same, after `delay` on main (the display's switch delay for a mode or rotation write),
// if `machine` is still the shared machine.
void reconfigureLater(Machine& machine, std::chrono::milliseconds delay, std::function<Displays(Displays)> change);

}  // namespace sim
