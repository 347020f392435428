#pragma once

#include "core/Forward.h"
#include "shell/DisplayNavigationItem.h"
#include "shell/DisplayNavigationState.h"
#include "shell/NotchNavigation.h"

#include "platform/Zentra.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// The display chooser: one device-shaped preview with its title per display, in chooser
// order, in the paging container's strip over the page of the selected display. Made anew
// at every render of the root view; the state persists in the pane object and the selection
// in the caller's binding. The provider of an item is a Display. Main actor.
//
// One thing, three names:
//   "chooser"           what a person sees: the strip of display pictures above the page;
//                       the name in comments, logs and tests (ChooserOrder: its order and names)
//   DisplayNavigation*  the chooser's own types: this view, its items, state, previews,
//                       geometry and rules (DisplayNavigationRules: the pure ones)
//   NotchNavigation*    the generic paging container the chooser is built on: any items in a
//                       strip over the selected item's content; knows nothing of displays
namespace displays {

struct DisplayNavigation {
    std::vector<DisplayRef> displays;  // in the caller's order
    std::shared_ptr<DisplayNavigationState> state;
    zentra::Binding<DisplayRef> selectedDisplay;
    // The picture drawn in a preview's screen area, for the size offered.
    std::function<zentra::View(const DisplayRef&, zentra::Size)> displayContent;
    // Item title and subtitle; an empty function leaves the line out. The subtitle may be none.
    std::function<zentra::View(const DisplayRef&)> titleContent;
    std::function<std::optional<zentra::View>(const DisplayRef&)> subtitleContent;
    std::function<zentra::View()> mainContent;
    double singleItemWidth = 300;
    double minimumItemWidth = 120;

    // The items in chooser order. The first call of a chooser does the model work (the
    // preview rebuild when the displays changed); later calls of the same chooser, and its
    // copies, answer the same items.
    const std::vector<DisplayNavigationItemHandle>& displayItems() const;
    // The item selection made from `selectedDisplay`: the first item of that display.
    zentra::Binding<std::optional<DisplayNavigationItemHandle>> selectedItem() const;
    zentra::View rowView(const DisplayNavigationItemHandle& item) const;
    // What rowView makes the item's row from (see NotchNavigation::rowKey); none when a
    // builder is a closure, whose captures cannot be compared.
    std::shared_ptr<const std::vector<std::uint64_t>> rowKey(const DisplayNavigationItemHandle& item) const;
    zentra::View body() const;

    // The items once made; left empty by the caller (the chooser stays an aggregate).
    mutable std::shared_ptr<std::vector<DisplayNavigationItemHandle>> madeDisplayItems{};
};

// The items for `displays`: the preview rebuild when they changed, then one item per
// display in chooser order, with the drawn geometry set from the item's own.
std::vector<DisplayNavigationItemHandle> makeDisplayItems(const std::vector<DisplayRef>& displays,
                                                          const std::shared_ptr<DisplayNavigationState>& state);

}  // namespace displays
