/*
 * Checks the property-list encoder and decoder by round trips through both the binary and XML
 * formats. `roundTrip` encodes a value, decodes the bytes again and records any failure with its
 * error message, and most tests compare the result with the original value. Other tests read the
 * raw output: the default format's leading bytes, key order, XML written by another tool, and the
 * exact typed reads a decoded dictionary gives. Further cases list the values each format must
 * refuse and the values that only the binary format can carry.
 */
#include "platform/plist/Coding.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

namespace {

using plist::Array;
using plist::Data;
using plist::Date;
using plist::Dictionary;
using plist::Format;
using plist::Integer;
using plist::Value;

// Views the characters in place as bytes, without copying, so the span is valid only while `text`
// is; the one caller passes a `constexpr` literal.
std::span<const std::uint8_t> bytesOf(std::string_view text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// Copies each byte into a char so tests can search the encoded output as text.
std::string textOf(const Data& data) { return std::string(data.begin(), data.end()); }

// Uses `EXPECT_*` rather than `ASSERT_*` because gtest's fatal assertions work only in functions
// that return void. After a failure it returns a placeholder text value, so the caller's equality
// check fails too and the loop goes on to the next case.
Value roundTrip(const Value& value, Format format) {
    auto encoded = plist::encode(value, format);
    // The ternary calls `error()` only when there is no encoded value.
    EXPECT_TRUE(encoded.hasValue()) << (encoded ? "" : encoded.error().message);
    if (!encoded) {
        return Value("<encoding failed>");
    }
    auto decoded = plist::decode(*encoded);
    EXPECT_TRUE(decoded.hasValue()) << (decoded ? "" : decoded.error().message);
    return decoded ? *decoded : Value("<decoding failed>");
}

struct RoundTripCase {
    std::string_view name;
    Value value;
};

// Values both formats carry exactly. Dates are whole seconds here: the XML format writes
// dates to the second (fractions are covered by the binary-only table below).
const RoundTripCase kRoundTripCases[] = {
    {"int64 max", Value(std::numeric_limits<std::int64_t>::max())},
    {"int64 min", Value(std::numeric_limits<std::int64_t>::min())},
    {"minus one", Value(-1)},
    {"zero", Value(0)},
    {"2^63 unsigned", Value(std::uint64_t{1} << 63)},
    {"uint64 max", Value(std::numeric_limits<std::uint64_t>::max())},
    {"integral real stays a real", Value(400.0)},
    {"fractional real", Value(1000.5)},
    {"real that XML must spell in full", Value(0.1)},
    {"negative real", Value(-2.2)},
    {"tiny real", Value(5e-324)},
    {"huge real", Value(1.7976931348623157e308)},
    {"infinity", Value(-std::numeric_limits<double>::infinity())},
    {"true stays a Boolean", Value(true)},
    {"false stays a Boolean", Value(false)},
    {"empty data", Value(Data{})},
    {"data with every byte kind", Value(Data{0x00, 0xFF, 0x3C, 0x26, 0x0A, 0x80})},
    {"reference date", Value(Date{0})},
    {"date before the reference date", Value(Date{-978307200})},
    {"late date", Value(Date{2000000000})},
    {"empty text", Value("")},
    {"markup characters", Value("<key>&amp;</key> \"quoted\" 'single'")},
    {"non-ASCII text", Value("Écran intégré — 显示器 😀")},
    {"empty array", Value(Array{})},
    {"empty dictionary", Value(Dictionary{})},
    {"mixed array", Value(Array{1, 1.0, true, "1", Data{1}, Date{1}})},
    {"nested containers", Value(Dictionary{
                              {"displayID-0000002A", Array{0, 3, 7}},
                              {"empty", Dictionary{}},
                              {"ünïcode këy", Array{Array{}, Array{Dictionary{{"deep", -5}}}}},
                          })},
};

// Runs every case in each format, and the trace names both the case and the format for a failing
// comparison.
TEST(PropertyListCoding, BothFormatsRoundTripEveryValueType) {
    for (auto format : {Format::binary, Format::xml}) {
        for (const auto& c : kRoundTripCases) {
            SCOPED_TRACE(std::string(c.name) + (format == Format::binary ? " (binary)" : " (XML)"));
            EXPECT_EQ(roundTrip(c.value, format), c.value);
        }
    }
}

// The typed reads refuse values outside their range: uint64 max has no int64 reading and -1 has no
// uint64 reading. A format that lost the sign flag would break one of these four checks.
TEST(PropertyListCoding, LargeUnsignedAndNegativeNumbersKeepTheirSign) {
    for (auto format : {Format::binary, Format::xml}) {
        SCOPED_TRACE(format == Format::binary ? "binary" : "XML");
        auto unsignedMax = roundTrip(Value(std::numeric_limits<std::uint64_t>::max()), format);
        EXPECT_EQ(unsignedMax.asUInt64(), std::numeric_limits<std::uint64_t>::max());
        EXPECT_EQ(unsignedMax.asInt64(), std::nullopt);
        auto minusOne = roundTrip(Value(-1), format);
        EXPECT_EQ(minusOne.asInt64(), -1);
        EXPECT_EQ(minusOne.asUInt64(), std::nullopt);
    }
}

// NaN never compares equal to itself, so it cannot go in the equality table. The kind is asserted
// first so that dereferencing `asDouble()` is valid.
TEST(PropertyListCoding, NaNStaysNaN) {
    for (auto format : {Format::binary, Format::xml}) {
        auto value = roundTrip(Value(std::numeric_limits<double>::quiet_NaN()), format);
        ASSERT_EQ(value.kind(), plist::Kind::real);
        EXPECT_TRUE(std::isnan(*value.asDouble()));
    }
}

// Each value has an exact binary fraction (.25, .5, .125), so exact equality holds after the round
// trip.
TEST(PropertyListCoding, BinaryKeepsDateFractionsToTheMicrosecond) {
    // Between -1 and 0 seconds the sign lives only in the fraction.
    for (double seconds : {-0.25, 0.25, -5.25, 1.5, 700000000.125, -1000000000.5}) {
        SCOPED_TRACE(seconds);
        EXPECT_EQ(roundTrip(Value(Date{seconds}), Format::binary), Value(Date{seconds}));
    }
}

// Keys are inserted out of alphabetical order, so a writer that sorted them would give "amz". The
// order is checked through iteration because `Dictionary` equality ignores order.
TEST(PropertyListCoding, DictionaryKeyOrderSurvivesEncoding) {
    Dictionary dictionary{{"z", 1}, {"a", 2}, {"m", 3}};
    auto decoded = roundTrip(Value(dictionary), Format::binary);
    std::string keys;
    for (const auto& entry : *decoded.asDictionary()) {
        keys += entry.key;
    }
    EXPECT_EQ(keys, "zam");
}

// Calling `encode` without a format gives the binary form, and its first eight bytes are the
// "bplist00" header. The XML form is checked only for the key element.
TEST(PropertyListCoding, DefaultEncodingIsBinaryAndXmlIsOnRequest) {
    Value value(Dictionary{{"PresetName", "Studio"}});
    auto binary = plist::encode(value);
    ASSERT_TRUE(binary.hasValue());
    EXPECT_EQ(textOf(*binary).substr(0, 8), "bplist00");
    auto xml = plist::encode(value, Format::xml);
    ASSERT_TRUE(xml.hasValue());
    EXPECT_NE(textOf(*xml).find("<key>PresetName</key>"), std::string::npos);
}

// A display preset's dictionary goes to XML and is decoded again with exact typed reads.
TEST(PropertyListCoding, XmlSerialisationOfADictionaryDecodesWithExactTypes) {
    Value dictionary(Dictionary{
        {"PresetName", "HDR Video (P3-ST 2084)"},
        {"PresetMaxSDRLuminance", 400.0},
        {"PresetHostMaxSliderBrightness", 1000.5},
        {"PresetColorSpace", std::uint32_t{4294967295u}},
        {"PresetWhitePoint", std::int64_t{4294967296}},
        {"PresetEnableGlobalBacklight", true},
        {"PresetSupportedTransferFunctions", Array{0, 4}},
        {"PresetUniqueID", Data{0xF9, 0xBB, 0xE6, 0x82}},
    });
    // The value is encoded and decoded directly, not through `roundTrip`, so that the fatal
    // `ASSERT` can stop the test before the dereferences below.
    auto xml = plist::encode(dictionary, Format::xml);
    ASSERT_TRUE(xml.hasValue());
    auto decoded = plist::decode(*xml);
    ASSERT_TRUE(decoded.hasValue()) << decoded.error().message;
    EXPECT_EQ(*decoded, dictionary);

    // Typed reads convert only when the value fits exactly. 400.0 reads as int64 400, but 1000.5
    // does not. 4294967295 fits uint32, but 4294967296 does not. A Boolean never reads as an
    // integer.
    const auto& fields = *decoded->asDictionary();
    EXPECT_EQ(fields.find("PresetMaxSDRLuminance")->asInt64(), 400);
    EXPECT_EQ(fields.find("PresetHostMaxSliderBrightness")->asInt64(), std::nullopt);
    EXPECT_EQ(fields.find("PresetColorSpace")->asUInt32(), 4294967295u);
    EXPECT_EQ(fields.find("PresetWhitePoint")->asUInt32(), std::nullopt);
    EXPECT_EQ(fields.find("PresetEnableGlobalBacklight")->asInt64(), std::nullopt);
    EXPECT_EQ(fields.find("PresetEnableGlobalBacklight")->asBool(), true);
    EXPECT_EQ(fields.find("PresetSupportedTransferFunctions")->asArray()->at(1).asUInt32(), 4u);
}

// The input has extra bytes before the XML declaration, a DOCTYPE, a comment that contains markup,
// several elements on one line and a self-closing empty array. The decoder must skip or accept
// each of these.
TEST(PropertyListCoding, ReadsXmlWrittenByOtherTools) {
    constexpr std::string_view kXml =
        "\xEF\xBB\xBF\n"
        R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Tavrel//DTD PLIST 1.0//EN" "http://www.tavrel.example/DTDs/PropertyList-1.0.dtd">
<plist version="1.0">
<dict>
	<!-- a comment with <array> inside -->
	<key>big</key><integer>18446744073709551615</integer>
	<key>negative</key><integer>-9223372036854775808</integer>
	<key>real</key><real>400</real>
	<key>flag</key><false/>
	<key>when</key><date>2001-01-02T00:00:00Z</date>
	<key>bytes</key><data>AAEC</data>
	<key>list</key><array/>
</dict>
</plist>)";
    // `decode` takes no format argument; it tells XML from binary by the bytes themselves.
    auto decoded = plist::decode(bytesOf(kXml));
    ASSERT_TRUE(decoded.hasValue()) << decoded.error().message;
    // uint64 max can be built only through `Integer::fromUnsigned`. The XML date one day later
    // than the reference date is expected as 86400 seconds.
    EXPECT_EQ(*decoded, Value(Dictionary{
                            {"big", Integer::fromUnsigned(18446744073709551615u)},
                            {"negative", std::numeric_limits<std::int64_t>::min()},
                            {"real", 400.0},
                            {"flag", false},
                            {"when", Date{86400}},
                            {"bytes", Data{0, 1, 2}},
                            {"list", Array{}},
                        }));
}

// Each value is paired with one format because some values are refused only by XML; the last test
// shows the binary format carrying them.
struct UnencodableCase {
    std::string_view name;
    Value value;
    Format format;
};

// `deep` starts as one empty array and is wrapped `kMaxDepth` times, so it has `kMaxDepth + 1`
// levels, one past the limit.
TEST(PropertyListCoding, RefusesValuesTheFormatsCannotCarry) {
    Value deep = Array{};
    for (int i = 0; i < plist::kMaxDepth; ++i) {
        deep = Array{deep};
    }
    const UnencodableCase cases[] = {
        {"invalid UTF-8 text", Value(std::string("\xC3\x28")), Format::binary},
        {"invalid UTF-8 key", Value(Dictionary{{std::string("\xFF"), 1}}), Format::binary},
        {"NUL inside a key", Value(Dictionary{{std::string("a\0b", 3), 1}}), Format::binary},
        {"a surrogate pair spelt as two surrogates", Value(std::string("\xED\xA0\xBD\xED\xB8\x80")), Format::binary},
        {"nesting past the limit", deep, Format::binary},
        {"NUL inside text in XML", Value(std::string("a\0b", 3)), Format::xml},
        {"a lone surrogate in XML", Value(std::string("\xED\xA0\x80")), Format::xml},
        {"date beyond 32-bit seconds in XML", Value(Date{3e9}), Format::xml},
        {"infinite date in XML", Value(Date{std::numeric_limits<double>::infinity()}), Format::xml},
    };
    // Each case must fail with a non-empty message. `ASSERT_FALSE` ends the test at the first
    // value that encodes, before `error()` is called on a success.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto encoded = plist::encode(c.value, c.format);
        ASSERT_FALSE(encoded.hasValue());
        EXPECT_FALSE(encoded.error().message.empty());
    }
}

// The binary format carries every date and text another program's list can hold.
TEST(PropertyListCoding, BinaryCarriesEveryDateAndTextItReads) {
    // These are the dates and texts the XML writer refuses above (past 32-bit seconds, infinite, a
    // NUL, a lone surrogate); the binary writer must carry each of them back unchanged.
    const Value values[] = {
        Value(Date{3e9}),
        Value(Date{63113904000}),
        Value(Date{-63113904000}),
        Value(Date{std::numeric_limits<double>::infinity()}),
        Value(std::string("a\0b", 3)),
        Value(std::string("\xC3\xA9\0", 3)),
        Value(std::string("\xED\xA0\x80")),
        Value(Dictionary{{std::string("k\xED\xB0\x80"), 1}}),
    };
    for (const auto& value : values) {
        // The value's own description serves as the trace, since these cases have no names.
        SCOPED_TRACE(value.description());
        EXPECT_EQ(roundTrip(value, Format::binary), value);
    }
}

}  // namespace
