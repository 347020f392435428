/*
 * Formats geometry values as the text that log lines use.
 */
#include "platform/lattica/Geometry.h"

#include <charconv>

std::string JvFloatText(JvFloat value) {
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    std::string text(buffer, result.ptr);
    // The shortest form of 1920 is "1920", which gains ".0"; "1e+20", "inf" and "nan" already
    // contain e or n and are left as they are.
    if (text.find_first_of(".eEn") == std::string::npos) text += ".0";
    return text;
}

std::string JvPointText(JvPoint point) { return "(" + JvFloatText(point.x) + ", " + JvFloatText(point.y) + ")"; }
