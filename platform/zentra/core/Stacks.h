#pragma once

#include "platform/zentra/core/View.h"

#include <functional>
#include <optional>
#include <vector>

// Layout containers and structure: stacks, spacers, dividers, groups, conditional content
// and repetition over identified items. Built inside bodies on the main actor.
namespace zentra {

// Spacing none: the toolkit's default (8 points between views, none next to a spacer).
View VStack(std::vector<View> children);
View VStack(HorizontalAlignment alignment, std::optional<double> spacing, std::vector<View> children);
View HStack(std::vector<View> children);
View HStack(VerticalAlignment alignment, std::optional<double> spacing, std::vector<View> children);
View ZStack(std::vector<View> children);
View ZStack(Alignment alignment, std::vector<View> children);
// A grid of `columns` flexible columns, each at least `minimumWidth` wide.
View LazyVGrid(int columns, double minimumWidth, std::optional<double> spacing, std::vector<View> children);
View GroupBox(View content);

// Takes the free space along its stack's axis; at least `minLength` (default 8) long.
View Spacer(std::optional<double> minLength = std::nullopt);
View Divider();
View EmptyView();
// Several views in the place of one: a stack lays them out as its own children.
View Group(std::vector<View> children);
// Conditional content that keeps its slot, so the views after it keep their identity.
inline View when(bool condition, const View& view) { return condition ? view : EmptyView(); }

// One view per item, identified by the item's id: `ForEach(items, [](auto& d) { return d.id; },
// [](auto& d) { return View(Row{d}); })`.
template <class Range, class IdOf, class Make>
View ForEach(const Range& items, IdOf idOf, Make make) {
    std::vector<View> children;
    for (const auto& item : items) children.push_back(View(make(item)).id(ViewId(idOf(item))));
    return Group(std::move(children));
}

}  // namespace zentra
