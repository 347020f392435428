#pragma once

#include "platform/zentra/core/Geometry.h"

#include <optional>
#include <string>
#include <string_view>

// What a snapshot may be before anything is drawn: a file named *.png, and a picture whose
// pixels fit the painter's raster. Pure functions; any thread.
namespace host {

// The largest picture side, in pixels, that the painter draws.
inline constexpr double kLargestPictureSide = 16384;

// Why `path` cannot name a snapshot (it does not end in ".png", any case), or none.
std::optional<std::string> snapshotNameProblem(std::string_view path);

// Why a picture of `points` at `scale` pixels per point cannot be drawn whole (a side over
// the limit), or none. A picture is never cut down to fit.
std::optional<std::string> snapshotSizeProblem(zentra::Size points, double scale);

}  // namespace host
