/*
 * Draws the chrome of the standard controls with cairo, as shapes and symbols and never text, and
 * answers the boxes left for their labels. The switch, check box, radio button, push, pop-up,
 * pull-down and help button each compute the box their chrome covers, build a key from a
 * ChromeKind word, that box and the look, and pass drawKept (drawKeptRow for pop-ups) the reach,
 * the key and a callback that paints through the matching static Afresh function. Every Afresh
 * function, and the segmented control, slider, text field and stepper, opens a DisabledFade first,
 * so a disabled control's chrome, focus ring included, is composited as one group. The caret,
 * focus ring and progress drawing have no fade of their own and follow the caller's context.
 */
#include "platform/zentra/paint/ControlChrome.h"

#include "platform/zentra/paint/ControlMetrics.h"
#include "platform/zentra/paint/KeptDrawing.h"
#include "platform/zentra/paint/Shapes.h"
#include "platform/zentra/paint/Symbols.h"

#include <algorithm>
#include <cmath>

namespace zentra::paint {
namespace {

// Disabled controls are drawn in a group that is composited at reduced opacity, so every
// part of the chrome fades by the same amount.
class DisabledFade {
public:
    // Pushes a group only for a disabled control. Every drawing call after it lands in the group
    // until the destructor runs, so the fade must be built before the first shape is drawn.
    DisabledFade(cairo_t* cr, bool isEnabled) : _cr(cr), _active(!isEnabled) {
        if (_active) cairo_push_group(cr);
    }
    // Pops only when the constructor pushed, so each push is matched by one pop and enabled
    // controls draw straight onto the target.
    ~DisabledFade() {
        if (!_active) return;
        cairo_pop_group_to_source(_cr);
        cairo_paint_with_alpha(_cr, palette::kDisabledOpacity);
    }
    // A copy would pop and paint the same group a second time when it is destroyed.
    DisabledFade(const DisabledFade&) = delete;
    DisabledFade& operator=(const DisabledFade&) = delete;

private:
    cairo_t* _cr;
    bool _active;
};

// The box is centred on the frame's midpoint whatever the frame's size: frame {0, 0, 100, 20} with
// a 16 by 16 box gives {42, 2, 16, 16}.
Rect centredBox(const Rect& frame, double width, double height) {
    return {frame.midX() - width / 2, frame.midY() - height / 2, width, height};
}

// Chrome reaches past its box by its shadow, and by the focus ring when focused.
Rect chromeReach(const Rect& box, const ControlLook& look) {
    // The focus ring's stroke reaches 3.5 points beyond the box (see drawFocusRing with a width of
    // 3), which fits inside 6. Example: box {10, 10, 20, 20} unfocused gives {7, 7, 26, 26}.
    const double margin = look.isFocused ? 6 : 3;
    return {box.x - margin, box.y - margin, box.width + 2 * margin, box.height + 2 * margin};
}

// What chrome drawn in `box` depends on besides where it lies: the kind of control, the
// box's size and the look.
KeptKey chromeKey(std::uint64_t kind, const Rect& box, const ControlLook& look) {
    // Callers chain more words or flags onto the key, such as isOn, the bezel shape or prominence,
    // before taking value().
    KeptKey key;
    key.word(kind).rect(box).flag(look.isEnabled).flag(look.isPressed).flag(look.isFocused).flag(look.isHovered);
    return key;
}

// Starts at 1 and keeps each kind distinct, so two controls with the same box and look never share
// a key. New kinds must take new values.
enum ChromeKind : std::uint64_t {
    switchChrome = 1,
    checkboxChrome,
    radioChrome,
    pushChrome,
    popUpChrome,
    pullDownChrome,
    helpChrome
};

// Shadow, then fill, then border: each later layer paints over the one before. A pressed look
// replaces the given fill.
void drawBezel(cairo_t* cr, const Rect& box, double radius, const Color& fill, const ControlLook& look) {
    paintShadow(cr, box, radius, 1, 0.5, palette::kControlShadow);
    fillRoundedRect(cr, box, radius, look.isPressed ? palette::kControlPressedFill : fill);
    strokeRoundedRect(cr, box, radius, 0.5, palette::kControlBorder);
}

// The border path is inset by 0.25 so that the 0.5-wide stroke lies wholly inside the knob's
// ellipse, over the white fill.
void drawKnob(cairo_t* cr, const Rect& knob) {
    paintShadow(cr, knob, knob.height / 2, 1.5, 0.5, palette::kControlShadow.opacity(2));
    cairo_new_path(cr);
    addEllipsePath(cr, knob);
    setSource(cr, palette::kWhite);
    cairo_fill(cr);
    cairo_new_path(cr);
    addEllipsePath(cr, inset(knob, 0.25, 0.25));
    setSource(cr, palette::kControlBorder);
    cairo_set_line_width(cr, 0.5);
    cairo_stroke(cr);
}

}  // namespace

// The knob is a square of the track's height less 1.5 on each side. With a 20-point track it is 17
// points wide and sits 1.5 from the trailing end when on, or from the leading end when off. Only
// the off track gets a separator outline.
static void drawSwitchAfresh(cairo_t* cr, const Rect& frame, bool isOn, const ControlLook& look) {
    DisabledFade fade(cr, look.isEnabled);
    Rect track = centredBox(frame, metrics::kSwitchWidth, metrics::kSwitchHeight);
    Color fill = isOn ? (look.isPressed ? palette::kAccentPressed : palette::kAccent) : palette::kSwitchOffTrack;
    fillRoundedRect(cr, track, track.height / 2, fill, CornerStyle::circular);
    if (!isOn) strokeRoundedRect(cr, track, track.height / 2, 0.5, palette::kSeparator, CornerStyle::circular);
    double inset = 1.5;
    double side = track.height - 2 * inset;
    double knobX = isOn ? track.maxX() - inset - side : track.x + inset;
    drawKnob(cr, {knobX, track.y + inset, side, side});
    if (look.isFocused) drawFocusRing(cr, track, track.height / 2);
}

// The on state has no shadow or border, only the accent fill with a checkmark inset by 2. The off
// state uses the full bezel, which also shows the pressed fill.
static void drawCheckboxAfresh(cairo_t* cr, const Rect& frame, bool isOn, const ControlLook& look) {
    DisabledFade fade(cr, look.isEnabled);
    Rect box = centredBox(frame, metrics::kCheckboxSize, metrics::kCheckboxSize);
    if (isOn) {
        fillRoundedRect(cr, box, 3.5, palette::kAccent);
        drawSymbol(cr, "checkmark", inset(box, 2, 2), palette::kWhite, 700);
    } else {
        drawBezel(cr, box, 3.5, palette::kControlFill, look);
    }
    if (look.isFocused) drawFocusRing(cr, box, 3.5);
}

// On draws an accent disc with a white dot 5.5 points across at its centre. Off draws a round
// bezel, since a radius of half the height turns the square into a circle.
static void drawRadioButtonAfresh(cairo_t* cr, const Rect& frame, bool isOn, const ControlLook& look) {
    DisabledFade fade(cr, look.isEnabled);
    Rect box = centredBox(frame, metrics::kCheckboxSize, metrics::kCheckboxSize);
    if (isOn) {
        cairo_new_path(cr);
        addEllipsePath(cr, box);
        setSource(cr, palette::kAccent);
        cairo_fill(cr);
        cairo_new_path(cr);
        addEllipsePath(cr, centredBox(box, 5.5, 5.5));
        setSource(cr, palette::kWhite);
        cairo_fill(cr);
    } else {
        drawBezel(cr, box, box.height / 2, palette::kControlFill, look);
    }
    if (look.isFocused) drawFocusRing(cr, box, box.height / 2);
}

// A capsule's radius is half the frame height. The prominent fill draws its own shadow and has no
// border, while the plain bezel gets drawBezel's border and pressed fill.
static void drawPushButtonAfresh(cairo_t* cr, const Rect& frame, BezelShape shape, bool isProminent,
                                 const ControlLook& look) {
    DisabledFade fade(cr, look.isEnabled);
    double radius = shape == BezelShape::capsule ? frame.height / 2 : metrics::kButtonCornerRadius;
    if (isProminent) {
        paintShadow(cr, frame, radius, 1, 0.5, palette::kControlShadow);
        Color fill = look.isPressed ? palette::kAccentPressed : palette::kAccent;
        fillRoundedRect(cr, frame, radius, fill,
                        shape == BezelShape::capsule ? CornerStyle::circular : CornerStyle::continuous);
    } else {
        drawBezel(cr, frame, radius, palette::kControlFill, look);
    }
    if (look.isFocused) drawFocusRing(cr, frame, radius);
}

// The indicator is at most kPopUpIndicator wide and at most the frame height less 5, so it keeps
// 2.5 points above and below and sits 2.5 from the trailing edge. The label box's right edge
// always reserves the full kPopUpIndicator, even when the indicator is smaller.
static Rect drawPopUpButtonAfresh(cairo_t* cr, const Rect& frame, const ControlLook& look) {
    {
        DisabledFade fade(cr, look.isEnabled);
        drawBezel(cr, frame, metrics::kButtonCornerRadius, palette::kControlFill, look);
        double side = std::min(metrics::kPopUpIndicator, frame.height - 5);
        Rect indicator{frame.maxX() - side - 2.5, frame.midY() - side / 2, side, side};
        fillRoundedRect(cr, indicator, 3.5, palette::kAccent);
        drawSymbol(cr, "chevron.up.chevron.down", inset(indicator, 2, 1.5), palette::kWhite, 600);
        if (look.isFocused) drawFocusRing(cr, frame, metrics::kButtonCornerRadius);
    }
    double left = frame.x + 9;
    double right = frame.maxX() - metrics::kPopUpIndicator - 8;
    return {left, frame.y, std::max(0.0, right - left), frame.height};
}

// The chevron takes a 9 by 8 box starting 16 points before the trailing edge. The label box starts
// 8 in and gives up 28 of the width: a 100-point frame leaves 72. Widths below 28 give 0.
static Rect drawPullDownButtonAfresh(cairo_t* cr, const Rect& frame, const ControlLook& look) {
    {
        DisabledFade fade(cr, look.isEnabled);
        drawBezel(cr, frame, metrics::kButtonCornerRadius, palette::kControlFill, look);
        Rect chevron{frame.maxX() - 16, frame.midY() - 4, 9, 8};
        drawSymbol(cr, "chevron.down", chevron, palette::kSecondaryLabel, 600);
        if (look.isFocused) drawFocusRing(cr, frame, metrics::kButtonCornerRadius);
    }
    return {frame.x + 8, frame.y, std::max(0.0, frame.width - 8 - 20), frame.height};
}

// With no segments it returns an empty list and draws nothing, not even the focus ring.
std::vector<Rect> drawSegmentedControl(cairo_t* cr, const Rect& frame, int count, int selected,
                                       const ControlLook& look) {
    std::vector<Rect> boxes;
    if (count <= 0) return boxes;
    DisabledFade fade(cr, look.isEnabled);
    double radius = metrics::kButtonCornerRadius + 0.5;
    fillRoundedRect(cr, frame, radius, palette::kSwitchOffTrack);
    // Segments split the width evenly: 300 points and 3 segments give boxes at x, x+100 and x+200,
    // each 100 wide.
    double width = frame.width / count;
    for (int i = 0; i < count; ++i) boxes.push_back({frame.x + i * width, frame.y, width, frame.height});
    for (int i = 1; i < count; ++i) {
        // The separators on both sides of the selected segment are left out because its raised
        // knob covers that edge. With selected at -1, no index matches, so every separator is
        // drawn.
        if (i == selected || i == selected + 1) continue;
        // Rounded to a whole point plus 0.25 so that the 0.5-wide line covers exactly the first
        // half-point after that whole point.
        double x = std::round(frame.x + i * width) + 0.25;
        cairo_new_path(cr);
        cairo_move_to(cr, x, frame.y + 5);
        cairo_line_to(cr, x, frame.maxY() - 5);
        setSource(cr, palette::kSeparator);
        cairo_set_line_width(cr, 0.5);
        cairo_stroke(cr);
    }
    if (selected >= 0 && selected < count) {
        // The knob is inset 1.5 and its radius is reduced by 1.5 to stay concentric with the
        // track. It gets a default look, so it never shows the pressed fill. An index outside 0 to
        // count-1 draws no knob.
        Rect knob = inset(boxes[selected], 1.5, 1.5);
        drawBezel(cr, knob, radius - 1.5, palette::kControlFill, {});
    }
    if (look.isFocused) drawFocusRing(cr, frame, radius);
    return boxes;
}

// Both use only the frame's x and width through zentra::metrics, the same measures that layout and
// hit testing use.
double sliderKnobCentreX(const Rect& frame, double fraction) {
    return metrics::sliderKnobCentreX(frame.x, frame.width, fraction);
}

double sliderFraction(const Rect& frame, double x) { return metrics::sliderFractionAt(frame.x, frame.width, x); }

// The track is centred kControlHeight/2 below the frame's top, not at its middle. It runs 2 points
// past the knob centre's travel at each end.
void drawSlider(cairo_t* cr, const Rect& frame, double fraction, const std::vector<double>& tickFractions,
                const ControlLook& look) {
    DisabledFade fade(cr, look.isEnabled);
    double half = metrics::kSliderKnobDiameter / 2;
    double trackY = frame.y + metrics::kControlHeight / 2;
    Rect track{frame.x + half - 2, trackY - metrics::kSliderTrackHeight / 2, frame.width - 2 * half + 4,
               metrics::kSliderTrackHeight};
    fillRoundedRect(cr, track, track.height / 2, palette::kSliderTrack, CornerStyle::circular);
    double knobX = sliderKnobCentreX(frame, fraction);
    // The accent fill runs from the track's start to the knob centre, and only on sliders without
    // ticks.
    if (tickFractions.empty()) {
        fillRoundedRect(cr, {track.x, track.y, knobX - track.x, track.height}, track.height / 2, palette::kAccent,
                        CornerStyle::circular);
    }
    if (!tickFractions.empty()) {
        setSource(cr, palette::kSecondaryLabel);
        cairo_set_line_width(cr, 1);
        for (double tick : tickFractions) {
            // Ticks snap to the nearest half point: a centre at 10.3 gives round(20.6)/2 = 10.5.
            // Each tick starts 1 point below the knob's bottom and runs 4 points down.
            double x = std::round(sliderKnobCentreX(frame, tick) * 2) / 2;
            cairo_new_path(cr);
            cairo_move_to(cr, x, trackY + half + 1);
            cairo_line_to(cr, x, trackY + half + 5);
            cairo_stroke(cr);
        }
    }
    // The knob is drawn last so it covers the track fill and ticks. The focus ring circles the
    // knob only.
    drawKnob(cr, {knobX - half, trackY - half, 2 * half, 2 * half});
    if (look.isFocused) drawFocusRing(cr, {knobX - half, trackY - half, 2 * half, 2 * half}, half);
}

void drawTextField(cairo_t* cr, const Rect& frame, const ControlLook& look) {
    DisabledFade fade(cr, look.isEnabled);
    double radius = metrics::kTextFieldCornerRadius;
    fillRoundedRect(cr, frame, radius, palette::kControlFill);
    strokeRoundedRect(cr, frame, radius, 0.5, palette::kControlBorder.opacity(1.4));
    if (look.isFocused) drawFocusRing(cr, frame, radius);
}

// The caret is snapped to the centre of a device pixel: with scale 2 and x 10.3, round(20.6) = 21,
// so it sits at 21.5 / 2 = 10.75 points.
void drawCaret(cairo_t* cr, double x, double top, double bottom, double scale) {
    double width = 1;
    double snapped = (std::round(x * scale) + 0.5) / scale;
    cairo_new_path(cr);
    cairo_move_to(cr, snapped, top);
    cairo_line_to(cr, snapped, bottom);
    setSource(cr, palette::kLabel);
    cairo_set_line_width(cr, width);
    cairo_stroke(cr);
}

// The path sits width/2 + 0.5 outside the frame, so a 3-wide stroke spans from 0.5 to 3.5 points
// outside. The radius grows by the same amount, which keeps the ring concentric with the control's
// corners.
void drawFocusRing(cairo_t* cr, const Rect& frame, double cornerRadius) {
    double width = metrics::kFocusRingWidth;
    Rect ring = inset(frame, -width / 2 - 0.5, -width / 2 - 0.5);
    cairo_new_path(cr);
    addRoundedRectPath(cr, ring, cornerRadius + width / 2 + 0.5, CornerStyle::continuous);
    setSource(cr, palette::kFocusRing);
    cairo_set_line_width(cr, width);
    cairo_stroke(cr);
}

// The separator sits on the rounded middle plus 0.25, like the segment separators. Each chevron's
// box is half the height less 3, which leaves 2 points at the outer edge and 1 at the middle. The
// stepper draws no focus ring.
void drawStepper(cairo_t* cr, const Rect& frame, const ControlLook& look) {
    DisabledFade fade(cr, look.isEnabled);
    drawBezel(cr, frame, 4, palette::kControlFill, look);
    cairo_new_path(cr);
    cairo_move_to(cr, frame.x + 2, std::round(frame.midY()) + 0.25);
    cairo_line_to(cr, frame.maxX() - 2, std::round(frame.midY()) + 0.25);
    setSource(cr, palette::kSeparator);
    cairo_set_line_width(cr, 0.5);
    cairo_stroke(cr);
    Rect upper{frame.x + 3, frame.y + 2, frame.width - 6, frame.height / 2 - 3};
    Rect lower{frame.x + 3, frame.midY() + 1, frame.width - 6, frame.height / 2 - 3};
    drawSymbol(cr, "chevron.up", upper, palette::kSecondaryLabel, 600);
    drawSymbol(cr, "chevron.down", lower, palette::kSecondaryLabel, 600);
}

// A fraction of 0 or more draws a bar 6 points high, with its fill clamped to the bar's width. A
// negative fraction fails the test and draws the spinner, and so does NaN.
void drawProgress(cairo_t* cr, const Rect& frame, double fraction, double phase) {
    if (fraction >= 0) {
        Rect bar{frame.x, frame.midY() - 3, frame.width, 6};
        fillRoundedRect(cr, bar, 3, palette::kSliderTrack, CornerStyle::circular);
        fillRoundedRect(cr, {bar.x, bar.y, bar.width * std::clamp(fraction, 0.0, 1.0), bar.height}, 3, palette::kAccent,
                        CornerStyle::circular);
        return;
    }
    // Twelve spokes fading round the circle; `phase` picks which one is darkest.
    double radius = std::min(frame.width, frame.height) / 2;
    // A phase of 0.5 gives lead 6. A phase of 1 wraps to spoke 0, the same as 0.
    int lead = static_cast<int>(std::floor(phase * 12)) % 12;
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    // Strokes are at least 1.5 wide or 18% of the radius. Each spoke runs from 45% to 90% of the
    // radius.
    cairo_set_line_width(cr, std::max(1.5, radius * 0.18));
    for (int i = 0; i < 12; ++i) {
        // Spoke 0 is at -90 degrees, which is straight up because cairo's y axis points down. Each
        // next spoke turns 30 degrees clockwise.
        double angle = i * M_PI / 6 - M_PI / 2;
        // The lead has age 0 and full opacity. The spoke just before it has age 1, and the one
        // after it has age 11, the faintest at 1 - 11/13, about 0.15. Dividing by 13 keeps every
        // spoke visible.
        int age = (lead - i + 12) % 12;
        setSource(cr, palette::kLabel.opacity(1.0 - age / 13.0));
        cairo_new_path(cr);
        cairo_move_to(cr, frame.midX() + radius * 0.45 * std::cos(angle),
                      frame.midY() + radius * 0.45 * std::sin(angle));
        cairo_line_to(cr, frame.midX() + radius * 0.9 * std::cos(angle), frame.midY() + radius * 0.9 * std::sin(angle));
        cairo_stroke(cr);
    }
}

// The layers match drawBezel's shadow, pressed-aware fill and 0.5 border, but the outline is an
// ellipse. The question mark is inset by 4.5, and no focus ring is drawn.
static void drawHelpButtonAfresh(cairo_t* cr, const Rect& frame, const ControlLook& look) {
    DisabledFade fade(cr, look.isEnabled);
    Rect box = centredBox(frame, metrics::kHelpButtonSize, metrics::kHelpButtonSize);
    paintShadow(cr, box, box.height / 2, 1, 0.5, palette::kControlShadow);
    cairo_new_path(cr);
    addEllipsePath(cr, box);
    setSource(cr, look.isPressed ? palette::kControlPressedFill : palette::kControlFill);
    cairo_fill(cr);
    cairo_new_path(cr);
    addEllipsePath(cr, inset(box, 0.25, 0.25));
    setSource(cr, palette::kControlBorder);
    cairo_set_line_width(cr, 0.5);
    cairo_stroke(cr);
    drawSymbol(cr, "questionmark", inset(box, 4.5, 4.5), palette::kLabel, 600);
}

// The public chrome: drawn once per look, size and place within a pixel, and copied in
// after that where it falls on plain ground.

void drawSwitch(cairo_t* cr, const Rect& frame, bool isOn, const ControlLook& look) {
    // The reach and key come from the centred track. The callback still takes the frame because
    // drawSwitchAfresh centres the track again itself. isOn is added because chromeKey lacks it.
    const Rect track = centredBox(frame, metrics::kSwitchWidth, metrics::kSwitchHeight);
    drawKept(cr, chromeReach(track, look), chromeKey(switchChrome, track, look).flag(isOn).value(),
             [&](cairo_t* c) { drawSwitchAfresh(c, frame, isOn, look); });
}

void drawCheckbox(cairo_t* cr, const Rect& frame, bool isOn, const ControlLook& look) {
    const Rect box = centredBox(frame, metrics::kCheckboxSize, metrics::kCheckboxSize);
    drawKept(cr, chromeReach(box, look), chromeKey(checkboxChrome, box, look).flag(isOn).value(),
             [&](cairo_t* c) { drawCheckboxAfresh(c, frame, isOn, look); });
}

void drawRadioButton(cairo_t* cr, const Rect& frame, bool isOn, const ControlLook& look) {
    const Rect box = centredBox(frame, metrics::kCheckboxSize, metrics::kCheckboxSize);
    drawKept(cr, chromeReach(box, look), chromeKey(radioChrome, box, look).flag(isOn).value(),
             [&](cairo_t* c) { drawRadioButtonAfresh(c, frame, isOn, look); });
}

void drawPushButton(cairo_t* cr, const Rect& frame, BezelShape shape, bool isProminent, const ControlLook& look) {
    // The bezel fills the whole frame, so the reach and key use the frame directly, with the shape
    // and prominence added.
    drawKept(cr, chromeReach(frame, look),
             chromeKey(pushChrome, frame, look).word(std::uint64_t(shape)).flag(isProminent).value(),
             [&](cairo_t* c) { drawPushButtonAfresh(c, frame, shape, isProminent, look); });
}

Rect drawPopUpButton(cairo_t* cr, const Rect& frame, const ControlLook& look) {
    // Between its ends (the bezel's corners with their shadow, and the indicator at the
    // trailing one, each within the reach's margin and the indicator's column of a side)
    // the chrome is the bezel's straight edges: pop-ups of any width share it.
    const Rect reach = chromeReach(frame, look);
    // The ends are the reach margin plus the indicator column and its 2.5-point inset. With an
    // unfocused look that is 3 + kPopUpIndicator + 2.5. The key's rect has zero width at the
    // origin, so only the height and look tell pop-ups apart.
    const double ends = (frame.x - reach.x) + metrics::kPopUpIndicator + 2.5;
    drawKeptRow(cr, reach, ends, chromeKey(popUpChrome, {0, 0, 0, frame.height}, look).value(),
                [&](cairo_t* c) { drawPopUpButtonAfresh(c, frame, look); });
    // The label's box is the frame's, however the chrome came.
    const double left = frame.x + 9;
    // This must match drawPopUpButtonAfresh's label box, because the callback's answer is dropped.
    const double right = frame.maxX() - metrics::kPopUpIndicator - 8;
    return {left, frame.y, std::max(0.0, right - left), frame.height};
}

Rect drawPullDownButton(cairo_t* cr, const Rect& frame, const ControlLook& look) {
    // The key holds the whole frame, so each pull-down size is kept apart, unlike pop-ups.
    drawKept(cr, chromeReach(frame, look), chromeKey(pullDownChrome, frame, look).value(),
             [&](cairo_t* c) { drawPullDownButtonAfresh(c, frame, look); });
    return {frame.x + 8, frame.y, std::max(0.0, frame.width - 8 - 20), frame.height};
}

void drawHelpButton(cairo_t* cr, const Rect& frame, const ControlLook& look) {
    const Rect box = centredBox(frame, metrics::kHelpButtonSize, metrics::kHelpButtonSize);
    drawKept(cr, chromeReach(box, look), chromeKey(helpChrome, box, look).value(),
             [&](cairo_t* c) { drawHelpButtonAfresh(c, frame, look); });
}

}  // namespace zentra::paint
