#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

// Parts of a node that most nodes leave empty, kept out of line so that an empty one costs a
// pointer. Values only; copies are deep.
namespace zentra {

// A unique pointer whose copies copy what it points to: the one owner the handles below
// share, so each of them copies and moves as a value.
template <class T>
class DeepPtr {
public:
    DeepPtr() = default;
    DeepPtr(const DeepPtr& other) : _value(other._value ? std::make_unique<T>(*other._value) : nullptr) {}
    DeepPtr(DeepPtr&&) noexcept = default;
    DeepPtr& operator=(const DeepPtr& other) {
        if (this != &other) _value = other._value ? std::make_unique<T>(*other._value) : nullptr;
        return *this;
    }
    DeepPtr& operator=(DeepPtr&&) noexcept = default;

    T* get() const { return _value.get(); }
    void reset() { _value.reset(); }
    // Puts `value` in, into the block already there if any.
    template <class U>
    T& assign(U&& value) {
        if (_value) {
            *_value = std::forward<U>(value);
        } else {
            _value = std::make_unique<T>(std::forward<U>(value));
        }
        return *_value;
    }
    // The value, made with its default first if there was none.
    T& made() {
        if (!_value) _value = std::make_unique<T>();
        return *_value;
    }

private:
    std::unique_ptr<T> _value;
};

// An optional value on the heap: none is a null pointer.
template <class T>
class OutOfLine {
public:
    OutOfLine() = default;
    OutOfLine(std::nullopt_t) {}
    OutOfLine(const std::optional<T>& value) {
        if (value) _value.assign(*value);
    }
    OutOfLine& operator=(std::nullopt_t) {
        _value.reset();
        return *this;
    }
    OutOfLine& operator=(T value) {
        _value.assign(std::move(value));
        return *this;
    }
    OutOfLine& operator=(const std::optional<T>& value) {
        if (value) {
            _value.assign(*value);
        } else {
            _value.reset();
        }
        return *this;
    }

    bool has_value() const { return _value.get() != nullptr; }
    explicit operator bool() const { return has_value(); }
    const T& operator*() const { return *_value.get(); }
    const T* operator->() const { return _value.get(); }
    T& operator*() { return *_value.get(); }
    T* operator->() { return _value.get(); }
    operator std::optional<T>() const { return has_value() ? std::optional<T>(**this) : std::nullopt; }
    T value_or(T fallback) const { return has_value() ? **this : std::move(fallback); }
    friend bool operator==(const OutOfLine& a, const T& b) { return a.has_value() && *a == b; }

private:
    DeepPtr<T> _value;
};

// A value on the heap that reads as its default when it was never set: setting the default
// lets the heap block go.
template <class T>
class DefaultedOutOfLine {
public:
    const T& operator*() const { return _value.get() ? *_value.get() : defaultValue(); }
    const T* operator->() const { return &**this; }
    // Replaces the value; the default is kept as no block at all.
    void set(T value) {
        if (value == defaultValue()) {
            _value.reset();
        } else {
            _value.assign(std::move(value));
        }
    }
    // The value to change in place (a block is made for it).
    T& edit() { return _value.made(); }

private:
    static const T& defaultValue() {
        static const T value{};
        return value;
    }
    DeepPtr<T> _value;
};

// A list that most owners leave empty: a null pointer until its first item.
template <class T>
class OutOfLineList {
public:
    using value_type = T;
    using const_iterator = typename std::vector<T>::const_iterator;
    using const_reverse_iterator = typename std::vector<T>::const_reverse_iterator;

    const std::vector<T>& items() const { return _items.get() ? *_items.get() : none(); }
    operator const std::vector<T>&() const { return items(); }
    bool empty() const { return !_items.get() || _items.get()->empty(); }
    std::size_t size() const { return _items.get() ? _items.get()->size() : 0; }
    const T& operator[](std::size_t i) const { return items()[i]; }
    const_iterator begin() const { return items().begin(); }
    const_iterator end() const { return items().end(); }
    const_reverse_iterator rbegin() const { return items().rbegin(); }
    const_reverse_iterator rend() const { return items().rend(); }

    void push_back(T item) { _items.made().push_back(std::move(item)); }
    template <class... Args>
    T& emplace_back(Args&&... args) {
        return _items.made().emplace_back(std::forward<Args>(args)...);
    }
    template <class It>
    void append(It first, It last) {
        if (first != last) _items.made().insert(_items.made().end(), first, last);
    }

private:
    static const std::vector<T>& none() {
        static const std::vector<T> empty;
        return empty;
    }
    DeepPtr<std::vector<T>> _items;
};

}  // namespace zentra
