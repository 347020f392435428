/*
 * Unit tests for PresetValidator::fromLimits and its typed lookups, fed plist dictionaries built
 * from fullPresetLimits with keys removed or replaced. They cover every field read, optional keys,
 * empty arrays and one-value ranges, and the fixed reading order that decides which failure is
 * reported. They also cover the numeric spellings accepted for flags, inverted ranges and the
 * wording of error descriptions. The helpers take the dictionary by value, so each case edits its
 * own copy and the shared limits are left as they are.
 */
#include "presets/PresetValidator.h"

#include "tests/presets/PresetLimits.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace displays {
namespace {

using Kind = JqTarnError::Kind;

// Returns an edited copy without the named keys, used to drop required or optional limits before
// reading.
plist::Dictionary without(plist::Dictionary limits, std::initializer_list<const char*> keys) {
    for (const auto* key : keys) limits.erase(key);
    return limits;
}

// Returns a copy with one key replaced or added, usually by a value of the wrong type so that
// exactly one cast fails.
plist::Dictionary with(plist::Dictionary limits, const char* key, plist::Value value) {
    limits.set(key, std::move(value));
    return limits;
}

TEST(PresetValidatorTest, ReadsEveryLimit) {
    // Display ID 7 is checked at the end to show that fromLimits stores whatever ID it was given.
    auto read = PresetValidator::fromLimits(plist::Value(fullPresetLimits()), 7);
    ASSERT_TRUE(read.hasValue()) << read.error().description();
    const auto& v = *read;
    // The validator keeps the whole limits dictionary alongside the parsed fields.
    EXPECT_EQ(v.customLimitsDict, plist::Value(fullPresetLimits()));
    EXPECT_EQ(v.nameMaxBytes, 32);
    EXPECT_EQ(v.descriptionMaxBytes, 128);
    EXPECT_EQ(v.colorspaces,
              (std::vector{WqsPresetColorSpace::p3, WqsPresetColorSpace::rec709sRGB, WqsPresetColorSpace::bt2020}));
    EXPECT_EQ(v.whitepoints, (std::vector{WqsWhitePoint::custom, WqsWhitePoint::d50, WqsWhitePoint::d65}));
    EXPECT_EQ(v.customWhitePointX, (LimitRange<double>{0.25, 0.40}));
    EXPECT_EQ(v.customWhitePointY, (LimitRange<double>{0.25, 0.40}));
    // WqsEOTFStandard{4} shows that an element with no named enumerator is kept rather than
    // rejected.
    EXPECT_EQ(v.transferFunctions,
              (std::vector{WqsEOTFStandard::purePower, WqsEOTFStandard::bt1886Annex1, WqsEOTFStandard{4}}));
    EXPECT_EQ(v.purePower, (LimitRange<double>{1.8, 2.6}));
    EXPECT_EQ(v.systemGammaBoost, (LimitRange<double>{1.0, 1.5}));
    EXPECT_EQ(v.latencyModes, (std::vector{WqsLatencyMode::lowerLatency, WqsLatencyMode::higherQuality}));
    EXPECT_TRUE(v.supportsGlobalBacklight);
    EXPECT_EQ(v.sdrLuminance, (LimitRange<std::int64_t>{100, 1000}));
    EXPECT_EQ(v.hdrLuminance, (LimitRange<std::int64_t>{200, 1600}));
    EXPECT_EQ(v.fullscreenLuminance, 1000);
    EXPECT_TRUE(v.supportsPQforHDR);
    EXPECT_FALSE(v.supportsHostToneMapping);
    EXPECT_EQ(v.perceptualOptimization,
              (std::vector{WqsPerceptualOptimization::preferColor, WqsPerceptualOptimization::preferContrast}));
    EXPECT_EQ(v.displayID, 7);
}

TEST(PresetValidatorTest, OptionalLimitsMayBeAbsent) {
    auto read = PresetValidator::fromLimits(
        plist::Value(without(fullPresetLimits(), {"CustomPresetLatencyModes", "CustomPresetPerceptualOptimization",
                                                  "CustomPresetHDRLuminanceMax"})),
        1);
    ASSERT_TRUE(read.hasValue()) << read.error().description();
    // An absent optional array reads as nullopt, which is distinct from an empty array.
    EXPECT_EQ(read->latencyModes, std::nullopt);
    EXPECT_EQ(read->perceptualOptimization, std::nullopt);
    EXPECT_EQ(read->hdrLuminance, std::nullopt);  // one HDR bound alone gives no range and no error
}

TEST(PresetValidatorTest, EmptyArraysAndOneValueRangesAreAccepted) {
    // An empty colour-space array is valid and yields an empty list, not an error.
    auto limits = with(fullPresetLimits(), "CustomPresetColorSpaces", plist::Array{});
    limits.set("CustomPresetPurePowerMin", 2.2);
    limits.set("CustomPresetPurePowerMax", 2.2);
    auto read = PresetValidator::fromLimits(plist::Value(limits), 1);
    ASSERT_TRUE(read.hasValue());
    EXPECT_TRUE(read->colorspaces.empty());
    // With minimum and maximum both 2.2 the range is closed on one value: 2.2 is inside and a
    // value just above it is not.
    EXPECT_TRUE(read->purePower.contains(2.2));
    EXPECT_FALSE(read->purePower.contains(2.2000001));
}

// Keys are read in a fixed order and the first failure wins.
TEST(PresetValidatorTest, FailuresInReadingOrder) {
    // A nullopt limits value stands for no dictionary at all, and expected holds the whole error,
    // so kind, source type, target and key are all compared.
    struct Case {
        const char* name;
        std::optional<plist::Value> limits;
        JqTarnError expected;
    };
    const auto full = fullPresetLimits();
    // Each case breaks one thing. Where two keys are missing, the error names the one read first,
    // so NameBytes wins over EOTFs. The lone HDR bound case shows that a single bound, though it
    // gives no range, is still type-checked.
    const std::vector<Case> cases{
        {"no dictionary", std::nullopt,
         JqTarnError::castFailure("JqDictionary", "a string-keyed dictionary of objects", "CustomPresetNameBytes")},
        {"not a dictionary", plist::Value(plist::Array{1}),
         JqTarnError::castFailure("JqDictionary", "a string-keyed dictionary of objects", "CustomPresetNameBytes")},
        {"empty dictionary", plist::Value(plist::Dictionary{}), JqTarnError::missingKey("CustomPresetNameBytes")},
        {"name and EOTFs missing", plist::Value(without(full, {"CustomPresetNameBytes", "CustomPresetEOTFs"})),
         JqTarnError::missingKey("CustomPresetNameBytes")},
        {"x minimum missing after the maximum", plist::Value(without(full, {"CustomPresetCustomWhitePointXMin"})),
         JqTarnError::missingKey("CustomPresetCustomWhitePointXMin")},
        {"full-screen luminance missing", plist::Value(without(full, {"CustomPresetFullScreenLuminance"})),
         JqTarnError::missingKey("CustomPresetFullScreenLuminance")},
        {"a single number for an array", plist::Value(with(full, "CustomPresetColorSpaces", 1)),
         JqTarnError::castFailure("integer", "an array of numbers", "CustomPresetColorSpaces")},
        {"text for an integer", plist::Value(with(full, "CustomPresetNameBytes", "32")),
         JqTarnError::castFailure("string", "an integer", "CustomPresetNameBytes")},
        {"a fraction for an integer", plist::Value(with(full, "CustomPresetSDRLuminanceMax", 999.5)),
         JqTarnError::castFailure("real", "an integer", "CustomPresetSDRLuminanceMax")},
        {"a number other than 0 or 1 for a Boolean", plist::Value(with(full, "CustomPresetSupportsPQ", 2)),
         JqTarnError::castFailure("integer", "a Boolean", "CustomPresetSupportsPQ")},
        {"a fraction for a Boolean", plist::Value(with(full, "CustomPresetGlobalBacklight", 0.5)),
         JqTarnError::castFailure("real", "a Boolean", "CustomPresetGlobalBacklight")},
        {"an element beyond 32 bits",
         plist::Value(with(full, "CustomPresetEOTFs", plist::Array{0, std::int64_t{1} << 32})),
         JqTarnError::castFailure("array", "an array of numbers", "CustomPresetEOTFs")},
        {"a negative element", plist::Value(with(full, "CustomPresetWhitePoints", plist::Array{-1})),
         JqTarnError::castFailure("array", "an array of numbers", "CustomPresetWhitePoints")},
        {"a bad optional array", plist::Value(with(full, "CustomPresetLatencyModes", "fast")),
         JqTarnError::castFailure("string", "an array of numbers", "CustomPresetLatencyModes")},
        {"a bad lone HDR bound",
         plist::Value(with(without(full, {"CustomPresetHDRLuminanceMax"}), "CustomPresetHDRLuminanceMin", true)),
         JqTarnError::castFailure("boolean", "an integer", "CustomPresetHDRLuminanceMin")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // fromLimits takes an optional value, so nullopt is passed in as it stands.
        auto read = PresetValidator::fromLimits(c.limits, 1);
        ASSERT_FALSE(read.hasValue());
        // Streaming the description shows the actual error in readable form when the comparison
        // fails.
        EXPECT_EQ(read.error(), c.expected) << read.error().description();
    }
}

// Some displays write their flags as numbers: exactly 0 and 1 read as the Booleans.
TEST(PresetValidatorTest, FlagsWrittenAsZeroOrOneReadAsBooleans) {
    // Each value replaces CustomPresetGlobalBacklight in a full dictionary, and expected is the
    // flag read back.
    struct Case {
        const char* name;
        plist::Value value;
        bool expected;
    };
    // Signed, real and unsigned spellings are all accepted when the value is exactly 0 or 1; the
    // failure cases above show that 2 and 0.5 are rejected.
    const Case cases[] = {
        {"the integer 1", 1, true},
        {"the integer 0", 0, false},
        {"the real 1.0", 1.0, true},
        {"the real 0.0", 0.0, false},
        {"an unsigned 1", plist::Integer::fromUnsigned(1), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto read = PresetValidator::fromLimits(
            plist::Value(with(fullPresetLimits(), "CustomPresetGlobalBacklight", c.value)), 1);
        ASSERT_TRUE(read.hasValue()) << read.error().description();
        EXPECT_EQ(read->supportsGlobalBacklight, c.expected);
    }
}

TEST(PresetValidatorTest, ErrorDescriptionsNameTheKey) {
    // The formats are MissingKey(key) and CastFailure(from, to, forKey); the module test matches
    // the CastFailure( prefix when building the validator fails.
    EXPECT_EQ(JqTarnError::missingKey("CustomPresetEOTFs").description(), "MissingKey(CustomPresetEOTFs)");
    EXPECT_EQ(JqTarnError::castFailure("integer", "a Boolean", "CustomPresetSupportsPQ").description(),
              "CastFailure(from: integer, to: a Boolean, forKey: CustomPresetSupportsPQ)");
}

// A display that sends a range the wrong way round gets a range that holds nothing.
TEST(PresetValidatorTest, InvertedRangeRejectsEveryValue) {
    // A minimum of 1000 over a maximum of 100 reads without error, and the range is left empty
    // rather than swapped.
    auto limits = fullPresetLimits();
    limits.set("CustomPresetSDRLuminanceMin", 1000);
    limits.set("CustomPresetSDRLuminanceMax", 100);
    auto read = PresetValidator::fromLimits(plist::Value(limits), 1);
    ASSERT_TRUE(read.hasValue());
    EXPECT_TRUE(read->sdrLuminance.isEmpty());
    // Values below, at, between and above both bounds all fall outside the empty range.
    for (std::int64_t value : {0, 100, 500, 1000, 2000}) EXPECT_FALSE(read->sdrLuminance.contains(value)) << value;
}

TEST(PresetValidatorTest, TypedLookupsAnswerNoneForAMissingKeyOrEmptyDictionary) {
    // A missing key answers a value holding nullopt, not an error; errors are kept for present
    // keys of the wrong type.
    auto empty = PresetValidator::typedInt64("CustomPresetNameBytes", plist::Value(plist::Dictionary{}));
    ASSERT_TRUE(empty.hasValue());
    EXPECT_EQ(*empty, std::nullopt);
    auto real = PresetValidator::typedDouble("CustomPresetSDRLuminanceMin", plist::Value(fullPresetLimits()));
    ASSERT_TRUE(real.hasValue());
    EXPECT_EQ(*real, 100.0);  // an integer converts exactly to a real
    auto flag = PresetValidator::typedValue<bool>("CustomPresetSupportsPQ", plist::Value(fullPresetLimits()));
    ASSERT_TRUE(flag.hasValue());
    EXPECT_EQ(*flag, true);
    // An integer lookup of a key holding a Boolean fails, so typedValue does not turn true into 1
    // the way flag reading accepts 0 and 1.
    EXPECT_FALSE(PresetValidator::typedValue<std::int64_t>("CustomPresetSupportsPQ", plist::Value(fullPresetLimits()))
                     .hasValue());
    // The real 4294967295.0 is the largest 32-bit unsigned value and reads exactly, while 1 << 32
    // in the failure cases is one past it and is rejected.
    auto array = PresetValidator::enumArray(
        "CustomPresetEOTFs",
        plist::Value(with(fullPresetLimits(), "CustomPresetEOTFs", plist::Array{4294967295.0, 3})));
    ASSERT_TRUE(array.hasValue());
    EXPECT_EQ(*array, (std::vector<std::uint32_t>{4294967295u, 3}));
}

}  // namespace
}  // namespace displays
