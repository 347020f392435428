#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

// Parts of a node that most nodes leave empty, kept out of line so that an empty one costs a
// pointer. Values only; copies are deep.
namespace zentra {

// An optional value on the heap: none is a null pointer.
template <class T>
class OutOfLine {
public:
    OutOfLine() = default;
    OutOfLine(std::nullopt_t) {}
    OutOfLine(const std::optional<T>& value) {
        if (value) _value = std::make_unique<T>(*value);
    }
    OutOfLine(const OutOfLine& other) : _value(other._value ? std::make_unique<T>(*other._value) : nullptr) {}
    OutOfLine(OutOfLine&&) noexcept = default;
    OutOfLine& operator=(const OutOfLine& other) {
        if (this != &other) _value = other._value ? std::make_unique<T>(*other._value) : nullptr;
        return *this;
    }
    OutOfLine& operator=(OutOfLine&&) noexcept = default;
    OutOfLine& operator=(std::nullopt_t) {
        _value.reset();
        return *this;
    }
    OutOfLine& operator=(T value) {
        if (_value) {
            *_value = std::move(value);
        } else {
            _value = std::make_unique<T>(std::move(value));
        }
        return *this;
    }
    OutOfLine& operator=(const std::optional<T>& value) {
        if (!value) {
            _value.reset();
        } else if (_value) {
            *_value = *value;
        } else {
            _value = std::make_unique<T>(*value);
        }
        return *this;
    }

    bool has_value() const { return _value != nullptr; }
    explicit operator bool() const { return has_value(); }
    const T& operator*() const { return *_value; }
    const T* operator->() const { return _value.get(); }
    T& operator*() { return *_value; }
    T* operator->() { return _value.get(); }
    operator std::optional<T>() const { return _value ? std::optional<T>(*_value) : std::nullopt; }
    T value_or(T fallback) const { return _value ? *_value : std::move(fallback); }
    friend bool operator==(const OutOfLine& a, const T& b) { return a._value && *a._value == b; }

private:
    std::unique_ptr<T> _value;
};

// A value on the heap that reads as its default when it was never set: setting the default
// lets the heap block go.
template <class T>
class DefaultedOutOfLine {
public:
    DefaultedOutOfLine() = default;
    DefaultedOutOfLine(const DefaultedOutOfLine& other)
        : _value(other._value ? std::make_unique<T>(*other._value) : nullptr) {}
    DefaultedOutOfLine(DefaultedOutOfLine&&) noexcept = default;
    DefaultedOutOfLine& operator=(const DefaultedOutOfLine& other) {
        if (this != &other) _value = other._value ? std::make_unique<T>(*other._value) : nullptr;
        return *this;
    }
    DefaultedOutOfLine& operator=(DefaultedOutOfLine&&) noexcept = default;

    const T& operator*() const { return _value ? *_value : defaultValue(); }
    const T* operator->() const { return &**this; }
    // Replaces the value; the default is kept as no block at all.
    void set(T value) {
        if (value == defaultValue()) {
            _value.reset();
        } else if (_value) {
            *_value = std::move(value);
        } else {
            _value = std::make_unique<T>(std::move(value));
        }
    }
    // The value to change in place (a block is made for it).
    T& edit() {
        if (!_value) _value = std::make_unique<T>();
        return *_value;
    }

private:
    static const T& defaultValue() {
        static const T value{};
        return value;
    }
    std::unique_ptr<T> _value;
};

// A list that most owners leave empty: a null pointer until its first item.
template <class T>
class OutOfLineList {
public:
    using value_type = T;
    using const_iterator = typename std::vector<T>::const_iterator;
    using const_reverse_iterator = typename std::vector<T>::const_reverse_iterator;

    OutOfLineList() = default;
    OutOfLineList(const OutOfLineList& other)
        : _items(other._items ? std::make_unique<std::vector<T>>(*other._items) : nullptr) {}
    OutOfLineList(OutOfLineList&&) noexcept = default;
    OutOfLineList& operator=(const OutOfLineList& other) {
        if (this != &other) _items = other._items ? std::make_unique<std::vector<T>>(*other._items) : nullptr;
        return *this;
    }
    OutOfLineList& operator=(OutOfLineList&&) noexcept = default;

    const std::vector<T>& items() const { return _items ? *_items : none(); }
    operator const std::vector<T>&() const { return items(); }
    bool empty() const { return !_items || _items->empty(); }
    std::size_t size() const { return _items ? _items->size() : 0; }
    const T& operator[](std::size_t i) const { return (*_items)[i]; }
    const_iterator begin() const { return items().begin(); }
    const_iterator end() const { return items().end(); }
    const_reverse_iterator rbegin() const { return items().rbegin(); }
    const_reverse_iterator rend() const { return items().rend(); }

    void push_back(T item) { list().push_back(std::move(item)); }
    template <class... Args>
    T& emplace_back(Args&&... args) {
        return list().emplace_back(std::forward<Args>(args)...);
    }
    template <class It>
    void append(It first, It last) {
        if (first != last) list().insert(list().end(), first, last);
    }

private:
    std::vector<T>& list() {
        if (!_items) _items = std::make_unique<std::vector<T>>();
        return *_items;
    }
    static const std::vector<T>& none() {
        static const std::vector<T> empty;
        return empty;
    }
    std::unique_ptr<std::vector<T>> _items;
};

}  // namespace zentra
