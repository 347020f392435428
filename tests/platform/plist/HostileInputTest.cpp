#include "platform/plist/Coding.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace {

using plist::Data;
using plist::ErrorCode;

Data dataOf(std::string_view text) { return Data(text.begin(), text.end()); }

void appendBigEndian(Data& out, std::uint64_t value, int size) {
    for (int shift = (size - 1) * 8; shift >= 0; shift -= 8) {
        out.push_back(static_cast<std::uint8_t>(value >> shift));
    }
}

// A binary list of `objects`, each given as its encoded bytes; object `top` is the root.
// Offsets and references are four bytes wide so any test size fits.
Data binaryList(const std::vector<Data>& objects, std::uint64_t top = 0) {
    Data out = dataOf("bplist00");
    std::vector<std::uint64_t> offsets;
    for (const auto& object : objects) {
        offsets.push_back(out.size());
        out.insert(out.end(), object.begin(), object.end());
    }
    auto tableStart = out.size();
    for (auto offset : offsets) {
        appendBigEndian(out, offset, 4);
    }
    out.insert(out.end(), 6, 0);
    out.push_back(4);  // offset size
    out.push_back(4);  // reference size
    appendBigEndian(out, objects.size(), 8);
    appendBigEndian(out, top, 8);
    appendBigEndian(out, tableStart, 8);
    return out;
}

// A one-element array object referring to `child`.
Data arrayOf(std::uint32_t child) {
    Data object{0xA1};
    appendBigEndian(object, child, 4);
    return object;
}

Data nestedBinaryArrays(int depth) {
    std::vector<Data> objects;
    for (int i = 0; i + 1 < depth; ++i) {
        objects.push_back(arrayOf(i + 1));
    }
    objects.push_back(Data{0xA0});
    return binaryList(objects);
}

std::string nestedXmlArrays(int depth) {
    std::string xml = "<plist>";
    for (int i = 0; i < depth; ++i) {
        xml += "<array>";
    }
    for (int i = 0; i < depth; ++i) {
        xml += "</array>";
    }
    return xml + "</plist>";
}

// A binary list whose trailer declares `count` objects, with as many filler bytes before
// the trailer as the count needs to look plausible; nothing past the trailer is valid.
Data declaringObjects(std::uint64_t count) {
    Data out = dataOf("bplist00");
    out.resize(out.size() + count, 0x09);
    out.insert(out.end(), 6, 0);
    out.push_back(1);  // offset size
    out.push_back(1);  // reference size
    appendBigEndian(out, count, 8);
    appendBigEndian(out, 0, 8);
    appendBigEndian(out, 9, 8);
    return out;
}

// Arrays that each hold the next one twice, `levels` deep, over an empty array: a few
// bytes a level, and 2^levels references to the last array once read.
Data doublingArrays(int levels) {
    std::vector<Data> objects;
    for (int i = 0; i < levels; ++i) {
        Data twice{0xA2};
        appendBigEndian(twice, i + 1, 4);
        appendBigEndian(twice, i + 1, 4);
        objects.push_back(twice);
    }
    objects.push_back(Data{0xA0});
    return binaryList(objects);
}

// An array of `count` references to one ASCII text of `length` bytes.
Data referencesToOneText(std::uint32_t count, std::uint16_t length) {
    Data array{0xAF, 0x12};
    appendBigEndian(array, count, 4);
    for (std::uint32_t i = 0; i < count; ++i) {
        appendBigEndian(array, 1, 4);
    }
    Data text{0x5F, 0x11};
    appendBigEndian(text, length, 2);
    text.insert(text.end(), length, 'x');
    return binaryList({array, text});
}

std::string xmlArrayOfTrues(std::uint64_t count) {
    std::string xml = "<plist><array>";
    for (std::uint64_t i = 0; i < count; ++i) {
        xml += "<true/>";
    }
    return xml + "</array></plist>";
}

struct MalformedCase {
    std::string_view name;
    Data bytes;
    ErrorCode code;
};

TEST(PropertyListHostileInput, MalformedInputGivesAClearError) {
    const MalformedCase cases[] = {
        {"empty input", Data{}, ErrorCode::malformed},
        {"plain text", dataOf("displayPresets = 1"), ErrorCode::malformed},
        {"binary header alone", dataOf("bplist00"), ErrorCode::malformed},
        {"binary with zeroed trailer",
         [] {
             Data d = dataOf("bplist00");
             d.resize(64, 0);
             return d;
         }(),
         ErrorCode::malformed},
        {"binary array referring to itself", binaryList({arrayOf(0)}), ErrorCode::malformed},
        {"binary cycle through two arrays", binaryList({arrayOf(1), arrayOf(0)}), ErrorCode::malformed},
        {"binary reference past the objects", binaryList({arrayOf(7)}), ErrorCode::malformed},
        {"binary top object past the objects", binaryList({Data{0x09}}, 3), ErrorCode::malformed},
        {"binary string longer than the file",
         binaryList({Data{0x5F, 0x13, 0x7F, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}}), ErrorCode::malformed},
        {"binary data longer than the file", binaryList({Data{0x4E, 1, 2}}), ErrorCode::malformed},
        {"binary dictionary key holding NUL",
         binaryList({Data{0xD1, 0, 0, 0, 1, 0, 0, 0, 2}, Data{0x53, 'a', 0, 'b'}, Data{0x09}}), ErrorCode::malformed},
        {"binary dictionary key that is a number", binaryList({Data{0xD1, 0, 0, 0, 1, 0, 0, 0, 1}, Data{0x10, 0x05}}),
         ErrorCode::malformed},
        {"binary unknown marker", binaryList({Data{0x70}}), ErrorCode::malformed},
        {"binary keyed-archive UID", binaryList({Data{0x80, 0x01}}), ErrorCode::unsupported},
        {"binary nesting past the limit", nestedBinaryArrays(plist::kMaxDepth + 1), ErrorCode::tooDeep},
        {"binary nesting far past the limit", nestedBinaryArrays(200000), ErrorCode::tooDeep},
        {"XML cut inside a tag", dataOf("<plist><dict><key>a</key><integer"), ErrorCode::malformed},
        {"XML unclosed document", dataOf("<plist><array><string>x</string>"), ErrorCode::malformed},
        {"XML mismatched closing tag", dataOf("<plist><array></dict></plist>"), ErrorCode::malformed},
        {"XML nesting past the limit", dataOf(nestedXmlArrays(plist::kMaxDepth + 1)), ErrorCode::tooDeep},
        {"XML nesting far past the limit", dataOf(nestedXmlArrays(200000)), ErrorCode::tooDeep},
        {"XML invalid UTF-8 text", dataOf("<plist><string>\xC3\x28</string></plist>"), ErrorCode::malformed},
        {"oversized input", Data(plist::kMaxInputBytes + 1, ' '), ErrorCode::tooLarge},
        {"binary declaring more objects than the limit", declaringObjects(plist::kMaxObjects + 1), ErrorCode::tooLarge},
        {"XML holding more elements than the limit", dataOf(xmlArrayOfTrues(plist::kMaxObjects)), ErrorCode::tooLarge},
        // A few hundred bytes that stand for a tree too large to build.
        {"binary arrays sharing the next twice, 30 levels", doublingArrays(30), ErrorCode::tooLarge},
        {"binary arrays sharing the next twice, 20 levels", doublingArrays(20), ErrorCode::tooLarge},
        {"binary array of 200,000 references to one 4 KB text", referencesToOneText(200000, 4096), ErrorCode::tooLarge},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto decoded = plist::decode(c.bytes);
        ASSERT_FALSE(decoded.hasValue()) << decoded->description();
        EXPECT_EQ(decoded.error().code, c.code) << decoded.error().message;
        EXPECT_FALSE(decoded.error().message.empty());
    }
}

// 100,000 elements or keys: decoding walks each container once (a walk from the first
// child for every element took minutes here).
TEST(PropertyListHostileInput, LargeContainersDecodeWhole) {
    constexpr int kCount = 100000;
    plist::Array array;
    std::vector<plist::Dictionary::Entry> entries;
    for (int i = 0; i < kCount; ++i) {
        array.emplace_back(i);
        entries.push_back({"key" + std::to_string(i), plist::Value(i)});
    }
    const plist::Value values[] = {plist::Value(std::move(array)),
                                   plist::Value(plist::Dictionary::fromEntries(std::move(entries)))};
    for (const auto& value : values) {
        for (auto format : {plist::Format::binary, plist::Format::xml}) {
            SCOPED_TRACE(std::string(plist::kindName(value.kind())) +
                         (format == plist::Format::xml ? " XML" : " binary"));
            auto bytes = plist::encode(value, format);
            ASSERT_TRUE(bytes.hasValue());
            auto decoded = plist::decode(*bytes);
            ASSERT_TRUE(decoded.hasValue()) << decoded.error().message;
            EXPECT_EQ(*decoded, value);
        }
    }
}

TEST(PropertyListHostileInput, ARepeatedKeyKeepsItsFirstPlaceAndItsLastValue) {
    auto decoded =
        plist::decode(dataOf("<plist><dict><key>a</key><integer>1</integer><key>b</key><true/>"
                             "<key>a</key><integer>2</integer></dict></plist>"));
    ASSERT_TRUE(decoded.hasValue()) << decoded.error().message;
    const auto* dictionary = decoded->asDictionary();
    ASSERT_NE(dictionary, nullptr);
    ASSERT_EQ(dictionary->size(), 2u);
    EXPECT_EQ(dictionary->begin()->key, "a");
    EXPECT_EQ(*dictionary->find("a"), plist::Value(2));
}

TEST(PropertyListHostileInput, NestingAtTheLimitIsAccepted) {
    EXPECT_TRUE(plist::decode(nestedBinaryArrays(plist::kMaxDepth)).hasValue());
    EXPECT_TRUE(plist::decode(dataOf(nestedXmlArrays(plist::kMaxDepth))).hasValue());
}

// A shared object counts once for every reference to it: a tree within the limits reads,
// one object more does not.
TEST(PropertyListHostileInput, SharedObjectsCountAsTheTreeTheyExpandTo) {
    // 2^17 - 1 arrays and 2^17 references to the empty one: 2^18 - 1 objects.
    auto within = plist::decode(doublingArrays(17));
    ASSERT_TRUE(within.hasValue()) << within.error().message;
    auto over = plist::decode(doublingArrays(18));
    ASSERT_FALSE(over.hasValue());
    EXPECT_EQ(over.error().code, ErrorCode::tooLarge);
    EXPECT_NE(over.error().message.find("shared objects"), std::string::npos) << over.error().message;

    EXPECT_TRUE(plist::decode(referencesToOneText(4000, 4096)).hasValue());
    EXPECT_FALSE(plist::decode(referencesToOneText(9000, 4096)).hasValue());
}

// What the writer writes, the reader reads: a value over the reader's limits is refused
// when it is written, and one at them reads back whole.
TEST(PropertyListHostileInput, TheWriterKeepsTheReadersLimits) {
    auto keys = [](int count) {
        std::vector<plist::Dictionary::Entry> entries;
        for (int i = 0; i < count; ++i) {
            entries.push_back({"key" + std::to_string(i), plist::Value(i)});
        }
        return plist::Value(plist::Dictionary::fromEntries(std::move(entries)));
    };
    const auto half = plist::kMaxTextAndDataBytes / 2;
    struct LimitCase {
        std::string_view name;
        plist::Value value;
        bool readsBack;
    };
    const LimitCase cases[] = {
        {"a dictionary, its keys and values at the object limit less one", keys((plist::kMaxObjects - 2) / 2), true},
        {"one key more", keys(plist::kMaxObjects / 2), false},
        {"an array at the object limit", plist::Value(plist::Array(plist::kMaxObjects - 1, plist::Value(true))), true},
        {"an array one over it", plist::Value(plist::Array(plist::kMaxObjects, plist::Value(true))), false},
        {"data shared past the byte limit", plist::Value(plist::Array(2, plist::Value(plist::Data(half + 1, 0x2A)))),
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.readsBack) {
            for (auto format : {plist::Format::binary, plist::Format::xml}) {
                auto bytes = plist::encode(c.value, format);
                ASSERT_FALSE(bytes.hasValue());
                EXPECT_EQ(bytes.error().code, ErrorCode::tooLarge);
            }
            continue;
        }
        // XML counts its elements as the binary reader counts objects (the XML guard's own
        // cases); the binary form alone is read back here, as preference files are.
        auto bytes = plist::encode(c.value);
        ASSERT_TRUE(bytes.hasValue()) << bytes.error().message;
        auto decoded = plist::decode(*bytes);
        ASSERT_TRUE(decoded.hasValue()) << decoded.error().message;
        EXPECT_EQ(*decoded, c.value);
    }
}

// Texts and dates another program wrote read as they are stored and are written back so:
// a NUL inside ASCII or UTF-16 text, a surrogate without its pair (two keys that differ
// only there stay two keys), dates far outside 32-bit seconds.
TEST(PropertyListHostileInput, ValuesAnotherProgramWroteAreWrittenBackAsRead) {
    auto date = [](double seconds) {
        Data object{0x33};
        appendBigEndian(object, std::bit_cast<std::uint64_t>(seconds), 8);
        return object;
    };
    const double distantFuture = 63113904000;  // 4001-01-01
    Data dictionary{0xD6};
    for (std::uint32_t i = 1; i <= 12; ++i) {
        appendBigEndian(dictionary, i, 4);
    }
    const auto file = binaryList({
        dictionary,
        Data{0x51, 'a'},
        Data{0x51, 'b'},
        Data{0x51, 'c'},
        Data{0x51, 'd'},
        Data{0x62, 0x00, 'k', 0xD8, 0x00},  // "k" and a lone high surrogate
        Data{0x62, 0x00, 'k', 0xDC, 0x00},  // "k" and a lone low surrogate
        date(distantFuture),
        date(-1e12),
        Data{0x53, 'x', 0x00, 'y'},
        Data{0x63, 0x00, 0xE9, 0x00, 0x00, 0x00, 'z'},
        Data{0x10, 0x01},
        Data{0x10, 0x02},
    });
    auto decoded = plist::decode(file);
    ASSERT_TRUE(decoded.hasValue()) << decoded.error().message;
    const plist::Value expected(plist::Dictionary{
        {"a", plist::Date{distantFuture}},
        {"b", plist::Date{-1e12}},
        {"c", std::string("x\0y", 3)},
        {"d", std::string("\xC3\xA9\0z", 4)},
        {"k\xED\xA0\x80", 1},
        {"k\xED\xB0\x80", 2},
    });
    EXPECT_EQ(*decoded, expected);

    auto written = plist::encode(*decoded);
    ASSERT_TRUE(written.hasValue()) << written.error().message;
    auto again = plist::decode(*written);
    ASSERT_TRUE(again.hasValue()) << again.error().message;
    EXPECT_EQ(*again, expected);
    // The surrogates go back to the units they were read from.
    const std::string bytes(written->begin(), written->end());
    EXPECT_NE(bytes.find(std::string("\x62\x00k\xD8\x00", 5)), std::string::npos);
    EXPECT_NE(bytes.find(std::string("\x62\x00k\xDC\x00", 5)), std::string::npos);
    // XML carries none of them: it refuses rather than change them.
    EXPECT_FALSE(plist::encode(*decoded, plist::Format::xml).hasValue());
}

// The same object shared many times is a DAG, not a cycle, and must not be refused.
TEST(PropertyListHostileInput, SharedObjectsAreNotMistakenForCycles) {
    Data twice{0xA2};
    appendBigEndian(twice, 1, 4);
    appendBigEndian(twice, 1, 4);
    auto decoded = plist::decode(binaryList({twice, Data{0x10, 0x05}}));
    ASSERT_TRUE(decoded.hasValue()) << decoded.error().message;
    EXPECT_EQ(*decoded, plist::Value(plist::Array{5, 5}));
}

Data sampleBinary() {
    plist::Value value(plist::Dictionary{
        {"name", "Ünïcode"},
        {"numbers", plist::Array{-1, 1.5, std::uint64_t{18446744073709551615u}, true}},
        {"bytes", Data{1, 2, 3}},
        {"when", plist::Date{12.5}},
        {"nested", plist::Dictionary{{"empty", plist::Array{}}}},
    });
    return *plist::encode(value);
}

// Every damaged variant of a valid file either decodes or fails with an error; under the
// sanitizers any out-of-bounds read or crash inside the parser fails the test run.
TEST(PropertyListHostileInput, DamagedBinaryNeverCrashes) {
    const Data original = sampleBinary();
    std::size_t failures = 0;
    for (std::size_t at = 0; at < original.size(); ++at) {
        for (std::uint8_t mask : {0x01, 0x0F, 0x80, 0xFF}) {
            Data damaged = original;
            damaged[at] ^= mask;
            failures += plist::decode(damaged).hasValue() ? 0 : 1;
        }
    }
    for (std::size_t length = 0; length < original.size(); ++length) {
        failures += plist::decode(std::span(original.data(), length)).hasValue() ? 0 : 1;
    }
    EXPECT_GT(failures, 0u);
}

TEST(PropertyListHostileInput, DamagedXmlNeverCrashes) {
    const Data original = *plist::encode(plist::Value(plist::Dictionary{
                                             {"a", plist::Array{1, 2.5, "x&y"}},
                                             {"b", plist::Data{1, 2}},
                                             {"c", plist::Date{0}},
                                         }),
                                         plist::Format::xml);
    for (std::size_t at = 0; at < original.size(); ++at) {
        for (std::uint8_t replacement : {'<', '>', '/', '\0', 'x'}) {
            Data damaged = original;
            damaged[at] = replacement;
            (void)plist::decode(damaged);
        }
    }
    for (std::size_t length = 0; length < original.size(); length += 3) {
        (void)plist::decode(std::span(original.data(), length));
    }
}

}  // namespace
