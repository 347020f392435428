#pragma once

#include <cstddef>
#include <string_view>

namespace notara {

// Names one observed member of a model, such as "allDisplaysMap" or "_selectedDisplay".
// A key only means something together with the registrar of the object that owns the member.
// Keys are made from string literals only, so a registration can keep the name without
// copying it and never outlives it.
class Key {
public:
    template <std::size_t N>
    consteval Key(const char (&name)[N]) : _name(name, N - 1) {}

    constexpr std::string_view name() const { return _name; }
    friend constexpr bool operator==(Key, Key) = default;

private:
    std::string_view _name;
};

}  // namespace notara
