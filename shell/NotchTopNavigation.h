#pragma once

#include "shell/NotchNavigationState.h"
#include "shell/NotchNavigationViews.h"
#include "shell/NotchStripGeometry.h"

#include "platform/Basilon.h"
#include "platform/Zentra.h"

#include <concepts>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

// The top strip of the paging container: the items side by side in one horizontally
// scrolling row, a notch under the selected one, page buttons while the pointer is over a
// row wider than the strip, and keyboard focus between items. Made by NotchNavigation at
// each of its evaluations; its view state lives as long as it keeps its place. Main actor.
namespace displays {

// What the strip needs of an item: a copyable value, compared for the selection, with an
// id that names its view.
template <class Item>
concept NotchNavigationItem = std::copyable<Item> && std::equality_comparable<Item> && requires(const Item& item) {
    zentra::ViewId(item.id());
};

template <NotchNavigationItem Item>
struct NotchTopNavigation;

// One item of the strip as a view of its own: it is evaluated again when what it shows
// changes (its selection, the strip it belongs to, or what its own body reads), so a
// selection change evaluates the items it selects and deselects, not every item.
template <NotchNavigationItem Item>
struct NotchStripItem {
    std::shared_ptr<const NotchTopNavigation<Item>> strip;
    Item item;
    bool isSelected = false;
    double gradientStop = 0;
    // What the row is made from (NotchNavigation::rowKey); none when that is not known.
    std::shared_ptr<const std::vector<std::uint64_t>> rowKey = {};

    zentra::View body() const;
    // The same item, selection and shading, from the same strip or from strips that make the
    // same row of it.
    friend bool operator==(const NotchStripItem& a, const NotchStripItem& b) {
        if (!(a.item == b.item && a.isSelected == b.isSelected && a.gradientStop == b.gradientStop)) return false;
        if (a.strip == b.strip) return true;
        return a.strip && b.strip && a.rowKey && b.rowKey && *a.rowKey == *b.rowKey && a.strip->makesSameRows(*b.strip);
    }
};

// The row of one item inside its strip item: what the owner's builder makes of the item,
// clickable, with the overlay that measures it. A view of its own, so that a change only the
// strip item shows (the title height its focus area leaves out, the strip's item count)
// keeps the row as it stands.
template <NotchNavigationItem Item>
struct NotchStripRow {
    std::shared_ptr<const NotchTopNavigation<Item>> strip;
    Item item;
    bool isSelected = false;
    std::shared_ptr<const std::vector<std::uint64_t>> rowKey = {};

    zentra::View body() const;
    // The same item and selection, from the same strip or from strips of one state whose
    // rows of it have equal keys.
    friend bool operator==(const NotchStripRow& a, const NotchStripRow& b) {
        if (!(a.item == b.item && a.isSelected == b.isSelected)) return false;
        if (a.strip == b.strip) return true;
        return a.strip && b.strip && a.rowKey && b.rowKey && *a.rowKey == *b.rowKey && a.strip->state == b.strip->state;
    }
};

// Scrolls the item that the keys move the focus to just into view, whole; an item focused by
// a click stays where it stands. A view of its own,
// the one that observes the strip's focus state (the items' areas read it unobserved), so
// that a focus move between items evaluates it alone, not the strip nor its items.
template <NotchNavigationItem Item>
struct NotchFocusScroller {
    zentra::FocusState<Item> focused;
    zentra::ScrollViewProxy reader;

    zentra::View body() const {
        auto scroller = reader;
        return zentra::ColorView(zentra::Color::clear())
            .allowsHitTesting(false)
            .accessibilityHidden()
            .template onChange<std::optional<Item>>(
                focused.get(), [scroller](const std::optional<Item>&, const std::optional<Item>& now) {
                    if (now) scroller.revealAfterKeyboardFocus(zentra::ViewId(now->id()));
                });
    }
};

template <NotchNavigationItem Item>
struct NotchTopNavigation {
    NotchTopNavigation(std::vector<Item> items, std::shared_ptr<NotchNavigationState> state, double rowHeight,
                       double titleHeight, std::function<zentra::View(const Item&)> rowContent,
                       zentra::Binding<std::optional<Item>> selectedItem)
        : items(std::move(items)),
          state(std::move(state)),
          _rowHeight(rowHeight),
          titleHeight(titleHeight),
          rowContent(std::move(rowContent)),
          selectedItem(std::move(selectedItem)) {}

    // Given by the container.
    std::vector<Item> items;
    std::shared_ptr<NotchNavigationState> state;
    double _rowHeight = 0;  // 0: the tallest row measured so far
    double titleHeight = 0;
    std::function<zentra::View(const Item&)> rowContent;
    zentra::Binding<std::optional<Item>> selectedItem;
    // See NotchNavigation::rowKey.
    std::function<std::shared_ptr<const std::vector<std::uint64_t>>(const Item&)> rowKey;

    // Whether this strip and `other` wrap equally keyed rows alike: the same state and title
    // height, and item counts that take the focus and show the notch alike.
    bool makesSameRows(const NotchTopNavigation& other) const {
        const std::size_t count = items.size(), otherCount = other.items.size();
        return state == other.state && titleHeight == other.titleHeight &&
               itemsTakeFocus(count) == itemsTakeFocus(otherCount) &&
               showsNotch(count, true) == showsNotch(otherCount, true) &&
               showsNotch(count, false) == showsNotch(otherCount, false);
    }

    // View state: content width and tallest row, the content's x in the visible area, the
    // visible width, whether the pointer is inside, and the item holding keyboard focus.
    zentra::State<zentra::Size> scrollContentSize{zentra::Size{}};
    zentra::State<double> scrollOffset{0.0};
    zentra::State<double> scrollWidth{0.0};
    zentra::State<bool> scrollHovered{false};
    zentra::FocusState<Item> focused;

    zentra::View body() const;

    // Page actions: move the visible window by `distance`, stopping at the content's ends.
    void scrollLeft(double distance) const { page(NotchPageDirection::left, distance); }
    void scrollRight(double distance) const { page(NotchPageDirection::right, distance); }

private:
    NotchStripMetrics metrics() const {
        const zentra::Size content = scrollContentSize.get();
        return notchStripMetrics(
            {_rowHeight, content.height, content.width, scrollOffset.get(), scrollWidth.get(), scrollHovered.get()});
    }
    void page(NotchPageDirection direction, double distance) const {
        if (!state || !state->scrollReader()) return;
        state->scrollReader()->scrollRectToVisible(
            notchPageTarget(direction, scrollOffset.get(), scrollWidth.get(), distance));
    }
    zentra::View scrollArea(const NotchStripMetrics& m) const;
    zentra::View itemRow(const std::shared_ptr<const NotchTopNavigation>& shared, const NotchStripMetrics& m,
                         double visibleWidth) const;
    zentra::View itemView(const std::shared_ptr<const NotchTopNavigation>& shared, const Item& item, bool isSelected,
                          double gradientStop, std::shared_ptr<const std::vector<std::uint64_t>> key) const;
    zentra::View rowView(const Item& item, bool isSelected) const;
    friend struct NotchStripItem<Item>;
    friend struct NotchStripRow<Item>;
    zentra::View overscrollFiller(std::optional<NotchFillerGap> gap, const NotchStripMetrics& m) const;
    zentra::View pageButton(NotchNavigationPageButton::Direction direction, const NotchStripMetrics& m) const;
};

namespace detail {
// The notch column behind the middle of the selected item.
zentra::View notchColumn(double gradientStop);
// The band with the notch column in its middle, or the plain band.
zentra::View notchItemBackground(bool showsNotch, double gradientStop);
// The empty area that takes keyboard focus; clicks pass through it to the row.
zentra::View notchFocusArea(bool takesFocus, zentra::Binding<bool> isFocused, std::function<void()> performClick,
                            double titleHeight);
}  // namespace detail

template <NotchNavigationItem Item>
zentra::View NotchTopNavigation<Item>::body() const {
    const NotchStripMetrics m = metrics();
    auto hovered = scrollHovered;
    auto topShading =
        notchShadingView(0, m.gradientStop).frame(std::nullopt, m.rowHeight).offset(0, -kNotchBandHeight / 2);
    auto leading = overscrollFiller(leadingOverscrollGap(scrollOffset.get()), m);
    auto trailing = overscrollFiller(
        trailingOverscrollGap(scrollContentSize.get().width, scrollOffset.get(), scrollWidth.get()), m);
    auto buttons = zentra::ZStack({pageButton(NotchNavigationPageButton::Direction::left, m),
                                   pageButton(NotchNavigationPageButton::Direction::right, m)});
    return zentra::ZStack({topShading, scrollArea(m), leading, trailing, buttons})
        .environmentLayoutDirection(zentra::LayoutDirection::leftToRight)
        .frame(zentra::FrameSpec{.maxWidth = zentra::kInfinity})
        .frame(std::nullopt, m.stripHeight)
        .onHover([hovered](bool inside) { hovered.set(inside); });
}

template <NotchNavigationItem Item>
zentra::View NotchTopNavigation<Item>::scrollArea(const NotchStripMetrics& m) const {
    auto self = *this;  // copies made in the body share the view state
    // The one copy every item of this evaluation refers to, so that items compare equal.
    auto shared = std::make_shared<const NotchTopNavigation>(*this);
    const auto fullHeight = zentra::FrameSpec{.maxHeight = zentra::kInfinity};
    return zentra::GeometryReader([self, shared, m, fullHeight](const zentra::GeometryProxy& geometry) {
        const double visibleWidth = geometry.size().width;
        return zentra::ScrollViewReader([self, shared, m, fullHeight, visibleWidth](zentra::ScrollViewProxy reader) {
                   if (self.state) self.state->setScrollReader(reader);
                   auto probe = zentra::ColorView(zentra::Color::clear())
                                    .frame(zentra::FrameSpec{.maxWidth = zentra::kInfinity})
                                    .frame(std::nullopt, 0)
                                    .background(zentra::GeometryReader([](const zentra::GeometryProxy& content) {
                                        return zentra::ColorView(zentra::Color::clear())
                                            .preference<NotchNavigationPreferenceKey>(
                                                content.frame(zentra::CoordinateSpace::named("scrollView")));
                                    }));
                   auto content = zentra::VStack(zentra::HorizontalAlignment::center, 0,
                                                 {probe, self.itemRow(shared, m, visibleWidth)});
                   return zentra::ScrollView(content, zentra::ScrollAxes::horizontalOnly(), false)
                       .coordinateSpace("scrollView")
                       .accessibilityLabel(basilon::localized("Displays", "Accessibility label for screens"))
                       .frame(fullHeight)
                       .template onPreferenceChange<NotchNavigationPreferenceKey>(
                           [self, visibleWidth](const zentra::Rect& frame) {
                               self.scrollOffset.set(frame.minX());
                               self.scrollContentSize.set({frame.width, self.scrollContentSize.get().height});
                               self.scrollWidth.set(visibleWidth);
                           })
                       // The strip's own width changes while its content's frame may not (a
                       // row wider than the strip before and after): its visible width is
                       // read again then too, so that the page buttons stand at its edges.
                       .template onChange<double>(visibleWidth,
                                                  [self, visibleWidth] { self.scrollWidth.set(visibleWidth); })
                       .background(zentra::View(NotchFocusScroller<Item>{self.focused, reader}));
               })
            .frame(fullHeight);
    });
}

template <NotchNavigationItem Item>
zentra::View NotchTopNavigation<Item>::itemRow(const std::shared_ptr<const NotchTopNavigation>& shared,
                                               const NotchStripMetrics& m, double visibleWidth) const {
    // The fillers take what the items leave of the visible width, in equal halves, so the
    // items stand in the middle; they give way before any item does. Their ideal width is 0
    // so that a row wider than the strip measures without them.
    auto filler = zentra::View(NotchNavigationFullBackground{m.gradientStop})
                      .frame(zentra::FrameSpec{.minWidth = 0, .idealWidth = 0})
                      .layoutPriority(1);
    std::vector<zentra::View> row{filler};
    const auto selected = selectedItem.get();
    for (const auto& item : items) {
        const bool isSelected = selected.has_value() && *selected == item;
        row.push_back(zentra::View(NotchStripItem<Item>{shared, item, isSelected, m.gradientStop,
                                                        rowKey ? rowKey(item) : nullptr})
                          .id(zentra::ViewId(item.id())));
    }
    row.push_back(filler);
    return zentra::HStack(zentra::VerticalAlignment::top, 0, std::move(row))
        .frame(zentra::FrameSpec{.minWidth = visibleWidth});
}

template <NotchNavigationItem Item>
zentra::View NotchStripItem<Item>::body() const {
    return strip->itemView(strip, item, isSelected, gradientStop, rowKey);
}

template <NotchNavigationItem Item>
zentra::View NotchStripRow<Item>::body() const {
    return strip->rowView(item, isSelected);
}

template <NotchNavigationItem Item>
zentra::View NotchTopNavigation<Item>::rowView(const Item& item, bool isSelected) const {
    const zentra::ViewId id(item.id());
    auto select = selectedItem;
    auto contentSize = scrollContentSize;

    auto measure = zentra::GeometryReader([contentSize](const zentra::GeometryProxy& geometry) {
                       const double height = geometry.size().height;
                       return zentra::ColorView(zentra::Color::clear()).onAppear([contentSize, height] {
                           const zentra::Size now = contentSize.get();
                           contentSize.set({now.width, raisedRowHeight(now.height, height)});
                       });
                   }).allowsHitTesting(false);  // clicks go to the row under it
    return (rowContent ? rowContent(item) : zentra::EmptyView())
        .id(id)
        .accessibilityCombined()
        .accessibilityAddTraits(isSelected ? zentra::AccessibilityTrait::button | zentra::AccessibilityTrait::selected
                                           : zentra::AccessibilityTrait::button)
        .onTapGesture([select, item] { select.set(item); })
        .overlay(measure);
}

template <NotchNavigationItem Item>
zentra::View NotchTopNavigation<Item>::itemView(const std::shared_ptr<const NotchTopNavigation>& shared,
                                                const Item& item, bool isSelected, double gradientStop,
                                                std::shared_ptr<const std::vector<std::uint64_t>> key) const {
    auto select = selectedItem;
    auto row = zentra::View(NotchStripRow<Item>{shared, item, isSelected, std::move(key)});
    auto focusArea = detail::notchFocusArea(
        itemsTakeFocus(items.size()), focused.unobservedBinding(item), [select, item] { select.set(item); },
        titleHeight);
    auto content =
        zentra::VStack(zentra::HorizontalAlignment::center, 0, {zentra::ZStack({row, focusArea}), zentra::Spacer(0)});
    // The item is as wide as its row; its background reaches down through the notch band.
    return zentra::ZStack({detail::notchItemBackground(showsNotch(items.size(), isSelected), gradientStop), content})
        .fixedSize(true, false);
}

template <NotchNavigationItem Item>
zentra::View NotchTopNavigation<Item>::overscrollFiller(std::optional<NotchFillerGap> gap,
                                                        const NotchStripMetrics& m) const {
    if (!gap) return zentra::EmptyView();
    return zentra::View(NotchNavigationFullBackground{m.gradientStop})
        .frame(gap->width, m.stripHeight)
        .position(gap->centerX, m.stripHeight / 2)
        .allowsHitTesting(false);
}

template <NotchNavigationItem Item>
zentra::View NotchTopNavigation<Item>::pageButton(NotchNavigationPageButton::Direction direction,
                                                  const NotchStripMetrics& m) const {
    using Direction = NotchNavigationPageButton::Direction;
    const bool isLeft = direction == Direction::left;
    if (!(isLeft ? m.showsLeftPageButton : m.showsRightPageButton)) return zentra::EmptyView();
    // The distance is fixed now; offset and width are read when the button is pressed.
    auto self = *this;
    const double distance = m.pageDistance;
    const double height = m.rowHeight + kPageButtonExtraHeight;
    const double centerX = isLeft ? kPageButtonWidth / 2 : scrollWidth.get() - kPageButtonWidth / 2;
    auto action = isLeft ? std::function<void()>([self, distance] { self.scrollLeft(distance); })
                         : std::function<void()>([self, distance] { self.scrollRight(distance); });
    return zentra::View(NotchNavigationPageButton{direction, std::move(action)})
        .accessibilityIdentifier(isLeft ? "NotchNavigationPageButton-left" : "NotchNavigationPageButton-right")
        .frame(kPageButtonWidth, height)
        .position(centerX, height / 2);
}

}  // namespace displays
