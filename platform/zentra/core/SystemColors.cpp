/*
 * Maps system colours to concrete values by colour scheme and contrast, and resolves a paint
 * against an environment. A paint may be a plain colour, a system colour, a hierarchy level or a
 * linear gradient, and resolves to a colour or a resolved gradient. `primaryForeground` gives the
 * colour that hierarchy levels are built on; `resolvePaint`, `accentColor` and `stopColor` all
 * rest on it and on `systemColor`.
 */
#include "platform/zentra/core/SystemColors.h"

#include "platform/zentra/core/ViewDesc.h"

namespace zentra {

namespace {

// Alpha of each hierarchy level relative to the primary label.
double levelFactor(HierarchicalLevel level) {
    switch (level) {
        case HierarchicalLevel::primary: return 1.0;
        // The divisor 0.85 is the label's normal-contrast opacity. If `opacity` scales the label's
        // own alpha, secondary over it gives 0.85 × 0.5/0.85 = 0.5, the `secondaryLabel` value.
        case HierarchicalLevel::secondary: return 0.5 / 0.85;
        case HierarchicalLevel::tertiary: return 0.26 / 0.85;
        case HierarchicalLevel::quaternary: return 0.1 / 0.85;
        case HierarchicalLevel::quinary: return 0.05 / 0.85;
    }
    // This is reached only for a value outside the listed levels.
    return 1.0;
}

// Resolves one gradient stop. A hierarchical stop is built on the environment's primary
// foreground, and the stop's own opacity is applied last.
Color stopColor(const LinearGradient::Stop& stop, const EnvironmentValues& environment) {
    const auto scheme = environment.get<ColorSchemeKey>();
    const auto contrast = environment.get<ColorSchemeContrastKey>();
    Color color;
    if (auto* c = std::get_if<Color>(&stop.color))
        color = *c;
    else if (auto* s = std::get_if<SystemColor>(&stop.color))
        color = systemColor(*s, scheme, contrast);
    else
        color = hierarchical(primaryForeground(environment), std::get<HierarchicalLevel>(stop.color));
    return color.opacity(stop.opacity);
}

}  // namespace

Color systemColor(SystemColor color, ColorScheme scheme, ColorSchemeContrast contrast) {
    // Only the label levels and the separator change with contrast; the named hues depend on the
    // scheme alone or on neither. For example, label in dark mode with increased contrast is white
    // at 1.0, and black at 0.85 in light mode with normal contrast.
    const bool dark = scheme == ColorScheme::dark;
    const bool high = contrast == ColorSchemeContrast::increased;
    const Color ink = dark ? Color::white() : Color::black();
    switch (color) {
        case SystemColor::red: return dark ? Color::rgb(255, 69, 58) : Color::rgb(255, 59, 48);
        case SystemColor::orange: return Color::rgb(255, 149, 0);
        case SystemColor::yellow: return Color::rgb(255, 204, 0);
        case SystemColor::green: return dark ? Color::rgb(50, 215, 75) : Color::rgb(40, 205, 65);
        case SystemColor::blue: return dark ? Color::rgb(10, 132, 255) : Color::rgb(0, 122, 255);
        case SystemColor::gray: return Color::rgb(142, 142, 147);
        case SystemColor::accent: return dark ? Color::rgb(10, 132, 255) : Color::rgb(0, 122, 255);
        case SystemColor::label: return ink.opacity(high ? 1.0 : 0.85);
        case SystemColor::secondaryLabel: return ink.opacity(high ? 0.7 : 0.5);
        case SystemColor::tertiaryLabel: return ink.opacity(high ? 0.45 : 0.26);
        case SystemColor::quaternaryLabel: return ink.opacity(high ? 0.2 : 0.1);
        case SystemColor::quinaryLabel: return ink.opacity(high ? 0.1 : 0.05);
        case SystemColor::windowBackground: return dark ? Color::gray(0.16) : Color::gray(0.925);
        case SystemColor::controlBackground: return dark ? Color::gray(0.12) : Color::white();
        case SystemColor::groupedBackground: return dark ? Color::gray(0.2) : Color::gray(0.965);
        case SystemColor::separator: return ink.opacity(high ? 0.3 : 0.1);
        case SystemColor::control: return dark ? Color::gray(0.35) : Color::white();
        case SystemColor::controlText: return ink.opacity(0.85);
        case SystemColor::selectedContent: return Color::white();
        case SystemColor::selectedContentBackground: return dark ? Color::rgb(10, 132, 255) : Color::rgb(0, 99, 225);
        case SystemColor::unemphasizedSelectedContentBackground: return dark ? Color::gray(0.27) : Color::gray(0.86);
        case SystemColor::placeholderText: return ink.opacity(0.25);
        case SystemColor::link: return dark ? Color::rgb(65, 156, 255) : Color::rgb(0, 104, 218);
        case SystemColor::shadow: return Color::black().opacity(0.3);
    }
    // This is reached only for a value outside the listed colours.
    return ink;
}

Color hierarchical(Color primary, HierarchicalLevel level) { return primary.opacity(levelFactor(level)); }

Color primaryForeground(const EnvironmentValues& environment) {
    const auto scheme = environment.get<ColorSchemeKey>();
    const auto contrast = environment.get<ColorSchemeContrastKey>();
    const Color label = systemColor(SystemColor::label, scheme, contrast);
    const auto style = environment.get<detail::ForegroundKey>();
    // With no foreground style set, the label colour is the primary foreground.
    if (!style) return label;
    const Paint& paint = *style;
    if (auto* c = std::get_if<Color>(&paint.value)) return c->opacity(paint.opacity);
    if (auto* s = std::get_if<SystemColor>(&paint.value))
        return systemColor(*s, scheme, contrast).opacity(paint.opacity);
    // A hierarchy level set as the foreground is built on the label colour, not on itself.
    if (auto* h = std::get_if<HierarchicalLevel>(&paint.value)) return hierarchical(label, *h).opacity(paint.opacity);
    const auto& gradient = std::get<LinearGradient>(paint.value);
    // An empty gradient falls back to the label colour; otherwise its first stop stands for the
    // gradient.
    if (gradient.stops.empty()) return label;
    // The foreground is cleared for this call. A hierarchical stop calls `primaryForeground`
    // again, which would otherwise find the same gradient and recurse without end.
    return stopColor(gradient.stops.front(), environment.with<detail::ForegroundKey>(std::nullopt));
}

Color accentColor(const EnvironmentValues& environment) {
    const auto tint = environment.get<detail::TintKey>();
    if (tint) {
        // The tint counts only if it resolves to a plain colour; a gradient tint falls back to the
        // system accent.
        const ResolvedPaint paint = resolvePaint(*tint, environment);
        if (auto* c = std::get_if<Color>(&paint)) return *c;
    }
    return systemColor(SystemColor::accent, environment.get<ColorSchemeKey>(),
                       environment.get<ColorSchemeContrastKey>());
}

ResolvedPaint resolvePaint(const Paint& paint, const EnvironmentValues& environment) {
    const auto scheme = environment.get<ColorSchemeKey>();
    const auto contrast = environment.get<ColorSchemeContrastKey>();
    if (auto* c = std::get_if<Color>(&paint.value)) return c->opacity(paint.opacity);
    if (auto* s = std::get_if<SystemColor>(&paint.value))
        return systemColor(*s, scheme, contrast).opacity(paint.opacity);
    if (auto* h = std::get_if<HierarchicalLevel>(&paint.value)) {
        // The hierarchy is built on the environment's primary colour.
        return hierarchical(primaryForeground(environment), *h).opacity(paint.opacity);
    }
    const auto& gradient = std::get<LinearGradient>(paint.value);
    ResolvedGradient resolved;
    resolved.startPoint = gradient.startPoint;
    resolved.endPoint = gradient.endPoint;
    for (const auto& stop : gradient.stops) {
        // The paint's opacity is applied after each stop's own opacity, and each stop keeps its
        // location.
        resolved.stops.push_back({stopColor(stop, environment).opacity(paint.opacity), stop.location});
    }
    return resolved;
}

}  // namespace zentra
