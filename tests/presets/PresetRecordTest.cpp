/*
 * Tests of PresetRecord coding: the coding-key table, the property-list file (binary when written,
 * any format when read), which keys are written and when, how decoding treats the version, extra,
 * missing and mistyped keys and exact numeric conversion, the settings dictionary with its two
 * renamed keys, and PresetDocument's file contents. fullRecord and bareRecord are the two
 * extremes. expectSameRecord compares field by field, so a failure names the field.
 */
#include "presets/PresetRecord.h"
#include "presets/PresetDocument.h"

#include "platform/plist/Coding.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace displays {
namespace {

using Key = PresetRecord::CodingKey;

// A record with every optional field present.
PresetRecord fullRecord() {
    PresetRecord record;
    record.name = "Studio";
    record.description = "Grading suite";
    record.colorspace = WqsPresetColorSpace::bt2020;
    record.whitepoint = WqsWhitePoint::custom;
    record.customWhitePointX = 0.3127;
    record.customWhitePointY = 0.329;
    // Raw 4 has no named constant here, yet it is stored and written like a named one.
    record.transferFunctions = {WqsEOTFStandard::bt1886Annex1, WqsEOTFStandard{4}};
    record.defaultTransferFunction = WqsEOTFStandard::bt1886Annex1;
    record.purePower = 2.4;
    record.hostSystemGamma = 1.0;
    record.latencyMode = WqsLatencyMode::higherQuality;
    record.maxSDRLuminance = 100;
    record.maxHDRLuminance = 1000;
    record.enableGlobalBacklight = false;
    record.disableHostToneMap = true;
    record.perceptualOptimizations = WqsPerceptualOptimization::preferContrast;
    return record;
}

// A record with no optional field.
PresetRecord bareRecord() {
    PresetRecord record;
    record.name = "Plain";
    record.description = "";
    record.colorspace = WqsPresetColorSpace{9};  // unknown to the pane: passed through
    record.whitepoint = WqsWhitePoint::d65;
    // An empty array is still a value, so the required key is written as an empty array, not left
    // out.
    record.transferFunctions = {};
    record.defaultTransferFunction = WqsEOTFStandard::purePower;
    // A negative SDR maximum survives writing and reading, so coding does no range check.
    record.maxSDRLuminance = -5;
    return record;
}

// Comparing one field at a time, instead of the whole record, makes a failure report which field
// differs.
void expectSameRecord(const PresetRecord& a, const PresetRecord& b) {
    EXPECT_EQ(a.exportVersion, b.exportVersion);
    EXPECT_EQ(a.name, b.name);
    EXPECT_EQ(a.description, b.description);
    EXPECT_EQ(a.colorspace, b.colorspace);
    EXPECT_EQ(a.whitepoint, b.whitepoint);
    EXPECT_EQ(a.customWhitePointX, b.customWhitePointX);
    EXPECT_EQ(a.customWhitePointY, b.customWhitePointY);
    EXPECT_EQ(a.transferFunctions, b.transferFunctions);
    EXPECT_EQ(a.defaultTransferFunction, b.defaultTransferFunction);
    EXPECT_EQ(a.purePower, b.purePower);
    EXPECT_EQ(a.hostSystemGamma, b.hostSystemGamma);
    EXPECT_EQ(a.latencyMode, b.latencyMode);
    EXPECT_EQ(a.maxSDRLuminance, b.maxSDRLuminance);
    EXPECT_EQ(a.maxHDRLuminance, b.maxHDRLuminance);
    EXPECT_EQ(a.enableGlobalBacklight, b.enableGlobalBacklight);
    EXPECT_EQ(a.disableHostToneMap, b.disableHostToneMap);
    EXPECT_EQ(a.perceptualOptimizations, b.perceptualOptimizations);
}

// If encoding or decoding fails, the EXPECT records it and a default record is returned, so the
// caller's comparison fails instead of reading an empty result.
PresetRecord readBack(const PresetRecord& record) {
    auto bytes = record.fileContents();
    EXPECT_TRUE(bytes.hasValue());
    auto read = PresetRecord::fromFileContents(*bytes);
    EXPECT_TRUE(read.hasValue()) << read.error().description;
    return read.hasValue() ? *read : PresetRecord{};
}

// Casting index i to Key must give the i-th string, so the enum order and the expected list must
// match. Lookup is case-sensitive and knows only the file spellings, not the settings dictionary's
// "PresetHostDisableHDRToneMapping".
TEST(PresetRecordTest, CodingKeysRoundTripAndUnknownTextsHaveNone) {
    const std::vector<std::string_view> expected{"PresetExportVersion",
                                                 "PresetName",
                                                 "PresetDescription",
                                                 "PresetColorSpace",
                                                 "PresetWhitePoint",
                                                 "PresetCustomWhitePointX",
                                                 "PresetCustomWhitePointY",
                                                 "PresetSupportedTransferFunctions",
                                                 "PresetDefaultTransferFunction",
                                                 "PresetPurePowerGamma",
                                                 "PresetHostSystemGamma",
                                                 "PresetDefaultLatencyMode",
                                                 "PresetMaxSDRLuminance",
                                                 "PresetMaxHDRLuminance",
                                                 "PresetEnableGlobalBacklight",
                                                 "PresetDisableHostToneMap",
                                                 "PresetPerceptualOptimizations"};
    // Checking the count first keeps the loop from casting an index past the last key.
    ASSERT_EQ(expected.size(), PresetRecord::kCodingKeyCount);
    for (std::size_t i = 0; i < expected.size(); ++i) {
        auto key = static_cast<Key>(i);
        EXPECT_EQ(PresetRecord::keyString(key), expected[i]);
        EXPECT_EQ(PresetRecord::codingKey(expected[i]), key);
    }
    EXPECT_EQ(PresetRecord::codingKey("PresetHostDisableHDRToneMapping"), std::nullopt);
    EXPECT_EQ(PresetRecord::codingKey("presetname"), std::nullopt);
}

TEST(PresetRecordTest, FileRoundTripsFullAndBareRecords) {
    for (const auto& record : {fullRecord(), bareRecord()}) {
        SCOPED_TRACE(record.name);
        expectSameRecord(readBack(record), record);
    }
}

// The first eight bytes are the binary property-list magic "bplist00". The bare record writes
// exactly its eight required keys: version 2, an empty array, and the unknown colour space 9
// unchanged.
TEST(PresetRecordTest, FileIsABinaryPropertyListWithTheEightAlwaysWrittenKeys) {
    auto bytes = bareRecord().fileContents();
    ASSERT_TRUE(bytes.hasValue());
    ASSERT_GE(bytes->size(), 8u);
    EXPECT_EQ(std::string(bytes->begin(), bytes->begin() + 8), "bplist00");
    auto value = plist::decode(*bytes);
    ASSERT_TRUE(value.hasValue());
    const auto* top = value->asDictionary();
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(top->size(), 8u);  // no optional key of the bare record is written
    for (auto key : {Key::exportVersion, Key::name, Key::description, Key::colorspace, Key::whitepoint,
                     Key::transferFunctions, Key::defaultTransferFunction, Key::maxSDRLuminance})
        EXPECT_TRUE(top->contains(PresetRecord::keyString(key))) << PresetRecord::keyString(key);
    EXPECT_EQ(*top->find("PresetExportVersion"), plist::Value(2));
    EXPECT_EQ(*top->find("PresetSupportedTransferFunctions"), plist::Value(plist::Array{}));
    EXPECT_EQ(*top->find("PresetColorSpace"), plist::Value(9));
}

// Each optional key set alone on the bare record adds exactly one key, 8 + 1 = 9. false is written
// as well, so presence rather than truth decides. Enum values are written as raw integers, for
// example higherQuality as 1.
TEST(PresetRecordTest, EachOptionalKeyIsWrittenOnlyWhenPresent) {
    struct Case {
        Key key;
        void (*set)(PresetRecord&);
        plist::Value written;
    };
    const std::vector<Case> cases{
        {Key::customWhitePointX, [](PresetRecord& r) { r.customWhitePointX = 0.31; }, 0.31},
        {Key::customWhitePointY, [](PresetRecord& r) { r.customWhitePointY = 0.32; }, 0.32},
        {Key::purePower, [](PresetRecord& r) { r.purePower = 2.2; }, 2.2},
        {Key::hostSystemGamma, [](PresetRecord& r) { r.hostSystemGamma = 1.1; }, 1.1},
        {Key::latencyMode, [](PresetRecord& r) { r.latencyMode = WqsLatencyMode::higherQuality; }, 1},
        {Key::maxHDRLuminance, [](PresetRecord& r) { r.maxHDRLuminance = 1600; }, 1600},
        {Key::enableGlobalBacklight, [](PresetRecord& r) { r.enableGlobalBacklight = true; }, true},
        {Key::disableHostToneMap, [](PresetRecord& r) { r.disableHostToneMap = false; }, false},
        {Key::perceptualOptimizations,
         [](PresetRecord& r) { r.perceptualOptimizations = WqsPerceptualOptimization::preferContrast; }, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(PresetRecord::keyString(c.key));
        auto record = bareRecord();
        EXPECT_FALSE(record.encoded().contains(PresetRecord::keyString(c.key)));
        c.set(record);
        auto encoded = record.encoded();
        EXPECT_EQ(encoded.size(), 9u);
        ASSERT_TRUE(encoded.contains(PresetRecord::keyString(c.key)));
        EXPECT_EQ(*encoded.find(PresetRecord::keyString(c.key)), c.written);
    }
}

// Whatever the file holds for the version (nothing, 1, 7 or text), decoding yields 2 and encoding
// writes 2; the version never causes an error.
TEST(PresetRecordTest, ReadingForcesVersionTwoWhateverTheFileSays) {
    for (std::optional<plist::Value> version : {std::optional<plist::Value>{}, std::optional<plist::Value>(1),
                                                std::optional<plist::Value>(7), std::optional<plist::Value>("x")}) {
        auto dictionary = bareRecord().encoded();
        dictionary.erase("PresetExportVersion");
        if (version) dictionary.set("PresetExportVersion", *version);
        auto read = PresetRecord::decode(dictionary);
        ASSERT_TRUE(read.hasValue());
        EXPECT_EQ(read->exportVersion, 2);
        EXPECT_EQ(*read->encoded().find("PresetExportVersion"), plist::Value(2));
    }
}

// Keys outside the table, the calibration space among them, are ignored when reading and not kept,
// so reading then writing drops them.
TEST(PresetRecordTest, ExtraKeysAreSkippedAndLostOnWritingBack) {
    auto dictionary = fullRecord().encoded();
    dictionary.set("PresetCalibrationSpace", 1);
    dictionary.set("Unrelated", plist::Array{1, "two"});
    auto read = PresetRecord::decode(dictionary);
    ASSERT_TRUE(read.hasValue());
    expectSameRecord(*read, fullRecord());
    EXPECT_FALSE(read->encoded().contains("PresetCalibrationSpace"));
    EXPECT_FALSE(read->encoded().contains("Unrelated"));
}

// The version is left out of this list because its absence is allowed. Every other required key,
// once removed, gives keyNotFound, with the key's name both in the error's key and in its
// description.
TEST(PresetRecordTest, EachMissingRequiredKeyFailsNamingIt) {
    for (auto key : {Key::name, Key::description, Key::colorspace, Key::whitepoint, Key::transferFunctions,
                     Key::defaultTransferFunction, Key::maxSDRLuminance}) {
        const auto text = std::string(PresetRecord::keyString(key));
        SCOPED_TRACE(text);
        auto dictionary = fullRecord().encoded();
        dictionary.erase(text);
        auto read = PresetRecord::decode(dictionary);
        ASSERT_FALSE(read.hasValue());
        EXPECT_EQ(read.error().kind, PresetDecodingError::Kind::keyNotFound);
        EXPECT_EQ(read.error().key, text);
        EXPECT_NE(read.error().description.find(text), std::string::npos) << read.error().description;
    }
}

TEST(PresetRecordTest, MissingOptionalKeysReadAsAbsent) {
    auto read = PresetRecord::decode(bareRecord().encoded());
    ASSERT_TRUE(read.hasValue());
    expectSameRecord(*read, bareRecord());
}

// Enum values must be non-negative integers that fit in 32 bits, so -1, 2^32 and an array element
// of 2^33 fail. A real with a fraction is not an integer, integer 1 is not a Boolean, and text is
// never a number. Each case gives typeMismatch naming the key.
TEST(PresetRecordTest, WrongTypesFailForRequiredAndOptionalKeys) {
    const std::vector<std::pair<Key, plist::Value>> cases{
        {Key::name, 5},
        {Key::description, true},
        {Key::colorspace, "P3"},
        {Key::colorspace, -1},                                        // not unsigned
        {Key::colorspace, plist::Integer::fromUnsigned(1ull << 32)},  // beyond 32 bits
        {Key::whitepoint, 3.5},
        {Key::transferFunctions, 0},  // a number, not an array
        {Key::transferFunctions, plist::Array{0, "1"}},
        {Key::transferFunctions, plist::Array{0, std::int64_t{1} << 33}},
        {Key::defaultTransferFunction, plist::Array{}},
        {Key::maxSDRLuminance, 100.5},
        {Key::maxSDRLuminance, true},
        {Key::customWhitePointX, "0.3"},
        {Key::purePower, false},
        {Key::latencyMode, 1.5},
        {Key::maxHDRLuminance, "1000"},
        {Key::enableGlobalBacklight, 1},  // a number is never a Boolean
        {Key::disableHostToneMap, "yes"},
        {Key::perceptualOptimizations, -3},
    };
    for (const auto& [key, value] : cases) {
        SCOPED_TRACE(std::string(PresetRecord::keyString(key)) + " = " + value.description());
        auto dictionary = fullRecord().encoded();
        // set replaces the full record's good value, so only this one key is wrong.
        dictionary.set(std::string(PresetRecord::keyString(key)), value);
        auto read = PresetRecord::decode(dictionary);
        ASSERT_FALSE(read.hasValue());
        EXPECT_EQ(read.error().kind, PresetDecodingError::Kind::typeMismatch);
        EXPECT_EQ(read.error().key, PresetRecord::keyString(key));
    }
}

// Conversions that lose nothing pass: real 400.0 to integer 400, integer 2 to real 2.0, and
// 4294967295, the largest 32-bit unsigned value, as a colour space.
TEST(PresetRecordTest, NumbersThatConvertExactlyAreAccepted) {
    auto dictionary = bareRecord().encoded();
    dictionary.set("PresetMaxSDRLuminance", 400.0);                // an integral real
    dictionary.set("PresetPurePowerGamma", 2);                     // an integer as a real
    dictionary.set("PresetColorSpace", std::int64_t{4294967295});  // the largest raw value
    auto read = PresetRecord::decode(dictionary);
    ASSERT_TRUE(read.hasValue()) << read.error().description;
    EXPECT_EQ(read->maxSDRLuminance, 400);
    EXPECT_EQ(read->purePower, 2.0);
    EXPECT_EQ(wqsRaw(read->colorspace), 4294967295u);
}

// XML reads back like binary. Bytes that are no property list give dataCorrupted. A valid list
// whose top level is an array, not a dictionary, also fails, though its kind is not checked.
TEST(PresetRecordTest, AnyPropertyListFormatIsReadAndDamagedBytesFail) {
    auto xml = plist::encode(plist::Value(fullRecord().encoded()), plist::Format::xml);
    ASSERT_TRUE(xml.hasValue());
    auto read = PresetRecord::fromFileContents(*xml);
    ASSERT_TRUE(read.hasValue());
    expectSameRecord(*read, fullRecord());

    const std::string garbage = "not a property list";
    auto bad = PresetRecord::fromFileContents(
        std::span(reinterpret_cast<const std::uint8_t*>(garbage.data()), garbage.size()));
    ASSERT_FALSE(bad.hasValue());
    EXPECT_EQ(bad.error().kind, PresetDecodingError::Kind::dataCorrupted);

    auto array = plist::encode(plist::Value(plist::Array{1, 2}));
    ASSERT_TRUE(array.hasValue());
    EXPECT_FALSE(PresetRecord::fromFileContents(*array).hasValue());
}

// The settings dictionary leaves out the version and writes two keys under other names. The full
// record's 17 keys minus the version give 16, and the bare record's 8 minus the version give 7.
// Transfer functions stay raw numbers, [1, 4].
TEST(PresetRecordTest, SettingsDictionaryRenamesTwoKeysAndLeavesOutTheVersion) {
    auto settings = fullRecord().presetSettingsDictionary();
    EXPECT_FALSE(settings.contains("PresetExportVersion"));
    EXPECT_FALSE(settings.contains("PresetDisableHostToneMap"));
    EXPECT_FALSE(settings.contains("PresetPerceptualOptimizations"));
    ASSERT_TRUE(settings.contains("PresetHostDisableHDRToneMapping"));
    ASSERT_TRUE(settings.contains("PresetPerceptualOptimization"));
    EXPECT_EQ(*settings.find("PresetHostDisableHDRToneMapping"), plist::Value(true));
    EXPECT_EQ(*settings.find("PresetPerceptualOptimization"), plist::Value(1));
    EXPECT_EQ(*settings.find("PresetSupportedTransferFunctions"), plist::Value(plist::Array{1, 4}));
    EXPECT_EQ(*settings.find("PresetCustomWhitePointX"), plist::Value(0.3127));
    EXPECT_EQ(settings.size(), 16u);

    auto bare = bareRecord().presetSettingsDictionary();
    EXPECT_EQ(bare.size(), 7u);
    for (auto key : {"PresetName", "PresetDescription", "PresetColorSpace", "PresetWhitePoint",
                     "PresetSupportedTransferFunctions", "PresetDefaultTransferFunction", "PresetMaxSDRLuminance"})
        EXPECT_TRUE(bare.contains(key)) << key;
}

// The file writes a lone coordinate, but the settings dictionary leaves out both when only one is
// set. The full record, with both set, does write them.
TEST(PresetRecordTest, OneCustomCoordinateGoesToTheFileButNotToTheSettings) {
    auto record = bareRecord();
    record.customWhitePointX = 0.3;
    EXPECT_TRUE(record.encoded().contains("PresetCustomWhitePointX"));
    EXPECT_FALSE(record.encoded().contains("PresetCustomWhitePointY"));
    auto settings = record.presetSettingsDictionary();
    EXPECT_FALSE(settings.contains("PresetCustomWhitePointX"));
    EXPECT_FALSE(settings.contains("PresetCustomWhitePointY"));
}

// PresetDocument reads and writes only the property-list type. fileContents returns the bytes in a
// variant, or a string when encoding fails, as with a name that is not UTF-8.
TEST(PresetRecordTest, DocumentWritesThePropertyListTypeAndTheFileBytes) {
    PresetDocument document(fullRecord());
    ASSERT_EQ(PresetDocument::writableContentTypes().size(), 1u);
    EXPECT_EQ(PresetDocument::writableContentTypes()[0], KrType::propertyList());
    EXPECT_EQ(PresetDocument::readableContentTypes(), PresetDocument::writableContentTypes());
    auto contents = document.fileContents();
    ASSERT_TRUE(std::holds_alternative<std::vector<unsigned char>>(contents));
    auto read = PresetRecord::fromFileContents(std::get<std::vector<unsigned char>>(contents));
    ASSERT_TRUE(read.hasValue());
    expectSameRecord(*read, fullRecord());

    auto unwritable = fullRecord();
    unwritable.name = std::string("bad\xff", 4);  // not UTF-8: the encoder refuses it
    auto failed = PresetDocument(unwritable).fileContents();
    EXPECT_TRUE(std::holds_alternative<std::string>(failed));
}

}  // namespace
}  // namespace displays
