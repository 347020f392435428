#pragma once

#include "platform/Confluxa.h"
#include "platform/Zentra.h"

#include <cstdint>
#include <optional>

namespace displays {

// The paging container's observable state, handed to its strip. The strip keeps its scroll
// position reader here; views that measure the strip measure again when `update` changes.
// Made by whoever makes the container (the display chooser's state extends it, and only
// subclasses are made); main actor only.
class NotchNavigationState : public confluxa::ObservableObject {
public:
    virtual ~NotchNavigationState() = default;

    // Layout generation: only grows.
    std::uint64_t update() const { return _update.get(); }
    void setUpdate(std::uint64_t value) { _update.set(value); }
    confluxa::Published<std::uint64_t>& updatePublished() { return _update; }

    // The strip's scroll position reader, stored at each evaluation of its scroll area. A
    // plain field: writing it evaluates nothing again.
    const std::optional<zentra::ScrollViewProxy>& scrollReader() const { return _scrollReader; }
    void setScrollReader(std::optional<zentra::ScrollViewProxy> reader) { _scrollReader = std::move(reader); }

    // Makes the views that measure the strip measure again. Subclasses that keep measured
    // values clear them here; the base class only moves the generation on.
    virtual void refreshLayout() {
        _update.mutate([](std::uint64_t& value) { ++value; });
    }

protected:
    NotchNavigationState() = default;

private:
    confluxa::Published<std::uint64_t> _update{*this, 0};
    std::optional<zentra::ScrollViewProxy> _scrollReader;
};

}  // namespace displays
