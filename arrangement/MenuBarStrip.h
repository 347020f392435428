#pragma once

#include "arrangement/ArrangementProxy.h"

#include "platform/lattica/Geometry.h"

#include <memory>

namespace displays {

// The main tile: in the first device of this computer, the first tile whose display has the
// menu bar and is not a linked tablet; null (after the error line "No main display found")
// when there is none. While a tile's display has left the machine and the list is not read
// again yet, none is found without the error line.
DisplayItemProxyRef findMainTile(const ArrangementProxy& model);

// The dragging of the menu-bar strip from the main tile to another tile of this computer:
// pick-up marks the main tile hovered, moves pass the hovered state from tile to tile, and
// the drop makes the target's display the main display. The strip view keeps one as state,
// so it survives the canvas's rebuilds; a relayout during the drag, which gives every tile
// its display's own mark again, does not change where the drop goes. Main actor.
class MenuBarDrag {
public:
    explicit MenuBarDrag(std::shared_ptr<ArrangementProxy> model) : _arrangementProxy(std::move(model)) {}

    // The main tile of the strip's current value.
    void setMainScreenProxy(DisplayItemProxyRef main) { _mainScreenProxy = std::move(main); }
    const DisplayItemProxyRef& mainScreenProxy() const { return _mainScreenProxy; }

    void dragChanged(JvPoint location, JvSize translation, bool isPressed);
    // The tile the menu bar goes to: the main tile when no tile is hovered or the last one
    // was left, else the hovered tile.
    DisplayItemProxyRef targetProxy() const;

    JvSize offset() const { return _offset; }
    bool isDragging() const { return _isDragging; }
    const DisplayItemProxyRef& mouseOverProxy() const { return _mouseOverProxy; }

private:
    // Gives back the marks this drag set that a relayout since replaced; a hovered tile the
    // relayout dropped counts as left.
    void keepMarksAcrossLayout();
    void markMouseOver(MenuBarStyle style);

    std::shared_ptr<ArrangementProxy> _arrangementProxy;
    DisplayItemProxyRef _mainScreenProxy;
    JvSize _offset;
    bool _isDragging = false;
    DisplayItemProxyRef _mouseOverProxy;
    // The mark this drag last gave `_mouseOverProxy`.
    MenuBarStyle _mouseOverStyle = MenuBarStyle::noMenu;
};

}  // namespace displays
