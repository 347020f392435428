#pragma once

#include "platform/zentra/core/Node.h"

#include <memory>
#include <string>

namespace zentra {

enum class LayerKind { sheet, alert, confirmationDialog, popover, menu, filePanel, tooltip };

// A presented layer over the window's tree: a sheet, an alert, a confirmation dialog, a
// popover, an open menu or a file panel. The ViewGraph keeps them bottom to top; the
// topmost modal layer takes the keyboard and the clicks. Main actor only.
struct Layer {
    LayerKind kind = LayerKind::sheet;
    Identity presenter;          // the node whose modifier presented it
    std::unique_ptr<Node> root;  // laid out in window coordinates
    Rect frame;                  // the panel's box (the root's frame)
    Rect anchor;                 // popovers and menus: the presenting control's frame
    bool isModal = true;         // sheets, alerts and file panels dim and block what is below
    std::string title;           // alerts, dialogs and file panels: for listing what is presented
};

}  // namespace zentra
