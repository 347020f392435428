#pragma once

#include "platform/zentra/core/GraphState.h"

#include <string>

// Presented layers: sheets, alerts, dialogs, popovers and file panels follow their flags;
// menus open from their controls. Every way a flag-bound layer goes away writes false to
// its flag (when it still reads true) and runs its dismissal action once. Toolkit-internal;
// main actor only.
namespace zentra::presentation {

// Brings the layers in line with what the presentation modifiers asked for.
void sync(GraphState& graph);
// Closes layer `index` and, first, every layer above it (topmost first).
void dismiss(GraphState& graph, std::size_t index);
void dismissKey(GraphState& graph, PresentationKey key);
// Opens the menu of a menu control, a menu-style picker or a context menu.
void openMenu(GraphState& graph, Node& presenter, Rect anchor, bool isContextMenu);
// Lays out every layer over the window.
void layoutLayers(GraphState& graph);
// Where a menu or popover of `size` stands beside `anchor` inside the window: below it,
// else above it, else beside it; never over the anchor while it fits anywhere, and always
// inside the window. `centred`: centred on the anchor rather than from its leading edge.
Rect placeNextTo(const Rect& anchor, Size size, Size window, double gap, bool centred);

// The file panel on top: a chosen path (written to, for an exporter), a cancel, a failure.
bool answerFilePanel(GraphState& graph, const std::string& path);
bool cancelFilePanel(GraphState& graph);
bool failFilePanel(GraphState& graph, const std::string& error);

// Writes `document` to `path` through a temporary file in the same folder; an error text
// when it could not, in which case nothing at `path` has changed.
std::string writeDocument(const FileDocument& document, const std::string& path);

}  // namespace zentra::presentation
