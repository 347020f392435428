#pragma once

#include <functional>
#include <utility>

namespace runtime {

// A place one part of a program keeps for a maker that another part registers, so that the
// first needs no knowledge of the second: the maker is registered once at start-up, and
// until then the place makes a value-initialised result (an empty pointer, an empty view,
// nothing at all for a place that only acts).
// Each slot is a type of its own, named by its tag. Main actor.
template <typename Tag, typename Result, typename... Args>
class Slot {
public:
    using Maker = std::function<Result(Args...)>;

    // Registering again replaces the maker; an empty maker empties the place.
    static void fill(Maker maker) { maker_() = std::move(maker); }
    static bool isFilled() { return static_cast<bool>(maker_()); }
    // The maker's result for these arguments, or a value-initialised one without a maker.
    static Result make(Args... args) {
        const auto& maker = maker_();
        if (!maker) return Result();
        return maker(std::forward<Args>(args)...);
    }

private:
    static Maker& maker_() {
        static Maker maker;
        return maker;
    }
};

}  // namespace runtime
