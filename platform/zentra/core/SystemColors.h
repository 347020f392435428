#pragma once

#include "platform/zentra/core/Color.h"
#include "platform/zentra/core/Environment.h"

// The platform's colour values and the resolution of views' paints against an environment.
// Pure functions; any executor.
namespace zentra {

Color systemColor(SystemColor color, ColorScheme scheme, ColorSchemeContrast contrast);
// The primary foreground where `environment` applies (the label colour unless a foreground
// style is set).
Color primaryForeground(const EnvironmentValues& environment);
// A level of the foreground hierarchy based on `primary`.
Color hierarchical(Color primary, HierarchicalLevel level);
ResolvedPaint resolvePaint(const Paint& paint, const EnvironmentValues& environment);
Color accentColor(const EnvironmentValues& environment);

}  // namespace zentra
