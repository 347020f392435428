#pragma once

#include "arrangement/ArrangementCanvas.h"
#include "arrangement/ArrangementProxy.h"
#include "arrangement/MenuBarStrip.h"

#include "platform/Zentra.h"

#include <functional>
#include <memory>
#include <optional>

namespace displays {

// The coordinate space of the canvas content: tiles and the strip report drags in it.
inline constexpr const char* kArrangementCanvasSpace = "arrangementCanvas";

// What a tile draws of its display, from the values its tile read: the picture, the
// menu-bar layer and the mirror shade. A value compared as such, so a tile evaluated again
// for a write that changed nothing it shows keeps the layers it drew.
struct DisplayTileLayers {
    std::shared_ptr<const zentra::Bitmap> picture;
    double width = 0;
    double height = 0;
    MenuBarStyle style = MenuBarStyle::noMenu;
    std::optional<double> mirrorShade;  // the shade's opacity over a mirror, none otherwise
    zentra::View body() const;
    friend bool operator==(const DisplayTileLayers&, const DisplayTileLayers&) = default;
};

// The tile of one display on the canvas: its desktop picture, the menu-bar mark, the mirror
// shade, rounded corners and outline, a popover with its name while hovered, and the items of
// its menu ("Stop Mirroring", "Disconnect"), which the canvas tile attaches. Placed in canvas
// coordinates. A view value; main actor.
struct DisplayItemView {
    DisplayItemProxyRef proxy;
    zentra::State<bool> hover{false};
    // Whether the tile names its display as the pointer resting on it does: the canvas sets
    // it while the tile has the keyboard focus. Dismissing the popover clears it.
    std::optional<zentra::Binding<bool>> named;
    zentra::View body() const;
    zentra::View displayMenu() const;
    zentra::View popoverContent() const;
    // The same proxy: the toolkit keeps the evaluated tile (its own reads of the proxy
    // evaluate it again when they change). The hover state is the view's, not its value.
    friend bool operator==(const DisplayItemView& a, const DisplayItemView& b) { return a.proxy == b.proxy; }
};

// One tile as the canvas places it: the display's tile at its place plus the drag offset,
// with its drag gesture, its menu, its keyboard focus (arrows move it as a drag by a step
// does), its labels and its opacity. Its reads of the proxy are its own, so a
// drag event evaluates the tiles it moves, not the canvas. A view value; main actor.
struct CanvasTile {
    DisplayItemProxyRef proxy;
    std::shared_ptr<ArrangementCanvas> canvas;
    std::shared_ptr<ArrangementProxy> model;
    bool changing = false;  // the manager is changing the configuration: no dragging
    // Whose menu the tile opens: its display and every display the pane knows, which its
    // menu may name (its mirror set's sections, its mirror targets). An open menu closes
    // when this changes, so it never offers a display that has left.
    zentra::ViewId menuOwner;
    // Whether the tile shows its display's name for the keyboard focus it has.
    zentra::State<bool> named{false};
    zentra::View body() const;
    // Its state lives with its place in the tree.
    friend bool operator==(const CanvasTile& a, const CanvasTile& b) {
        return a.proxy == b.proxy && a.canvas == b.canvas && a.model == b.model && a.changing == b.changing &&
               a.menuOwner == b.menuOwner;
    }
};

// The menu-bar strip over the main tile's top edge; dragging it onto another tile of this
// computer makes that display the main display. A view value; main actor.
struct MenuBar {
    std::shared_ptr<ArrangementProxy> model;
    DisplayItemProxyRef mainScreenProxy;
    zentra::State<std::shared_ptr<MenuBarDrag>> drag{std::shared_ptr<MenuBarDrag>()};
    zentra::View body() const;
    // The same strip of the same tile: its drag state lives with its place in the tree.
    friend bool operator==(const MenuBar& a, const MenuBar& b) {
        return a.model == b.model && a.mainScreenProxy == b.mainScreenProxy;
    }
};

// The arrangement canvas: every display as a tile, the menu-bar strip on top, dragging with
// snapping. A view value; main actor. The drag in progress ends cleanly when the canvas
// leaves the tree.
struct ArrangementView {
    zentra::State<std::shared_ptr<ArrangementCanvas>> canvas{std::shared_ptr<ArrangementCanvas>()};
    // Whether a sheet stands over the canvas; when one comes up, a tile the keyboard holds is
    // put back, as Escape puts it back. None: no sheet ever does.
    std::function<bool()> covered;
    zentra::View body() const;
    // A canvas takes nothing from its parent, and its state lives with its place in the
    // tree: one made again (the sheet's content made again) shows what the one it replaces
    // shows, which it keeps.
    friend bool operator==(const ArrangementView&, const ArrangementView&) { return true; }
};

// The label of the sheet's and the display page's buttons: the localized key.
zentra::View buttonLabel(const char* key);

}  // namespace displays
