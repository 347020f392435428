/*
 * Splits a time picker's control frame into the bordered field and the stepper at its trailing
 * side, then places the hour digits, the colon and the minute digits side by side inside the
 * field. Each of these is as wide as its text measured in the font's monospaced design.
 */
#include "platform/zentra/core/TimeField.h"

#include "platform/zentra/core/ControlMetrics.h"
#include "platform/zentra/core/TextLayout.h"

#include <algorithm>

namespace zentra {

namespace {

// Measured on one line with no width limit, so the result is the text's natural width.
double widthOf(const char* text, const Font& font) {
    TextContent content;
    content.text = text;
    content.lineLimit = 1;
    return measureText(content, font, -1).size.width;
}

}  // namespace

TimeFieldParts timeFieldParts(const Rect& control, const Font& font) {
    constexpr double kStepperGap = 4, kInset = 6;
    TimeFieldParts parts;
    parts.field = control;
    // Clamped at zero, so a control narrower than the stepper plus its gap gives an empty field,
    // not a negative width.
    parts.field.width = std::max(0.0, control.width - metrics::kStepperWidth - kStepperGap);
    parts.stepper = {parts.field.maxX() + kStepperGap, control.y, metrics::kStepperWidth, control.height};
    const Font digits = font.monospaced();
    const double pair = widthOf("00", digits), colon = widthOf(":", digits);
    parts.hours = {parts.field.x + kInset, parts.field.y, pair, parts.field.height};
    parts.colon = {parts.hours.maxX(), parts.field.y, colon, parts.field.height};
    parts.minutes = {parts.colon.maxX(), parts.field.y, pair, parts.field.height};
    return parts;
}

}  // namespace zentra
