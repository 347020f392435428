#pragma once

#include "platform/Confluxa.h"
#include "platform/Zentra.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

// The paging container: a strip of items over the content of the selected item, the state
// the strip keeps, and the pieces the container and the strip share. Main actor only.
namespace displays {

// The strip's observable state. Only subclasses are made.
class NotchNavigationState : public confluxa::ObservableObject {
public:
    virtual ~NotchNavigationState() = default;

    std::uint64_t update() const { return _update.get(); }
    void setUpdate(std::uint64_t value) { _update.set(value); }
    confluxa::Published<std::uint64_t>& updatePublished() { return _update; }

    // The strip's scroll position reader, stored at each evaluation of its scroll area.
    const std::optional<zentra::ScrollViewProxy>& scrollReader() const { return _scrollReader; }
    void setScrollReader(std::optional<zentra::ScrollViewProxy> reader) { _scrollReader = std::move(reader); }

    virtual void refreshLayout() {}

protected:
    NotchNavigationState() = default;

private:
    confluxa::Published<std::uint64_t> _update{*this, 0};
    std::optional<zentra::ScrollViewProxy> _scrollReader;
};

// The container. Item: a copyable, equality-comparable value with an `id()` whose value
// converts to a zentra::ViewId.
template <class Item>
struct NotchNavigation {
    std::vector<Item> items;
    std::shared_ptr<NotchNavigationState> state;
    std::function<zentra::View(const Item&)> rowContent;
    std::function<zentra::View()> content;
    zentra::Binding<std::optional<Item>> selectedItem;
    double rowHeight = 0;
    double titleHeight = 0;

    zentra::View body() const {
        std::vector<zentra::View> rows;
        for (const auto& item : items) rows.push_back(rowContent(item));
        // Placeholder layout until the strip is built.
        return zentra::VStack(zentra::HorizontalAlignment::center, 0,
                              {zentra::HStack(zentra::VerticalAlignment::top, 0, std::move(rows)),
                               content().frame(zentra::FrameSpec{.maxWidth = zentra::kInfinity,
                                                                 .maxHeight = zentra::kInfinity})});
    }
};

}  // namespace displays
