/*
 * Checks the property-list value model without any encoding. A table of conversion cases sets, for
 * each value, what every typed read (`asInt64`, `asInt32`, `asUInt64`, `asUInt32`, `asDouble`,
 * `asBool`) must return. Here `nullopt` means that the read refuses a value that is the wrong
 * kind, out of range or not exact. Other tests cover equality across kinds, the dictionary's
 * insertion order, in-place replacement and erasure, and `update` compared with a run of single
 * `set`/`erase` calls. They also cover the description text and date conversion to and from Unix
 * time.
 */
#include "platform/plist/Value.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <string_view>
#include <vector>

namespace {

using plist::Data;
using plist::Date;
using plist::Dictionary;
using plist::Integer;
using plist::Value;

constexpr std::int64_t kInt64Min = std::numeric_limits<std::int64_t>::min();
constexpr std::int64_t kInt64Max = std::numeric_limits<std::int64_t>::max();
constexpr std::uint64_t kUInt64Max = std::numeric_limits<std::uint64_t>::max();

// The expected result of each typed read for `value`.
struct ConversionCase {
    std::string_view name;
    Value value;
    std::optional<std::int64_t> int64;
    std::optional<std::int32_t> int32;
    std::optional<std::uint64_t> uint64;
    std::optional<std::uint32_t> uint32;
    std::optional<double> real;
    std::optional<bool> boolean;
};

// A double has a 53-bit significand, so 2^53+1 and int64 max (2^63-1) have no exact real. int64
// min (-2^63) and 2^63 are powers of two and do. The real 2^63 is one past int64 max but fits
// uint64. -0.0 reads as integer 0.
const ConversionCase kConversionCases[] = {
    {"small integer", Value(400), 400, 400, 400u, 400u, 400.0, std::nullopt},
    {"zero integer is no Boolean", Value(0), 0, 0, 0u, 0u, 0.0, std::nullopt},
    {"negative integer fails unsigned", Value(-1), -1, -1, std::nullopt, std::nullopt, -1.0, std::nullopt},
    {"integral real converts", Value(400.0), 400, 400, 400u, 400u, 400.0, std::nullopt},
    {"fraction fails integers", Value(1000.5), std::nullopt, std::nullopt, std::nullopt, std::nullopt, 1000.5,
     std::nullopt},
    {"negative zero real is zero", Value(-0.0), 0, 0, 0u, 0u, -0.0, std::nullopt},
    {"negative integral real", Value(-3.0), -3, -3, std::nullopt, std::nullopt, -3.0, std::nullopt},
    {"uint32 max", Value(std::uint32_t{4294967295u}), 4294967295, std::nullopt, 4294967295u, 4294967295u, 4294967295.0,
     std::nullopt},
    {"2^32 fails uint32", Value(std::int64_t{4294967296}), 4294967296, std::nullopt, 4294967296u, std::nullopt,
     4294967296.0, std::nullopt},
    {"int32 min", Value(std::int64_t{-2147483648}), -2147483648, -2147483648, std::nullopt, std::nullopt, -2147483648.0,
     std::nullopt},
    {"int64 max is no exact real", Value(kInt64Max), kInt64Max, std::nullopt, std::uint64_t{kInt64Max}, std::nullopt,
     std::nullopt, std::nullopt},
    {"int64 min is an exact real", Value(kInt64Min), kInt64Min, std::nullopt, std::nullopt, std::nullopt,
     -9223372036854775808.0, std::nullopt},
    {"uint64 max fails signed", Value(kUInt64Max), std::nullopt, std::nullopt, kUInt64Max, std::nullopt, std::nullopt,
     std::nullopt},
    {"2^63 unsigned", Value(std::uint64_t{1} << 63), std::nullopt, std::nullopt, std::uint64_t{1} << 63, std::nullopt,
     9223372036854775808.0, std::nullopt},
    {"2^53+1 is no exact real", Value(std::int64_t{9007199254740993}), 9007199254740993, std::nullopt,
     9007199254740993u, std::nullopt, std::nullopt, std::nullopt},
    {"real 2^63 is out of int64 range", Value(9223372036854775808.0), std::nullopt, std::nullopt,
     std::uint64_t{1} << 63, std::nullopt, 9223372036854775808.0, std::nullopt},
    {"real 2^64 is out of every range", Value(18446744073709551616.0), std::nullopt, std::nullopt, std::nullopt,
     std::nullopt, 18446744073709551616.0, std::nullopt},
    {"infinity is no integer", Value(std::numeric_limits<double>::infinity()), std::nullopt, std::nullopt, std::nullopt,
     std::nullopt, std::numeric_limits<double>::infinity(), std::nullopt},
    {"true is no number", Value(true), std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, true},
    {"false is no number", Value(false), std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, false},
    {"numeric text is no number", Value("400"), std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
     std::nullopt},
    {"date is no number", Value(Date{5}), std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
     std::nullopt},
};

// Each read is compared as an optional, so a read that should refuse must return `nullopt`, not a
// default value.
TEST(PropertyListValue, TypedReadsConvertExactly) {
    for (const auto& c : kConversionCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.value.asInt64(), c.int64);
        EXPECT_EQ(c.value.asInt32(), c.int32);
        EXPECT_EQ(c.value.asUInt64(), c.uint64);
        EXPECT_EQ(c.value.asUInt32(), c.uint32);
        EXPECT_EQ(c.value.asDouble(), c.real);
        EXPECT_EQ(c.value.asBool(), c.boolean);
    }
}

// Integers compare by value, not by their bits: -1 and uint64 max share the same 64 bits yet
// differ, and signed 5 equals unsigned 5. A `uint8_t` 7 equals an `int` 7 in the same way.
TEST(PropertyListValue, IntegersCompareByMathematicalValue) {
    EXPECT_EQ(Integer(5), Integer::fromUnsigned(5));
    EXPECT_NE(Integer(-1), Integer::fromUnsigned(kUInt64Max));
    EXPECT_EQ(Value(std::uint8_t{7}), Value(7));
    // Types never compare equal across kinds, so a round trip that turns 400.0 into 400
    // or true into 1 is caught.
    EXPECT_NE(Value(400), Value(400.0));
    EXPECT_NE(Value(1), Value(true));
    // Both are empty, yet Data and Array are different kinds.
    EXPECT_NE(Value(Data{}), Value(plist::Array{}));
}

// "b" is replaced but keeps its first place, while the new "c" goes to the end. `erase` returns
// whether a key was removed, so a second erase of "a" returns false.
TEST(PropertyListValue, DictionaryKeepsInsertionOrderAndReplacesInPlace) {
    Dictionary dictionary{{"b", 1}, {"a", 2}};
    dictionary.set("c", 3);
    dictionary.set("b", "replaced");
    std::vector<std::string> keys;
    for (const auto& entry : dictionary) {
        keys.push_back(entry.key);
    }
    EXPECT_EQ(keys, (std::vector<std::string>{"b", "a", "c"}));
    EXPECT_EQ(*dictionary.find("b"), Value("replaced"));
    EXPECT_TRUE(dictionary.erase("a"));
    EXPECT_FALSE(dictionary.erase("a"));
    EXPECT_EQ(dictionary.find("a"), nullptr);
    EXPECT_EQ(dictionary.size(), 2u);
}

// Each change is a key with an optional value, and `nullopt` means erase, as the replay loop below
// shows.
struct UpdateCase {
    std::string_view name;
    std::vector<Dictionary::Change> changes;
};

// Changes over {"b" = 1; "a" = 2; "c" = 3}, each also applied one at a time with set()
// and erase(): update() must give the same keys in the same order and the same values.
const UpdateCase kUpdateCases[] = {
    {"nothing", {}},
    {"a value replaced in place", {{"a", Value("new")}}},
    {"a new key appended", {{"d", Value(4)}}},
    {"the first key erased", {{"b", std::nullopt}}},
    {"every key erased", {{"a", std::nullopt}, {"b", std::nullopt}, {"c", std::nullopt}}},
    {"a missing key erased", {{"z", std::nullopt}}},
    {"erased, then set again: appended", {{"b", std::nullopt}, {"b", Value(9)}}},
    {"set, then erased", {{"d", Value(4)}, {"d", std::nullopt}}},
    {"set twice: the last value, the first place", {{"d", Value(4)}, {"e", Value(5)}, {"d", Value(6)}}},
    {"a mix", {{"c", std::nullopt}, {"x", Value(true)}, {"a", Value(2.5)}, {"y", Value("y")}, {"x", std::nullopt}}},
};

// `expected` replays the changes one at a time with `set` and `erase`. The two results are
// compared by description because `Dictionary` equality ignores order, and the order is part of
// what must match.
TEST(PropertyListValue, DictionaryUpdateActsAsARunOfSetsAndErases) {
    const Dictionary start{{"b", 1}, {"a", 2}, {"c", 3}};
    for (const auto& c : kUpdateCases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a fresh copy, so no case sees another's changes.
        Dictionary expected = start;
        for (const auto& [key, value] : c.changes) {
            if (value) {
                expected.set(key, *value);
            } else {
                expected.erase(key);
            }
        }
        Dictionary updated = start;
        updated.update(c.changes);
        // Descriptions list the keys in their order.
        EXPECT_EQ(Value(updated).description(), Value(expected).description());
    }
}

// Equality needs the same keys with equal values, in any order. A differing value or an extra key
// makes two dictionaries unequal.
TEST(PropertyListValue, DictionaryEqualityIgnoresOrder) {
    EXPECT_EQ((Dictionary{{"a", 1}, {"b", 2}}), (Dictionary{{"b", 2}, {"a", 1}}));
    EXPECT_NE((Dictionary{{"a", 1}, {"b", 2}}), (Dictionary{{"a", 1}, {"b", 3}}));
    EXPECT_NE((Dictionary{{"a", 1}}), (Dictionary{{"a", 1}, {"b", 2}}));
}

// The real 400.0 is printed as "400.0" so it differs from the integer 400. A quote inside text is
// escaped with a backslash, and data is shown as lowercase hex inside angle brackets.
TEST(PropertyListValue, DescriptionShowsKindsApart) {
    Value value(Dictionary{{"list", plist::Array{1, 2.5, 400.0, true, "x\"y", Data{0x0F, 0xA0}}}});
    EXPECT_EQ(value.description(), R"({"list" = (1, 2.5, 400.0, true, "x\"y", <0fa0>)})");
    EXPECT_EQ(Value(Integer::fromUnsigned(kUInt64Max)).description(), "18446744073709551615");
    EXPECT_EQ(Value(-1).description(), "-1");
}

// Unix time 978307200 is reference time 0, so reference time 86400 is 978307200 + 86400 =
// 978393600 in Unix time.
TEST(PropertyListValue, DatesConvertToAndFromUnixTime) {
    EXPECT_EQ(Date::fromUnixTime(978307200.0).secondsSinceReferenceDate, 0.0);
    EXPECT_EQ(Date::fromUnixTime(0).secondsSinceReferenceDate, -978307200.0);
    EXPECT_EQ((Date{86400.0}).unixTime(), 978393600.0);
}

}  // namespace
