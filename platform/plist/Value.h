#pragma once

#include <concepts>
#include <cstdint>
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace plist {

class Value;
using Array = std::vector<Value>;
using Data = std::vector<std::uint8_t>;

// A property-list integer. The format stores integers as signed 64-bit numbers except
// those above INT64_MAX, which only an unsigned reading can hold, so the integer keeps
// which of the two it is. Equality is by mathematical value: signed 5 equals unsigned 5,
// signed -1 never equals unsigned 2^64-1. A plain value, usable on any executor.
class Integer {
public:
    constexpr Integer(std::int64_t value) : _bits(static_cast<std::uint64_t>(value)) {}
    static constexpr Integer fromUnsigned(std::uint64_t value) { return Integer(value, true); }

    constexpr bool isUnsigned() const { return _isUnsigned; }
    constexpr bool isNegative() const { return !_isUnsigned && static_cast<std::int64_t>(_bits) < 0; }
    // The two's-complement bits: the value itself for unsigned integers.
    constexpr std::uint64_t bits() const { return _bits; }
    std::optional<std::int64_t> int64() const;
    std::optional<std::uint64_t> uint64() const;
    std::string description() const;

    friend constexpr bool operator==(Integer a, Integer b) {
        return a._bits == b._bits && a.isNegative() == b.isNegative();
    }

private:
    constexpr Integer(std::uint64_t bits, bool isUnsigned) : _bits(bits), _isUnsigned(isUnsigned) {}

    std::uint64_t _bits;
    bool _isUnsigned = false;
};

// A property-list date: seconds since the platform's reference date, 2001-01-01 00:00:00
// UTC, as the format stores it. A plain value.
struct Date {
    static constexpr double kUnixTimeOfReferenceDate = 978307200.0;

    double secondsSinceReferenceDate = 0;

    static constexpr Date fromUnixTime(double seconds) { return {seconds - kUnixTimeOfReferenceDate}; }
    constexpr double unixTime() const { return secondsSinceReferenceDate + kUnixTimeOfReferenceDate; }
    friend bool operator==(const Date&, const Date&) = default;
};

// A dictionary with text keys that keeps its keys in insertion order (files are written
// in the order they were read, which keeps diffs of preference files small). Equality
// ignores the order. A plain value, usable on any executor.
class Dictionary {
public:
    struct Entry;
    using const_iterator = std::vector<Entry>::const_iterator;

    Dictionary();
    Dictionary(std::initializer_list<Entry> entries);
    Dictionary(const Dictionary&);
    Dictionary(Dictionary&&) noexcept;
    Dictionary& operator=(const Dictionary&);
    Dictionary& operator=(Dictionary&&) noexcept;
    ~Dictionary();

    // The value under `key`, or null; the pointer lives until the dictionary changes.
    const Value* find(std::string_view key) const;
    Value* find(std::string_view key);
    bool contains(std::string_view key) const { return find(key) != nullptr; }
    std::size_t size() const;
    bool empty() const;
    const_iterator begin() const;
    const_iterator end() const;

    // Replaces an existing key's value in place (keeping its position), else appends.
    void set(std::string key, Value value);
    // Answers whether the key was there.
    bool erase(std::string_view key);
    // One change for update(): a value sets the key, no value erases it.
    using Change = std::pair<std::string, std::optional<Value>>;
    // Applies `changes` in their order, each as set() or erase() would, in time linear in
    // the dictionary's size and the number of changes (a run of set() calls searches the
    // keys once per change).
    void update(std::span<const Change> changes);
    // A dictionary of `entries` in their order; a repeated key keeps its first place and
    // its last value, as a run of set() calls would give, in linear time.
    static Dictionary fromEntries(std::vector<Entry> entries);

    friend bool operator==(const Dictionary& a, const Dictionary& b);

private:
    std::vector<Entry> _entries;
};

// The eight kinds of property-list value, in the order of Value's alternatives. Typed
// lookups name the kind they found in their failures (kindName()).
enum class Kind { dictionary, array, string, integer, real, boolean, data, date };

// The name of a kind as error messages and logs show it ("integer", "real", ...).
std::string_view kindName(Kind kind);

// One property-list value: dictionary, array, text, integer, real, Boolean, data or date.
// Typed reads convert exactly: a real reads as an integer only when it is integral and in
// range, a Boolean is never a number and a number is never a Boolean. A plain value that
// owns its children; usable on any executor, one writer at a time.
class Value {
public:
    Value(Dictionary value) : _storage(std::in_place_type<Dictionary>, std::move(value)) {}
    Value(Array value) : _storage(std::in_place_type<Array>, std::move(value)) {}
    Value(std::string value) : _storage(std::in_place_type<std::string>, std::move(value)) {}
    Value(const char* value) : _storage(std::in_place_type<std::string>, value) {}
    Value(Integer value) : _storage(std::in_place_type<Integer>, value) {}
    template <std::signed_integral T>
    requires(!std::same_as<T, bool>) Value(T value)
        : _storage(std::in_place_type<Integer>, Integer(std::int64_t{value})) {}
    template <std::unsigned_integral T>
    requires(!std::same_as<T, bool>) Value(T value)
        : _storage(std::in_place_type<Integer>, Integer::fromUnsigned(value)) {}
    Value(double value) : _storage(std::in_place_type<double>, value) {}
    // A template so that pointers and numbers never turn into Booleans by accident.
    template <std::same_as<bool> T>
    Value(T value) : _storage(std::in_place_type<bool>, value) {}
    Value(Data value) : _storage(std::in_place_type<Data>, std::move(value)) {}
    Value(Date value) : _storage(std::in_place_type<Date>, value) {}

    Kind kind() const { return static_cast<Kind>(_storage.index()); }

    // Exact typed reads: absent when the value is of another kind or does not convert
    // exactly (a fraction, out of range, a negative number for an unsigned type).
    std::optional<std::int64_t> asInt64() const;
    std::optional<std::int32_t> asInt32() const;
    std::optional<std::uint64_t> asUInt64() const;
    std::optional<std::uint32_t> asUInt32() const;
    std::optional<double> asDouble() const;
    std::optional<bool> asBool() const;
    std::optional<Integer> asInteger() const;
    std::optional<Date> asDate() const;

    // The stored text, data or container, or null for another kind. The pointer lives
    // as long as this value is not changed.
    const std::string* asString() const { return std::get_if<std::string>(&_storage); }
    const Data* asData() const { return std::get_if<Data>(&_storage); }
    const Array* asArray() const { return std::get_if<Array>(&_storage); }
    Array* asArray() { return std::get_if<Array>(&_storage); }
    const Dictionary* asDictionary() const { return std::get_if<Dictionary>(&_storage); }
    Dictionary* asDictionary() { return std::get_if<Dictionary>(&_storage); }

    // A one-line rendering for logs and test failures, e.g. {"a" = (1, 2.5, true)}.
    std::string description() const;

    friend bool operator==(const Value& a, const Value& b) { return a._storage == b._storage; }

private:
    // The order of the alternatives follows Kind.
    std::variant<Dictionary, Array, std::string, Integer, double, bool, Data, Date> _storage;
};

// One key and its value, as a dictionary iterates them.
struct Dictionary::Entry {
    std::string key;
    Value value;
    friend bool operator==(const Entry&, const Entry&) = default;
};

std::ostream& operator<<(std::ostream& out, const Value& value);

}  // namespace plist
