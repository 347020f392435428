#pragma once

#include "shell/NotchNavigationState.h"
#include "shell/NotchNavigationViews.h"
#include "shell/NotchStripGeometry.h"
#include "shell/NotchTopNavigation.h"

#include "platform/Zentra.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

// The paging container: a strip of items over the content of the selected item. It keeps
// no state of its own; the state object belongs to whoever makes it and the selection to the
// caller's binding. Main actor only.
namespace displays {

// The content area's view. What the content reads is observed here, so a change that only the
// content shows (the selection, for a page of the selected item) evaluates the content
// again, not the strip.
struct NotchNavigationContent {
    std::function<zentra::View()> content;
    zentra::View body() const { return content ? content() : zentra::EmptyView(); }
};

// Item: a copyable, equality-comparable value with an `id()` whose value converts to a
// zentra::ViewId (NotchNavigationItem).
template <class Item>
struct NotchNavigation {
    std::vector<Item> items;
    std::shared_ptr<NotchNavigationState> state;
    std::function<zentra::View(const Item&)> rowContent;
    std::function<zentra::View()> content;
    zentra::Binding<std::optional<Item>> selectedItem;
    double rowHeight = 0;    // 0: the strip uses the tallest row it has measured
    double titleHeight = 0;  // the title part at the bottom of each row
    // What `rowContent` makes an item's row from, when the owner can tell: a strip made again
    // (with the same state and title height) whose row of an item has an equal key makes the same
    // row, so the row it showed is kept. Empty, or none for an item: rows are made again
    // whenever the strip is.
    std::function<std::shared_ptr<const std::vector<std::uint64_t>>(const Item&)> rowKey = {};

    // The content area starts one notch band above the strip's lower edge, under the band;
    // its own layout starts below the band, while backgrounds that fill it reach up under it.
    zentra::View body() const {
        NotchTopNavigation<Item> top{items, state, rowHeight, titleHeight, rowContent, selectedItem};
        top.rowKey = rowKey;
        auto strip = zentra::View(std::move(top)).zIndex(1);  // drawn over the top of the content area
        auto band = zentra::Spacer().frame(std::nullopt, kNotchBandHeight);
        auto area = zentra::VStack({zentra::View(NotchNavigationContent{content})})
                        .frame(zentra::FrameSpec{.maxWidth = zentra::kInfinity, .maxHeight = zentra::kInfinity})
                        .safeAreaInset(zentra::Edge::top, band);
        return zentra::VStack(zentra::HorizontalAlignment::center, -kNotchBandHeight, {strip, area});
    }
};

}  // namespace displays
