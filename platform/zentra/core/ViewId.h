#pragma once

#include <concepts>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>

// An explicit identity that a view is given with .id(...) or that ForEach takes from an
// item: texts, integers and enumerations, or any hashable value through ViewId::of. Two ids
// are equal when they come from equal values of the same kind. Values only: any executor.
namespace zentra {

class ViewId {
public:
    ViewId() = default;
    ViewId(std::string text) : _key("s:" + text), _display(std::move(text)) {}
    ViewId(std::string_view text) : ViewId(std::string(text)) {}
    ViewId(const char* text) : ViewId(std::string(text)) {}
    template <std::integral T>
    ViewId(T value) : _key("i:" + std::to_string(value)), _display(std::to_string(value)) {}
    template <class E>
    requires std::is_enum_v<E> ViewId(E value) : ViewId(static_cast<long long>(value)) {
        _key = std::string("e:") + typeid(E).name() + ":" + _display;
    }
    // Any value with std::hash; equal values of one type give equal ids.
    template <class T>
    static ViewId of(const T& value) {
        ViewId id;
        id._display = std::to_string(std::hash<T>{}(value));
        id._key = std::string("h:") + typeid(T).name() + ":" + id._display;
        return id;
    }

    const std::string& key() const { return _key; }
    // A readable form for tree dumps.
    const std::string& text() const { return _display; }
    bool isEmpty() const { return _key.empty(); }
    friend bool operator==(const ViewId& a, const ViewId& b) { return a._key == b._key; }

private:
    std::string _key;
    std::string _display;
};

// The position of a node across evaluations: a hash of the path from the root, where each
// step is a child's slot (or its explicit id) and its kind. State, focus, hover, scroll
// offsets and lifecycle are kept by it. Values only.
struct Identity {
    std::uint64_t value = 0;
    friend bool operator==(Identity, Identity) = default;
    explicit operator bool() const { return value != 0; }
};

// One step down from `parent`.
Identity childIdentity(Identity parent, std::uint64_t slotOrIdHash, std::uint64_t kindTag);
std::uint64_t hashText(std::string_view text);

}  // namespace zentra

template <>
struct std::hash<zentra::Identity> {
    std::size_t operator()(zentra::Identity id) const noexcept { return std::size_t(id.value); }
};
