#pragma once

#include "platform/zentra/core/Font.h"
#include "platform/zentra/core/Geometry.h"

// The parts of a time picker, as the painter draws them and a click finds them: the field
// with the hours and the minutes, and the stepper beside it with its two arrows.
namespace zentra {

struct TimeFieldParts {
    Rect field;  // the bordered field holding "HH:MM"
    Rect hours;  // the two hour digits
    Rect colon;
    Rect minutes;  // the two minute digits
    Rect stepper;  // the arrows: the upper half steps up, the lower half down
};

// `control`: the picker's control frame; `font`: the picker's font (digits are set in its
// monospaced design).
TimeFieldParts timeFieldParts(const Rect& control, const Font& font);

}  // namespace zentra
