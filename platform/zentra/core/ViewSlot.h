#pragma once

#include "platform/zentra/core/Stacks.h"
#include "platform/zentra/core/View.h"

#include <functional>
#include <utility>

namespace zentra {

// A place one part of a program keeps for a view that another part makes, so that the first
// needs no knowledge of the second: the maker is registered once at start-up, and until then,
// or for an empty first argument, the place shows nothing. Each slot is a type of its own,
// named by its tag. Main actor.
template <typename Tag, typename First, typename... Rest>
class ViewSlot {
public:
    using Maker = std::function<View(const First&, Rest...)>;

    // Registering again replaces the maker; an empty maker empties the place.
    static void fill(Maker maker) { maker_() = std::move(maker); }
    static bool isFilled() { return static_cast<bool>(maker_()); }
    // The maker's view for these arguments, or an empty view without a maker or a first one.
    static View view(const First& first, Rest... rest) {
        const auto& maker = maker_();
        if (!maker || !first) return EmptyView();
        return maker(first, rest...);
    }

private:
    static Maker& maker_() {
        static Maker maker;
        return maker;
    }
};

}  // namespace zentra
