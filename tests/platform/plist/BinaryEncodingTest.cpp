/*
 * Tests that plist::encode writes the binary property-list format. Each value is encoded and then
 * read back twice: by libplist's plist_from_bin, checked node by node through libplist's getters
 * in expectNodeHolds, and by plist::decode. Other tests look at the raw bytes. trailerOf reads the
 * fields of the final 32 bytes, objectBytes cuts out the objects between the 8-byte header and the
 * offset table, and the case tables pin down markers, which scalars are shared (through the object
 * count) and the widths of references and offsets. Node and MallocDeleter tie libplist's
 * allocations to scope, so an ASSERT that returns early still frees them.
 */
#include "platform/plist/Coding.h"

#include <gtest/gtest.h>

#include <plist/plist.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace {

using plist::Array;
using plist::Data;
using plist::Date;
using plist::Dictionary;
using plist::Integer;
using plist::Kind;
using plist::Value;

// Node frees a whole libplist tree with plist_free when it leaves scope, including when a failed
// ASSERT returns early.
struct NodeDeleter {
    void operator()(void* node) const { plist_free(static_cast<plist_t>(node)); }
};
using Node = std::unique_ptr<void, NodeDeleter>;

// libplist hands out keys and iterators that the caller must release with free.
struct MallocDeleter {
    void operator()(void* memory) const { std::free(memory); }
};

// A failed encode is recorded as a non-fatal failure carrying the error's message, and the
// function returns empty Data instead of stopping the test.
Data encoded(const Value& value) {
    auto bytes = plist::encode(value);
    EXPECT_TRUE(bytes.hasValue()) << (bytes ? "" : bytes.error().message);
    return bytes ? *bytes : Data();
}

std::uint64_t bigEndianAt(const Data& bytes, std::size_t at, std::size_t size) {
    std::uint64_t value = 0;
    // Reads `size` bytes as an unsigned big-endian number, for example {0x01, 0x00} with size 2
    // gives 256. at() throws rather than reading past the end.
    for (std::size_t i = 0; i < size; ++i) value = (value << 8) | bytes.at(at + i);
    return value;
}

// The trailer's fields: the last 32 bytes of a binary list.
struct Trailer {
    std::size_t offsetSize;
    std::size_t referenceSize;
    std::uint64_t objectCount;
    std::uint64_t topObject;
    std::uint64_t offsetTableStart;
};

Trailer trailerOf(const Data& bytes) {
    // The last 32 bytes hold six unused bytes, the offset size at 6, the reference size at 7, and
    // then three 8-byte big-endian numbers. The input must be at least 32 bytes long.
    const std::size_t at = bytes.size() - 32;
    return {bytes.at(at + 6), bytes.at(at + 7), bigEndianAt(bytes, at + 8, 8), bigEndianAt(bytes, at + 16, 8),
            bigEndianAt(bytes, at + 24, 8)};
}

// The objects of a binary list: everything between the header and the offset table.
Data objectBytes(const Data& bytes) {
    const auto trailer = trailerOf(bytes);
    // offsetTableStart is an absolute offset, so the objects run from just after the 8-byte
    // "bplist00" header up to it.
    return Data(bytes.begin() + 8, bytes.begin() + static_cast<std::ptrdiff_t>(trailer.offsetTableStart));
}

// Compares what libplist read with the value written, through libplist's own getters and
// without the project's decoder.
void expectNodeHolds(plist_t node, const Value& value) {
    ASSERT_NE(node, nullptr);
    const auto type = plist_get_node_type(node);
    switch (value.kind()) {
        case Kind::dictionary: {
            ASSERT_EQ(type, PLIST_DICT);
            const auto& dictionary = *value.asDictionary();
            ASSERT_EQ(plist_dict_get_size(node), dictionary.size());
            plist_dict_iter rawIterator = nullptr;
            plist_dict_new_iter(node, &rawIterator);
            // The iterator is kept in a char pointer owned by MallocDeleter, so it is freed when
            // the case returns.
            std::unique_ptr<char, MallocDeleter> iterator(static_cast<char*>(rawIterator));
            for (const auto& entry : dictionary) {
                char* rawKey = nullptr;
                plist_t child = nullptr;
                // The keys are compared in order, so libplist's iteration must visit entries in
                // the same order as the Dictionary does; any reordering fails here.
                plist_dict_next_item(node, iterator.get(), &rawKey, &child);
                std::unique_ptr<char, MallocDeleter> key(rawKey);
                ASSERT_NE(key, nullptr);
                EXPECT_EQ(std::string(key.get()), entry.key);
                // The trace names each key on the path, so a failure deep in nested containers
                // shows where it happened.
                SCOPED_TRACE("under key " + entry.key);
                expectNodeHolds(child, entry.value);
            }
            return;
        }
        case Kind::array: {
            ASSERT_EQ(type, PLIST_ARRAY);
            const auto& array = *value.asArray();
            ASSERT_EQ(plist_array_get_size(node), array.size());
            plist_array_iter rawIterator = nullptr;
            plist_array_new_iter(node, &rawIterator);
            std::unique_ptr<char, MallocDeleter> iterator(static_cast<char*>(rawIterator));
            for (const auto& element : array) {
                plist_t child = nullptr;
                plist_array_next_item(node, iterator.get(), &child);
                expectNodeHolds(child, element);
            }
            return;
        }
        case Kind::string: {
            ASSERT_EQ(type, PLIST_STRING);
            std::uint64_t length = 0;
            const char* text = plist_get_string_ptr(node, &length);
            EXPECT_EQ(std::string(text, length), *value.asString());
            return;
        }
        case Kind::integer: {
            // Negative integers are also expected as PLIST_UINT: only the 64-bit pattern is
            // compared, so -1 must read back as 0xFFFFFFFFFFFFFFFF.
            ASSERT_EQ(type, PLIST_UINT);
            std::uint64_t bits = 0;
            plist_get_uint_val(node, &bits);
            EXPECT_EQ(bits, value.asInteger()->bits());
            return;
        }
        case Kind::real: {
            ASSERT_EQ(type, PLIST_REAL);
            double real = 0;
            plist_get_real_val(node, &real);
            // Comparing bit patterns tells 0.0 from -0.0, which an ordinary == on doubles treats
            // as equal.
            EXPECT_EQ(std::bit_cast<std::uint64_t>(real), std::bit_cast<std::uint64_t>(*value.asDouble()));
            return;
        }
        case Kind::boolean: {
            ASSERT_EQ(type, PLIST_BOOLEAN);
            std::uint8_t flag = 2;
            plist_get_bool_val(node, &flag);
            EXPECT_EQ(flag != 0, *value.asBool());
            return;
        }
        case Kind::data: {
            ASSERT_EQ(type, PLIST_DATA);
            std::uint64_t length = 0;
            const auto* bytes = reinterpret_cast<const std::uint8_t*>(plist_get_data_ptr(node, &length));
            EXPECT_EQ(Data(bytes, bytes + length), *value.asData());
            return;
        }
        case Kind::date: {
            // libplist's getter gives whole seconds and microseconds.
            ASSERT_EQ(type, PLIST_DATE);
            std::int32_t seconds = 0;
            std::int32_t microseconds = 0;
            plist_get_date_val(node, &seconds, &microseconds);
            // When seconds are negative the microseconds are subtracted, so -978307200 and 500000
            // give -978307200.5. A tolerance of 1e-6 allows for rounding to whole microseconds.
            const double read = seconds + (seconds < 0 ? -microseconds : microseconds) / 1e6;
            EXPECT_NEAR(read, value.asDate()->secondsSinceReferenceDate, 1e-6);
            return;
        }
    }
}

Value dictionaryOfKeys(int keys) {
    std::vector<Dictionary::Entry> entries;
    for (int key = 0; key < keys; ++key) {
        // Every third key maps to the same text "shared" and the other keys map to Booleans, so a
        // large dictionary also exercises shared scalars.
        entries.push_back({"key-" + std::to_string(key), key % 3 == 0 ? Value("shared") : Value(key % 5 == 0)});
    }
    return Value(Dictionary::fromEntries(std::move(entries)));
}

struct Case {
    std::string_view name;
    Value value;
};

// Every kind and the edges of the format: counts of 14, 15 and 16 (a count of 15 or more
// follows its marker), texts that need UTF-16 (with surrogate pairs), integers at every
// width, signed and unsigned, reals and dates whose bits must survive.
const Case kCases[] = {
    {"empty dictionary", Value(Dictionary{})},
    {"empty array", Value(Array{})},
    {"empty text", Value("")},
    {"empty data", Value(Data{})},
    {"text of 14", Value(std::string(14, 'a'))},
    {"text of 15", Value(std::string(15, 'b'))},
    {"text of 300", Value(std::string(300, 'c'))},
    {"Latin text", Value("Écran intégré")},
    {"CJK text", Value("显示器")},
    {"text beyond the BMP", Value("a😀b𝄞")},
    {"UTF-16 text of 15 units", Value("ééééééééééééééé")},
    {"data of 15", Value(Data(15, 0xAB))},
    {"data of 70000", Value(Data(70000, 0x5A))},
    {"zero", Value(0)},
    {"255", Value(255)},
    {"256", Value(256)},
    {"65535", Value(65535)},
    {"65536", Value(65536)},
    {"2^32 - 1", Value(std::int64_t{0xFFFFFFFF})},
    {"2^32", Value(std::int64_t{0x100000000})},
    {"int64 max", Value(std::numeric_limits<std::int64_t>::max())},
    {"minus one", Value(-1)},
    {"int64 min", Value(std::numeric_limits<std::int64_t>::min())},
    {"unsigned 5", Value(Integer::fromUnsigned(5))},
    {"2^63 unsigned", Value(std::uint64_t{1} << 63)},
    {"uint64 max", Value(std::numeric_limits<std::uint64_t>::max())},
    {"real", Value(1.5)},
    {"negative zero", Value(-0.0)},
    {"smallest real", Value(5e-324)},
    {"largest real", Value(std::numeric_limits<double>::max())},
    {"infinity", Value(std::numeric_limits<double>::infinity())},
    {"true", Value(true)},
    {"false", Value(false)},
    {"date with a fraction", Value(Date{700000000.125})},
    {"date before the reference date", Value(Date{-978307200.5})},
    {"array of 15", Value(Array(15, Value(7)))},
    {"mixed array", Value(Array{1, 1.0, true, "1", Data{1}, Date{1}, -1, Integer::fromUnsigned(1)})},
    {"nested containers", Value(Dictionary{
                              {"displayID-0000002A", Array{0, 3, 7}},
                              {"empty", Dictionary{}},
                              {"ünïcode këy", Array{Array{}, Array{Dictionary{{"deep", -5}}}}},
                              {"deep", "ünïcode këy"},
                          })},
    {"dictionary of 1000 keys", dictionaryOfKeys(1000)},
};

TEST(PropertyListBinaryEncoding, EveryKindReadsBackTheSameInLibplistAndInDecode) {
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        const auto bytes = encoded(c.value);
        ASSERT_FALSE(bytes.empty());
        plist_t raw = nullptr;
        // If parsing fails, raw stays null and expectNodeHolds stops at its ASSERT_NE.
        plist_from_bin(reinterpret_cast<const char*>(bytes.data()), static_cast<std::uint32_t>(bytes.size()), &raw);
        Node node(raw);
        expectNodeHolds(node.get(), c.value);
        auto decoded = plist::decode(bytes);
        ASSERT_TRUE(decoded.hasValue()) << decoded.error().message;
        EXPECT_EQ(*decoded, c.value);
    }
}

// Integers above INT64_MAX are the 16-byte form: libplist's getter shows only the bits, so
// the sign is checked through decode(), which asks libplist for the width.
TEST(PropertyListBinaryEncoding, NumbersKeepTheirSignednessThroughLibplist) {
    const Value values[] = {Value(std::numeric_limits<std::uint64_t>::max()), Value(-1), Value(std::uint64_t{1} << 63),
                            Value(std::numeric_limits<std::int64_t>::min())};
    for (const auto& value : values) {
        SCOPED_TRACE(value.description());
        auto decoded = plist::decode(encoded(value));
        ASSERT_TRUE(decoded.hasValue()) << decoded.error().message;
        // uint64 max and -1 have the same 64 bits, so only the sign kept by decode tells them
        // apart.
        EXPECT_EQ(decoded->asInteger()->isNegative(), value.asInteger()->isNegative());
        EXPECT_EQ(decoded->asUInt64(), value.asUInt64());
        EXPECT_EQ(decoded->asInt64(), value.asInt64());
    }
}

struct BytesCase {
    std::string_view name;
    Value value;
    Data objects;  // what lies between the header and the offset table
};

// Appends text to a marker for objects too long to spell out, for example 0x5F (ASCII text with a
// count that follows), then the integer 0x10 0x0F meaning 15, then the fifteen letters.
Data withText(Data marker, std::string_view text) {
    marker.insert(marker.end(), text.begin(), text.end());
    return marker;
}

// The objects as they are laid out, so that a writer that changes a marker, a width or an
// encoding is caught even where a reader would forgive it.
const BytesCase kBytesCases[] = {
    {"small integer", Value(7), {0x10, 0x07}},
    {"255", Value(255), {0x10, 0xFF}},
    {"256", Value(256), {0x11, 0x01, 0x00}},
    {"65536", Value(65536), {0x12, 0x00, 0x01, 0x00, 0x00}},
    {"2^32", Value(std::int64_t{0x100000000}), {0x13, 0, 0, 0, 1, 0, 0, 0, 0}},
    {"minus one", Value(-1), {0x13, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
    {"uint64 max",
     Value(std::numeric_limits<std::uint64_t>::max()),
     {0x14, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
    {"real", Value(1.5), {0x23, 0x3F, 0xF8, 0, 0, 0, 0, 0, 0}},
    {"date", Value(Date{-1}), {0x33, 0xBF, 0xF0, 0, 0, 0, 0, 0, 0}},
    {"true", Value(true), {0x09}},
    {"false", Value(false), {0x08}},
    {"data", Value(Data{1, 2}), {0x42, 0x01, 0x02}},
    {"ASCII text", Value("abc"), {0x53, 'a', 'b', 'c'}},
    {"ASCII text of 15", Value("abcdefghijklmno"), withText({0x5F, 0x10, 0x0F}, "abcdefghijklmno")},
    {"non-ASCII text in UTF-16", Value("é"), {0x61, 0x00, 0xE9}},
    {"surrogate pair", Value("😀"), {0x62, 0xD8, 0x3D, 0xDE, 0x00}},
    {"empty array", Value(Array{}), {0xA0}},
    {"empty dictionary", Value(Dictionary{}), {0xD0}},
    {"dictionary: keys, then values", Value(Dictionary{{"a", true}}), {0xD1, 0x01, 0x02, 0x51, 'a', 0x09}},
};

TEST(PropertyListBinaryEncoding, ObjectsAreLaidOutAsTheFormatSays) {
    for (const auto& c : kBytesCases) {
        SCOPED_TRACE(c.name);
        const auto bytes = encoded(c.value);
        // At least 40 bytes covers the 8-byte header and the 32-byte trailer, so the header slice
        // and trailerOf stay in range.
        ASSERT_GE(bytes.size(), 40u);
        EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 8), "bplist00");
        EXPECT_EQ(objectBytes(bytes), c.objects);
        // The top value is written first, as object 0, even when it is a container like the
        // dictionary case.
        EXPECT_EQ(trailerOf(bytes).topObject, 0u);
    }
}

struct SharingCase {
    std::string_view name;
    Value value;
    std::uint64_t objects;
};

// Equal scalars are one object; values that only look alike stay apart.
const SharingCase kSharingCases[] = {
    {"repeated text", Value(Array{"a", "a", "a"}), 2},
    {"a key and a value of the same text", Value(Dictionary{{"a", "a"}}), 2},
    {"keys of the same text in two dictionaries", Value(Array{Dictionary{{"k", 1}}, Dictionary{{"k", 1}}}), 5},
    {"repeated numbers, Booleans, dates and data",
     Value(Array{1, 1, 2.5, 2.5, true, true, Date{3}, Date{3}, Data{9}, Data{9}}), 6},
    {"signed and unsigned five", Value(Array{5, Integer::fromUnsigned(5)}), 2},
    {"minus one and uint64 max", Value(Array{-1, std::numeric_limits<std::uint64_t>::max()}), 3},
    {"zero and negative zero", Value(Array{0.0, -0.0}), 3},
    {"one, 1.0 and true", Value(Array{1, 1.0, true}), 4},
    {"a real and a date of the same bits", Value(Array{1.0, Date{1.0}}), 3},
    {"text and data of the same bytes", Value(Array{"x", Data{'x'}}), 3},
    {"empty text and empty data", Value(Array{"", Data{}}), 3},
    {"equal containers", Value(Array{Array{}, Array{}}), 3},
};

TEST(PropertyListBinaryEncoding, EqualScalarsAreWrittenOnce) {
    for (const auto& c : kSharingCases) {
        SCOPED_TRACE(c.name);
        const auto bytes = encoded(c.value);
        // The count includes the containers. Three equal "a" texts in an array give 2 objects,
        // while two equal dictionaries stay apart: outer array, two dictionaries, "k" and 1 make
        // 5.
        EXPECT_EQ(trailerOf(bytes).objectCount, c.objects);
        auto decoded = plist::decode(bytes);
        ASSERT_TRUE(decoded.hasValue()) << decoded.error().message;
        // Comparing descriptions checks that each position decodes to its own kind and sign, even
        // where the bytes share an object.
        EXPECT_EQ(decoded->description(), c.value.description());
    }
}

// An array of distinct integers: `objects` objects in all.
Value arrayOfObjects(std::uint64_t objects) {
    Array array;
    // The array itself is one object, so this adds objects - 1 integers. For example, 2 objects is
    // an array holding just 0.
    for (std::uint64_t i = 0; i + 1 < objects; ++i) array.emplace_back(static_cast<std::int64_t>(i));
    return Value(std::move(array));
}

struct SizeCase {
    std::uint64_t objects;
    std::size_t referenceSize;
    std::size_t offsetSize;
};

// References take the bytes the object count needs; offsets the bytes the offset table's
// own offset needs.
const SizeCase kSizeCases[] = {
    {2, 1, 1}, {255, 1, 2}, {256, 2, 2}, {65535, 2, 4}, {65536, 4, 4},
};

TEST(PropertyListBinaryEncoding, ReferenceAndOffsetSizesFollowTheCounts) {
    for (const auto& c : kSizeCases) {
        SCOPED_TRACE(std::to_string(c.objects) + " objects");
        const auto value = arrayOfObjects(c.objects);
        const auto bytes = encoded(value);
        const auto trailer = trailerOf(bytes);
        EXPECT_EQ(trailer.objectCount, c.objects);
        EXPECT_EQ(trailer.referenceSize, c.referenceSize);
        EXPECT_EQ(trailer.offsetSize, c.offsetSize);
        // The file is the objects, then one offset entry per object, then the 32-byte trailer.
        EXPECT_EQ(bytes.size(), trailer.offsetTableStart + c.objects * c.offsetSize + 32);
        // The last object's offset, read from the table, points at the last integer.
        const auto lastOffset =
            bigEndianAt(bytes, trailer.offsetTableStart + (c.objects - 1) * c.offsetSize, c.offsetSize);
        // A high nibble of 0x1 marks an integer, so the table's last entry must point at one.
        EXPECT_EQ(bytes.at(lastOffset) & 0xF0, 0x10);

        plist_t raw = nullptr;
        plist_from_bin(reinterpret_cast<const char*>(bytes.data()), static_cast<std::uint32_t>(bytes.size()), &raw);
        Node node(raw);
        // Widths of 2 and 4 bytes are read back through both libplist and decode, not only
        // inspected.
        expectNodeHolds(node.get(), value);
        auto decoded = plist::decode(bytes);
        ASSERT_TRUE(decoded.hasValue()) << decoded.error().message;
        EXPECT_EQ(*decoded, value);
    }
}

}  // namespace
