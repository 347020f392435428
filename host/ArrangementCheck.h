#pragma once

#include <optional>
#include <string>

namespace host {

// What is wrong with the arrangement as the person and the machine see it, or none: two
// displays overlap in the window server (linked devices' displays included), a mirror is
// not on its source, a display (or linked device) is not joined to the others by shared
// edges (a corner is not enough; a linked device's canvas gap still counts), or, once the
// arrangement canvas has laid out, a tile does not show its display where and as large as
// the display is, or two tiles overlap. The script step `expect arrangement`. Main actor.
std::optional<std::string> arrangementProblem();
// The window server's half of that: overlaps, mirrors off their source, displays joined to no
// other. Every script ends with this check. Main actor.
std::optional<std::string> machineArrangementProblem();

}  // namespace host
