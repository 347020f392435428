#include "shell/DisplayNavigation.h"

#include "core/Display.h"
#include "shell/ChooserOrder.h"
#include "shell/DisplayNavigationPreviews.h"
#include "shell/DisplayNavigationProvider.h"
#include "shell/DisplayNavigationViews.h"

#include "platform/Notara.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <optional>

namespace displays {

using zentra::View;

std::vector<DisplayNavigationItemHandle> makeDisplayItems(const std::vector<DisplayRef>& displays,
                                                          const std::shared_ptr<DisplayNavigationState>& state) {
    refreshDisplayPreviews(state, displays);
    std::vector<DisplayRef> sorted;
    std::copy_if(displays.begin(), displays.end(), std::back_inserter(sorted),
                 [](const auto& d) { return d != nullptr; });
    sortInChooserOrder(sorted);
    std::vector<DisplayNavigationItemHandle> items;
    items.reserve(sorted.size());
    for (auto& display : sorted) {
        auto item = DisplayNavigationItem::make(display, state);
        item->scaledThumbSize = item->thumbSize;
        item->scaledScreenFrame = item->screenFrame;
        item->scaledScreenSize = item->screenSize;
        item->scaledDeviceFrame = item->deviceFrame;
        items.push_back({std::move(item)});
    }
    state->keepShownItems(items);
    return items;
}

const std::vector<DisplayNavigationItemHandle>& DisplayNavigation::displayItems() const {
    if (!madeDisplayItems)
        madeDisplayItems =
            std::make_shared<std::vector<DisplayNavigationItemHandle>>(makeDisplayItems(displays, state));
    return *madeDisplayItems;
}

zentra::Binding<std::optional<DisplayNavigationItemHandle>> DisplayNavigation::selectedItem() const {
    displayItems();
    // The list itself is shared: every row's copy of the binding holds it, not a copy of it.
    auto items = madeDisplayItems;
    auto selection = selectedDisplay;
    return zentra::Binding<std::optional<DisplayNavigationItemHandle>>(
        [items, selection]() -> std::optional<DisplayNavigationItemHandle> {
            const auto selected = selection.get();
            if (!selected) return std::nullopt;
            for (const auto& item : *items) {
                if (DisplayNavigationProvider::isSame(item.item->displayProvider, selected)) return item;
            }
            return std::nullopt;
        },
        [selection](std::optional<DisplayNavigationItemHandle> item) {
            selection.set(item ? item->item->displayProvider : nullptr);
        });
}

View DisplayNavigation::rowView(const DisplayNavigationItemHandle& handle) const {
    const auto& item = handle.item;
    // The strip evaluates a row again whenever the row's selection changes, so the row reads
    // the selection without observing it: a selection change evaluates only the rows it
    // selects and deselects.
    bool isSelected = false;
    notara::withObservationTracking(
        [&] { isSelected = DisplayNavigationProvider::isSame(selectedDisplay.get(), item->displayProvider); }, [] {},
        notara::Nesting::isolated)
        .cancel();
    const double width =
        displayItemWidth(displayItems().size(), item->scaledDeviceFrame.width, singleItemWidth, minimumItemWidth);
    auto preview = View(DisplayNavigationPreviewArea{{displayContent, item}, state});
    auto title = View(DisplayNavigationTitleArea{{item, titleContent, subtitleContent, width}, state});
    auto traits = isSelected ? zentra::AccessibilityTrait::button | zentra::AccessibilityTrait::selected
                             : zentra::AccessibilityTrait::button;
    return zentra::VStack(zentra::HorizontalAlignment::center, 0, {preview, title})
        .padding(zentra::EdgeInsets{.top = 0, .leading = 2, .bottom = 10, .trailing = 2})
        .contentShape(zentra::Shape::rectangle())
        .frame(width + 4, std::nullopt)
        .accessibilityIdentifier("DisplayNavigationItem-" + std::to_string(item->id))
        .accessibilityCombined()
        .accessibilityAddTraits(traits);
}

namespace {

template <class Signature>
std::optional<std::uint64_t> builderKey(const std::function<Signature>& builder) {
    if (!builder) return 0;
    const auto* function = builder.template target<Signature*>();
    if (!function) return std::nullopt;
    return std::uint64_t(reinterpret_cast<std::uintptr_t>(*function));
}

}  // namespace

std::shared_ptr<const std::vector<std::uint64_t>> DisplayNavigation::rowKey(
    const DisplayNavigationItemHandle& handle) const {
    // A row is made from its item (kept while it shows the same), its width, the state and
    // the three builders: plain functions are told apart by address, and any other builder
    // leaves the row without a key. The measured heights are read by the row's parts.
    const auto picture = builderKey(displayContent);
    const auto title = builderKey(titleContent);
    const auto subtitle = builderKey(subtitleContent);
    if (!picture || !title || !subtitle || !handle.item) return nullptr;
    const double width = displayItemWidth(displayItems().size(), handle.item->scaledDeviceFrame.width, singleItemWidth,
                                          minimumItemWidth);
    return std::make_shared<const std::vector<std::uint64_t>>(std::vector<std::uint64_t>{
        std::uint64_t(reinterpret_cast<std::uintptr_t>(handle.item.get())), std::bit_cast<std::uint64_t>(width),
        *picture, *title, *subtitle, std::uint64_t(reinterpret_cast<std::uintptr_t>(state.get()))});
}

View DisplayNavigation::body() const {
    zentra::observeObject(*state);
    displayItems();  // made before the copy, so the rows share this chooser's items
    auto self = *this;
    NotchNavigation<DisplayNavigationItemHandle> navigation{
        .items = displayItems(),
        .state = state,
        .rowContent = [self](const DisplayNavigationItemHandle& item) { return self.rowView(item); },
        .content = mainContent,
        .selectedItem = selectedItem(),
        .rowHeight = state->displayHeight() + state->titleHeight(),
        .titleHeight = state->titleHeight(),
        .rowKey = [self](const DisplayNavigationItemHandle& item) { return self.rowKey(item); },
    };
    return View(std::move(navigation));
}

}  // namespace displays
