#pragma once

#include "platform/zentra/core/Geometry.h"

#include <variant>
#include <vector>

// Colours and fills. Views describe fills as a Paint (a fixed colour, a system colour, a level
// of the foreground hierarchy, or a gradient); evaluation resolves every Paint against the
// environment (colour scheme, contrast, foreground) into a ResolvedPaint that the painter
// draws as is. Values only: any executor.
namespace zentra {

// Straight (not premultiplied) sRGB components, 0 to 1.
struct Color {
    double red = 0;
    double green = 0;
    double blue = 0;
    double alpha = 1;
    friend bool operator==(const Color&, const Color&) = default;

    Color opacity(double factor) const { return {red, green, blue, alpha * factor}; }

    static constexpr Color clear() { return {0, 0, 0, 0}; }
    static constexpr Color black() { return {0, 0, 0, 1}; }
    static constexpr Color white() { return {1, 1, 1, 1}; }
    static constexpr Color gray(double white, double alpha = 1) { return {white, white, white, alpha}; }
    static constexpr Color rgb(int r, int g, int b, double alpha = 1) {
        return {r / 255.0, g / 255.0, b / 255.0, alpha};
    }
};

enum class ColorScheme { light, dark };
enum class ColorSchemeContrast { standard, increased };

// The platform's named colours; their values depend on scheme and contrast (SystemColors.h).
enum class SystemColor {
    red,
    orange,
    yellow,
    green,
    blue,
    gray,
    accent,
    label,
    secondaryLabel,
    tertiaryLabel,
    quaternaryLabel,
    quinaryLabel,
    windowBackground,
    controlBackground,
    groupedBackground,
    separator,
    control,
    controlText,
    selectedContent,
    selectedContentBackground,
    unemphasizedSelectedContentBackground,
    placeholderText,
    link,
    shadow
};

// The levels of the foreground style: primary is the environment's foreground colour, the
// others fade it the way the platform's secondary and tertiary labels do.
enum class HierarchicalLevel { primary, secondary, tertiary, quaternary, quinary };

struct GradientStop {
    Color color;
    double location = 0;
    friend bool operator==(const GradientStop&, const GradientStop&) = default;
};

struct Paint;

// A linear gradient between two unit points of the filled box; stop colours are Paints so a
// system colour with an opacity can be a stop.
struct LinearGradient {
    struct Stop {
        std::variant<Color, SystemColor, HierarchicalLevel> color;
        double opacity = 1;
        double location = 0;
        friend bool operator==(const Stop&, const Stop&) = default;
    };
    std::vector<Stop> stops;
    UnitPoint startPoint = UnitPoint::top();
    UnitPoint endPoint = UnitPoint::bottom();
    friend bool operator==(const LinearGradient&, const LinearGradient&) = default;
};

// A fill as views describe it.
struct Paint {
    std::variant<Color, SystemColor, HierarchicalLevel, LinearGradient> value = Color::clear();
    double opacity = 1;
    friend bool operator==(const Paint&, const Paint&) = default;

    Paint() = default;
    Paint(Color color) : value(color) {}
    Paint(SystemColor color) : value(color) {}
    Paint(HierarchicalLevel level) : value(level) {}
    Paint(LinearGradient gradient) : value(std::move(gradient)) {}
    Paint withOpacity(double factor) const {
        Paint copy = *this;
        copy.opacity *= factor;
        return copy;
    }
};

// A gradient with concrete colours; points are unit points of the box it fills.
struct ResolvedGradient {
    std::vector<GradientStop> stops;
    UnitPoint startPoint;
    UnitPoint endPoint;
    friend bool operator==(const ResolvedGradient&, const ResolvedGradient&) = default;
};

// A fill ready for the painter.
using ResolvedPaint = std::variant<Color, ResolvedGradient>;

}  // namespace zentra
