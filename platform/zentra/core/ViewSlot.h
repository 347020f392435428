#pragma once

#include "platform/runtime/Slot.h"
#include "platform/zentra/core/Stacks.h"
#include "platform/zentra/core/View.h"

namespace zentra {

// A slot (runtime::Slot) for a view: a place one part of a program keeps for a view that
// another part makes. Until a maker is registered, or for an empty first argument, the place
// shows nothing. Main actor.
template <typename Tag, typename First, typename... Rest>
class ViewSlot : public runtime::Slot<Tag, View, const First&, Rest...> {
    using Base = runtime::Slot<Tag, View, const First&, Rest...>;

public:
    // The maker's view for these arguments, or an empty view without a maker or a first one.
    static View view(const First& first, Rest... rest) {
        if (!first) return EmptyView();
        return Base::make(first, rest...);
    }
};

}  // namespace zentra
