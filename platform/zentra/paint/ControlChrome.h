#pragma once

#include "platform/zentra/paint/PaintGeometry.h"

#include <cairo.h>

#include <string_view>
#include <vector>

namespace zentra::paint {

// How a control is shown at the moment it is painted. A plain value the tree painter fills
// from a node's state; any executor.
struct ControlLook {
    bool isEnabled = true;
    bool isPressed = false;
    bool isFocused = false;
    bool isHovered = false;
};

// The chrome of each standard control in the light settings-pane look, drawn into the
// frame that layout gave it. Labels and values are text and are drawn by the text painter
// in the content boxes these functions answer; chrome is never text. Stateless.

// A switch: a capsule track, accent when on, with a white knob at the matching end.
void drawSwitch(cairo_t* cr, const Rect& frame, bool isOn, const ControlLook& look);
// A check box or a radio button (a circle) in a square frame.
void drawCheckbox(cairo_t* cr, const Rect& frame, bool isOn, const ControlLook& look);
void drawRadioButton(cairo_t* cr, const Rect& frame, bool isOn, const ControlLook& look);

// A push button with a rounded or capsule bezel. `isProminent` fills it with the accent
// (the default action); `isDestructive` tints the title only, so it is not chrome.
enum class BezelShape { rounded, capsule };
void drawPushButton(cairo_t* cr, const Rect& frame, BezelShape shape, bool isProminent, const ControlLook& look);
// A pop-up button: a bezel with the up-and-down chevrons in an accent square at its
// trailing end. Answers the box left for the current value's text.
Rect drawPopUpButton(cairo_t* cr, const Rect& frame, const ControlLook& look);
// A pull-down menu button: bezel and one down chevron; answers the label box.
Rect drawPullDownButton(cairo_t* cr, const Rect& frame, const ControlLook& look);

// A segmented control with `count` equal segments and one selected (or none, -1). Answers
// each segment's label box.
std::vector<Rect> drawSegmentedControl(cairo_t* cr, const Rect& frame, int count, int selected,
                                       const ControlLook& look);

// A slider: the track along the top of the frame, filled in the accent up to `fraction`
// (0 to 1) when it has no ticks, tick marks below it at the given fractions, and a round
// knob whose centre is where the fraction lies on the track (sliderKnobCentreX).
void drawSlider(cairo_t* cr, const Rect& frame, double fraction, const std::vector<double>& tickFractions,
                const ControlLook& look);
double sliderKnobCentreX(const Rect& frame, double fraction);
double sliderFraction(const Rect& frame, double x);

// A text field: white field with a thin border and a focus ring around it while focused;
// the caret is a one-point bar at window x `x` between `top` and `bottom`.
void drawTextField(cairo_t* cr, const Rect& frame, const ControlLook& look);
void drawCaret(cairo_t* cr, double x, double top, double bottom, double scale);
// The blue halo around a focused control of the given shape.
void drawFocusRing(cairo_t* cr, const Rect& frame, double cornerRadius);

// A stepper's two halves, stacked, beside a time field.
void drawStepper(cairo_t* cr, const Rect& frame, const ControlLook& look);
// A determinate bar (fraction 0 to 1) or, with a negative fraction, the indeterminate spinner
// at the given phase (0 to 1, one turn).
void drawProgress(cairo_t* cr, const Rect& frame, double fraction, double phase);
// A help button: a small round bezel holding a question mark.
void drawHelpButton(cairo_t* cr, const Rect& frame, const ControlLook& look);

}  // namespace zentra::paint
