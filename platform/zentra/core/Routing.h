#pragma once

#include "platform/zentra/core/Events.h"
#include "platform/zentra/core/GraphState.h"

#include <optional>
#include <string>
#include <vector>

// Event handling, shared by the window and the test driver: hit testing on the laid-out
// tree, pressing and activating controls, drags, hover, scrolling, keyboard focus, text
// editing and key routing (Return to the default button, Escape to the cancel button or the
// top layer). Toolkit-internal; main actor only.
namespace zentra::routing {

void mouseDown(GraphState& graph, const MouseEvent& event);
void mouseDragged(GraphState& graph, const MouseEvent& event);
void mouseUp(GraphState& graph, const MouseEvent& event);
void mouseMoved(GraphState& graph, Point location);
void mouseExited(GraphState& graph);
void scrollWheel(GraphState& graph, const ScrollEvent& event);
bool keyDown(GraphState& graph, const KeyEvent& event);
void textInput(GraphState& graph, const std::string& text);
bool sendCommand(GraphState& graph, const std::string& selector);
void moveFocus(GraphState& graph, std::optional<Identity> identity);

// After layout: pressed, hovered, focused and editing state onto the nodes.
void decorate(GraphState& graph);
// After evaluation: focus follows the focus states that views bound.
void syncFocus(GraphState& graph);

// The nodes under `point`, outermost first; empty when a modal layer covers the point or
// nothing is there.
std::vector<Node*> hitTest(GraphState& graph, Point point);
// Where a secondary click lands: in the layer or window `hitTest` finds, the nodes under
// `point` down to the frontmost view that offers a context menu or lies within one that
// does. A view in front that offers none (a clear strip that only takes drags) lets the
// click through to the view beneath. Empty when no such view is there.
std::vector<Node*> menuHitTest(GraphState& graph, Point point);
// The chain from the root (or a layer's root) down to `identity`; empty when not found.
std::vector<Node*> pathTo(GraphState& graph, Identity identity);

// The actions a click on `node` performs (used by the driver for items it picks directly).
void activate(GraphState& graph, const std::vector<Node*>& path, Node& node);
// A slider's value for a pointer at `x`, snapped to its step and range.
double sliderValue(const SliderContent& slider, const Rect& track, double x);
// Where a slider's knob stands on its track for the slider's value.
Point sliderKnobCentre(const SliderContent& slider, const Rect& track);
// Sets a slider through its binding, with its editing callbacks around the change.
void setSliderValue(GraphState& graph, Node& slider, double value);
// A drag gesture's value for a pointer at `location`.
DragValue dragValue(GraphState& graph, Node& target, const DragGesture& gesture, Point start, Point location);

}  // namespace zentra::routing
