#pragma once

#include <concepts>
#include <cstddef>
#include <memory>
#include <optional>

// Equality rules for observed fields. A write notifies only when the rule says the new value
// differs from the stored one. A rule is any default-constructible callable taking
// (stored, incoming); a captureless lambda type works too:
//   notara::Observed<Rect, decltype([](const Rect& a, const Rect& b) { return a.x == b.x; })>
// The rules compose: a map of displays compared by display ID is
//   notara::MapEqual<notara::Unwrapped<SameDisplayID>>
namespace notara {

template <class Rule, class T>
concept EqualityRule = std::default_initializable<Rule> && std::predicate<const Rule&, const T&, const T&>;

// Equal when operator== says so: plain values, texts, enumerations, optionals, records with
// field equality, and platform objects compared through Unwrapped<ByValue>.
struct ByValue {
    template <class T>
    bool operator()(const T& stored, const T& incoming) const {
        return stored == incoming;
    }
};

namespace detail {
template <class T>
const void* identityOf(T* pointer) {
    return pointer;
}
template <class T>
const void* identityOf(const std::shared_ptr<T>& pointer) {
    return pointer.get();
}
template <class T>
const void* identityOf(const std::optional<T>& value) {
    return value ? identityOf(*value) : nullptr;
}
}  // namespace detail

// Equal when both refer to the same object (or both to none): task handles, providers held
// by reference.
struct ByIdentity {
    template <class T>
    bool operator()(const T& stored, const T& incoming) const {
        return detail::identityOf(stored) == detail::identityOf(incoming);
    }
};

// Never equal: every write notifies, none over none included. For values without equality
// and for operation values.
struct NeverEqual {
    template <class T>
    bool operator()(const T&, const T&) const {
        return false;
    }
};

// For optionals and pointers: both none are equal, none and something differ, and two
// present values are compared under `Rule` (a display "by display ID", an image by object
// equality).
template <class Rule = ByValue>
struct Unwrapped {
    template <class T>
    bool operator()(const T& stored, const T& incoming) const {
        if (!stored || !incoming) return !stored && !incoming;
        return Rule{}(*stored, *incoming);
    }
};

// Lists: same length, and element by element equal under `ElementRule`.
template <class ElementRule = ByValue>
struct ListEqual {
    template <class List>
    bool operator()(const List& stored, const List& incoming) const {
        if (stored.size() != incoming.size()) return false;
        auto other = incoming.begin();
        for (const auto& element : stored) {
            if (!ElementRule{}(element, *other++)) return false;
        }
        return true;
    }
};

// Maps (ordered or not): the same keys, and under each key values equal under `ValueRule`.
// Keys compare by the map's own lookup.
template <class ValueRule = ByValue>
struct MapEqual {
    template <class Map>
    bool operator()(const Map& stored, const Map& incoming) const {
        if (stored.size() != incoming.size()) return false;
        for (const auto& [key, value] : stored) {
            const auto other = incoming.find(key);
            if (other == incoming.end() || !ValueRule{}(value, other->second)) return false;
        }
        return true;
    }
};

}  // namespace notara
