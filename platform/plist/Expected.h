#pragma once

#include <type_traits>
#include <utility>
#include <variant>

namespace plist {

// The failure half of an Expected, so that `return unexpected(error);` reads like the
// standard library's form; g++ 12 in C++20 mode has no std::expected.
template <class E>
struct Unexpected {
    E error;
};

template <class E>
Unexpected<std::decay_t<E>> unexpected(E&& error) {
    return {std::forward<E>(error)};
}

// A value or the reason there is none. Platform calls that can fail return one of these
// instead of throwing. A plain value type: owned by whoever holds it, usable on any
// executor. value() and error() have the precondition that the matching half is present.
template <class T, class E>
class Expected {
public:
    template <class U = T>
    requires std::is_constructible_v<T, U&&> Expected(U&& value)
        : _storage(std::in_place_index<0>, std::forward<U>(value)) {}
    Expected(Unexpected<E> failure) : _storage(std::in_place_index<1>, std::move(failure.error)) {}

    bool hasValue() const { return _storage.index() == 0; }
    explicit operator bool() const { return hasValue(); }

    T& value() & { return std::get<0>(_storage); }
    const T& value() const& { return std::get<0>(_storage); }
    T&& value() && { return std::get<0>(std::move(_storage)); }
    const E& error() const { return std::get<1>(_storage); }

    T& operator*() & { return value(); }
    const T& operator*() const& { return value(); }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }

private:
    std::variant<T, E> _storage;
};

}  // namespace plist
