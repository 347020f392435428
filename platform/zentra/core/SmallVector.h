#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <initializer_list>
#include <type_traits>
#include <vector>

namespace zentra {

// A vector of plain values that keeps up to N of them in place and moves to the heap only
// past that: layout makes a few of these for every stack and wrapper it measures, nearly
// all of them with a handful of values, where a heap block each would cost more than the
// layout itself.
template <class T, std::size_t N>
class SmallVector {
    static_assert(std::is_trivially_copyable_v<T> && std::is_default_constructible_v<T>,
                  "SmallVector holds plain values");
    static_assert(!std::is_same_v<T, bool>, "std::vector<bool> packs its values: hold a char instead");

public:
    SmallVector() = default;
    SmallVector(std::initializer_list<T> values) {
        for (const T& value : values) push_back(value);
    }
    SmallVector(std::size_t count, const T& value) { assign(count, value); }

    std::size_t size() const { return _size; }
    bool empty() const { return _size == 0; }
    T* data() { return _spilled ? _heap.data() : _inline.data(); }
    const T* data() const { return _spilled ? _heap.data() : _inline.data(); }
    T& operator[](std::size_t i) { return data()[i]; }
    const T& operator[](std::size_t i) const { return data()[i]; }
    T& back() { return data()[_size - 1]; }
    const T& back() const { return data()[_size - 1]; }
    T* begin() { return data(); }
    T* end() { return data() + _size; }
    const T* begin() const { return data(); }
    const T* end() const { return data() + _size; }

    void push_back(const T& value) {
        if (!_spilled && _size == N) spill();
        if (_spilled) {
            _heap.push_back(value);
        } else {
            _inline[_size] = value;
        }
        ++_size;
    }
    void clear() {
        _size = 0;
        _heap.clear();
        _spilled = false;
    }
    void assign(std::size_t count, const T& value) {
        clear();
        if (count > N) {
            _heap.assign(count, value);
            _spilled = true;
        } else {
            std::fill_n(_inline.begin(), count, value);
        }
        _size = count;
    }

private:
    void spill() {
        _heap.assign(_inline.begin(), _inline.begin() + _size);
        _spilled = true;
    }

    std::array<T, N> _inline {};
    std::vector<T> _heap;
    std::size_t _size = 0;
    bool _spilled = false;
};

}  // namespace zentra
