#pragma once

#include "platform/sim/DisplayRules.h"

#include <cstdint>
#include <optional>

namespace sim_test {

// A display of the window server's arrangement at a rect, mirroring `mirrors` if given.
inline sim::DisplaySpec displayAt(std::int32_t id, double x, double y, double w, double h,
                                  std::optional<std::int32_t> mirrors = {}) {
    sim::DisplaySpec display;
    display.id = id;
    display.bounds = JvRectMake(x, y, w, h);
    display.mirrors = mirrors;
    return display;
}

}  // namespace sim_test
