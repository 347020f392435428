/*
 * Tests EditPresetViewModel, which opens a PresetRecord under a PresetValidator's limits, shows
 * text fields with validity flags, and keeps a working record (presetData) that takes each
 * accepted edit. Table cases change the fixture's record or limits, build a model with makeModel
 * and check what it shows and holds. Check cases apply one setter, then compare one validity flag
 * and, where given, the working record. Further tests cover how HDR, transfer function, white
 * point and gamma boost affect each other, how a correction factor per white point lowers the HDR
 * ceiling, change notifications, and allFieldsValid as the Save condition.
 */
#include "tests/preset_editing/EditorFixture.h"

#include "tests/support/ChangeCounter.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace displays {
namespace {

using TF = WqsEOTFStandard;
// Wraps raw numbers as transfer functions so expected lists read as {1, 4}; order is kept because
// the model's lists are compared in order.
std::vector<TF> list(std::initializer_list<std::uint32_t> raw) {
    std::vector<TF> out;
    for (auto r : raw) out.push_back(TF{r});
    return out;
}

// edit and limit may be empty; the test calls them only when set, so a case can use the fixture's
// record and limits unchanged.
struct PopulateCase {
    std::string_view name;
    std::function<void(PresetRecord&)> edit;
    std::function<void(PresetValidator&)> limit;
    std::function<void(const EditPresetViewModel&)> check;
};

const PopulateCase kPopulateCases[] = {
    {"BT.1886 with HDR opens with the boost on",
     [](PresetRecord& r) {
         // Functions 1 and 4 together: 1 stays the SDR choice and brings the 1.22 gamma boost,
         // while 4 turns HDR on.
         r.transferFunctions = list({1, 4});
     },
     {},
     [](const EditPresetViewModel& m) {
         EXPECT_TRUE(m.enableHDR());
         EXPECT_EQ(m.SDRTransferFunction(), TF{1});
         EXPECT_EQ(m.hostSystemGammaText(), "1.22");
         EXPECT_TRUE(m.applySystemGammaBoost());
         // The working record keeps both functions in their order and stores the boost gamma as
         // the number behind the "1.22" text.
         EXPECT_EQ(m.presetData().transferFunctions, list({1, 4}));
         EXPECT_EQ(m.presetData().hostSystemGamma, 1.22);
     }},
    {"HDR alone opens with pure power",
     [](PresetRecord& r) { r.transferFunctions = list({4}); },
     {},
     [](const EditPresetViewModel& m) {
         // With only function 4, the SDR choice falls back to 0, which goes first in the list and
         // becomes the default.
         EXPECT_EQ(m.SDRTransferFunction(), TF{0});
         EXPECT_EQ(m.presetData().transferFunctions, list({0, 4}));
         EXPECT_EQ(m.presetData().defaultTransferFunction, TF{0});
     }},
    {"DICOM opens as pure power",
     [](PresetRecord& r) { r.transferFunctions = list({3}); },
     {},
     [](const EditPresetViewModel& m) {
         // Function 3 is replaced by 0 and leaves HDR off, so the list holds 0 alone.
         EXPECT_EQ(m.SDRTransferFunction(), TF{0});
         EXPECT_EQ(m.presetData().transferFunctions, list({0}));
         EXPECT_FALSE(m.enableHDR());
     }},
    {"the second HDR function turns HDR on and is dropped",
     [](PresetRecord& r) {
         // In {2, 1, 5}, 2 stays the SDR choice, 1 is dropped, and 5 turns HDR on but is stored as
         // 4.
         r.transferFunctions = list({2, 1, 5});
     },
     {},
     [](const EditPresetViewModel& m) {
         EXPECT_EQ(m.SDRTransferFunction(), TF{2});
         EXPECT_TRUE(m.enableHDR());
         EXPECT_EQ(m.presetData().transferFunctions, list({2, 4}));
     }},
    {"no transfer function at all",
     [](PresetRecord& r) { r.transferFunctions.clear(); },
     {},
     [](const EditPresetViewModel& m) {
         EXPECT_EQ(m.SDRTransferFunction(), TF{0});
         EXPECT_EQ(m.presetData().transferFunctions, list({0}));
     }},
    {"gamut 2 shows and stores as 1",
     [](PresetRecord& r) { r.colorspace = WqsPresetColorSpace{2}; },
     {},
     [](const EditPresetViewModel& m) {
         EXPECT_EQ(m.colorSpace(), WqsPresetColorSpace{1});
         EXPECT_EQ(m.presetData().colorspace, WqsPresetColorSpace{1});
     }},
    {"no pure power gives 2.2",
     [](PresetRecord& r) { r.purePower.reset(); },
     {},
     [](const EditPresetViewModel& m) {
         // The default's text is "2.2" while a recorded 2.4 reads "2.40": only recorded values are
         // shown with two decimals.
         EXPECT_EQ(m.purePowerText(), "2.2");
         EXPECT_EQ(m.presetData().purePower, 2.2);
     }},
    {"pure power 2.4 gives two decimals",
     [](PresetRecord& r) { r.purePower = 2.4; },
     {},
     [](const EditPresetViewModel& m) { EXPECT_EQ(m.purePowerText(), "2.40"); }},
    {"a custom white point shows its coordinates",
     [](PresetRecord& r) {
         r.whitepoint = WqsWhitePoint{0};
         r.customWhitePointX = 0.3127;
         r.customWhitePointY = 0.329;
     },
     {},
     [](const EditPresetViewModel& m) {
         // Custom coordinates keep the record's digits, "0.329" rather than "0.3290", and
         // savedCustomWPX holds the text to return to after a standard point.
         EXPECT_EQ(m.customWPXText(), "0.3127");
         EXPECT_EQ(m.customWPYText(), "0.329");
         EXPECT_EQ(m.savedCustomWPX(), "0.3127");
         EXPECT_TRUE(m.customWPXTextValid());
     }},
    {"a standard white point shows its chromaticity",
     {},
     {},
     [](const EditPresetViewModel& m) {
         // The fixture's record uses standard white point 3, as the equal-writes test shows; its
         // chromaticity is shown with four decimals and copied into the working record.
         EXPECT_EQ(m.customWPXText(), "0.3127");
         EXPECT_EQ(m.customWPYText(), "0.3290");
         EXPECT_EQ(m.presetData().customWhitePointX, 0.3127);
     }},
    {"white point 2 shows zeros, outside the custom range",
     [](PresetRecord& r) { r.whitepoint = WqsWhitePoint{2}; },
     {},
     [](const EditPresetViewModel& m) {
         // White point 2 has zero coordinates here; 0 is below the custom range, whose lower bound
         // the checks put at 0.28, so the x text fails and Save is blocked.
         EXPECT_EQ(m.customWPXText(), "0.0000");
         EXPECT_EQ(m.customWPYText(), "0.0000");
         EXPECT_FALSE(m.customWPXTextValid());
         EXPECT_FALSE(m.allFieldsValid());
     }},
    {"no global backlight value turns local dimming on",
     [](PresetRecord& r) { r.enableGlobalBacklight.reset(); },
     {},
     [](const EditPresetViewModel& m) {
         // A missing global backlight is read as local dimming on, and the working record then
         // stores false explicitly.
         EXPECT_TRUE(m.enableLocalDimming());
         EXPECT_EQ(m.presetData().enableGlobalBacklight, false);
     }},
    {"latency: the first offered mode when the record has none",
     {},
     {},
     [](const EditPresetViewModel& m) {
         // The fixture's record has no latency mode, so the first offered one, 0, is taken.
         EXPECT_EQ(m.latencyMode(), WqsLatencyMode{0});
         EXPECT_EQ(m.presetData().latencyMode, WqsLatencyMode{0});
     }},
    {"latency: higher quality when the offered list is empty",
     {},
     [](PresetValidator& v) { v.latencyModes = std::vector<WqsLatencyMode>{}; },
     [](const EditPresetViewModel& m) { EXPECT_EQ(m.latencyMode(), WqsLatencyMode{1}); }},
    {"latency: none offered keeps the record's", [](PresetRecord& r) { r.latencyMode = WqsLatencyMode{1}; },
     [](PresetValidator& v) { v.latencyModes.reset(); },
     [](const EditPresetViewModel& m) {
         // With the offered list reset rather than empty, the field shows nothing and the record
         // keeps its 1; an empty list instead yields 1 in the field.
         EXPECT_EQ(m.latencyMode(), std::nullopt);
         EXPECT_EQ(m.presetData().latencyMode, WqsLatencyMode{1});
     }},
    {"perceptual optimisation: none offered removes the record's",
     [](PresetRecord& r) { r.perceptualOptimizations = WqsPerceptualOptimization{1}; },
     [](PresetValidator& v) { v.perceptualOptimization.reset(); },
     [](const EditPresetViewModel& m) {
         // Unlike latency, a perceptual optimisation that is not offered is removed from the
         // working record.
         EXPECT_EQ(m.perceptualOptimization(), std::nullopt);
         EXPECT_EQ(m.presetData().perceptualOptimizations, std::nullopt);
     }},
    {"perceptual optimisation: the record's when offered",
     [](PresetRecord& r) { r.perceptualOptimizations = WqsPerceptualOptimization{1}; },
     {},
     [](const EditPresetViewModel& m) { EXPECT_EQ(m.perceptualOptimization(), WqsPerceptualOptimization{1}); }},
    {"tone mapping on when the record does not disable it",
     [](PresetRecord& r) { r.disableHostToneMap = false; },
     {},
     [](const EditPresetViewModel& m) {
         EXPECT_TRUE(m.toneMapHDR());
         EXPECT_EQ(m.presetData().disableHostToneMap, false);
     }},
    {"tone mapping absent in the record counts as off",
     {},
     {},
     [](const EditPresetViewModel& m) {
         // An absent value reads as tone mapping off and is written out as disable true; when the
         // limits lack host tone mapping support, the absent value stays absent.
         EXPECT_FALSE(m.toneMapHDR());
         EXPECT_EQ(m.presetData().disableHostToneMap, true);
     }},
    {"tone mapping unsupported keeps the record's",
     {},
     [](PresetValidator& v) { v.supportsHostToneMapping = false; },
     [](const EditPresetViewModel& m) { EXPECT_EQ(m.presetData().disableHostToneMap, std::nullopt); }},
    {"the record's host gamma is not carried over",
     [](PresetRecord& r) { r.hostSystemGamma = 1.4; },
     {},
     [](const EditPresetViewModel& m) {
         // The boost follows the transfer function, not the record: with the fixture's function 0
         // the text resets to 1.0 and the recorded 1.4 is dropped.
         EXPECT_EQ(m.hostSystemGammaText(), "1.0");
         EXPECT_FALSE(m.applySystemGammaBoost());
         EXPECT_EQ(m.presetData().hostSystemGamma, std::nullopt);
         EXPECT_TRUE(m.hostSystemGammaTextValid());
     }},
    {"an HDR maximum without HDR is dropped",
     [](PresetRecord& r) { r.maxHDRLuminance = 1000; },
     {},
     [](const EditPresetViewModel& m) {
         EXPECT_EQ(m.HDRLumText(), "1000");
         // The text still shows 1000, but the working record drops it while HDR is off, and any
         // HDR text counts as valid then.
         EXPECT_EQ(m.presetData().maxHDRLuminance, std::nullopt);
         EXPECT_TRUE(m.HDRTextValid());
     }},
    {"a sound record opens with every field valid",
     {},
     {},
     [](const EditPresetViewModel& m) {
         EXPECT_FALSE(m.nameTextValid());  // "Studio" exists
         EXPECT_TRUE(m.descriptionTextValid());
         EXPECT_TRUE(m.purePowerTextValid());
         EXPECT_TRUE(m.SDRTextValid());
         EXPECT_EQ(m.presetData().exportVersion, 2);
     }},
};

TEST_F(EditorTest, PopulateFillsFieldsAndTheWorkingRecord) {
    for (const auto& c : kPopulateCases) {
        SCOPED_TRACE(c.name);
        // Each case starts from fresh copies of the fixture's record and limits, so one case's
        // edits cannot leak into the next.
        auto r = record();
        if (c.edit) c.edit(r);
        auto v = limits();
        if (c.limit) c.limit(v);
        const auto model = makeModel(r, v);
        c.check(*model);
    }
}

// flag picks the validity getter compared with valid; record, when set, inspects the working
// record after act, showing whether a rejected entry left the old value.
struct CheckCase {
    std::string_view name;
    std::function<void(EditPresetViewModel&)> act;
    std::function<bool(const EditPresetViewModel&)> flag;
    bool valid;
    std::function<void(const PresetRecord&)> record;  // what the record holds afterwards
};

bool nameFlag(const EditPresetViewModel& m) { return m.nameTextValid(); }
bool descriptionFlag(const EditPresetViewModel& m) { return m.descriptionTextValid(); }
bool xFlag(const EditPresetViewModel& m) { return m.customWPXTextValid(); }
bool powerFlag(const EditPresetViewModel& m) { return m.purePowerTextValid(); }
bool gammaFlag(const EditPresetViewModel& m) { return m.hostSystemGammaTextValid(); }
bool hdrFlag(const EditPresetViewModel& m) { return m.HDRTextValid(); }
bool sdrFlag(const EditPresetViewModel& m) { return m.SDRTextValid(); }

std::string repeated(char c, int n) { return std::string(std::size_t(n), c); }

// Names are measured in UTF-16 bytes against 64: 32 ASCII units make 64 bytes and pass, and 33
// make 66 and fail. 31 units plus a four-byte character also make 66. Existing names compare
// case-sensitively, so "Design" fails where "DESIGN" passes.
const CheckCase kCheckCases[] = {
    {"32 code units fill the 64-byte name", [](auto& m) { m.setNameText(repeated('a', 32)); }, nameFlag, true,
     [](const PresetRecord& r) { EXPECT_EQ(r.name, repeated('a', 32)); }},
    {"33 code units are too long", [](auto& m) { m.setNameText(repeated('a', 33)); }, nameFlag, false,
     [](const PresetRecord& r) { EXPECT_EQ(r.name, "Studio"); }},
    {"an empty name", [](auto& m) { m.setNameText(""); }, nameFlag, false, {}},
    {"an astral character counts four bytes",
     [](auto& m) { m.setNameText(repeated('a', 31) + "\xF0\x9F\x98\x80"); },
     nameFlag,
     false,
     {}},
    {"an existing name", [](auto& m) { m.setNameText("Design"); }, nameFlag, false, {}},
    {"an existing name in other case", [](auto& m) { m.setNameText("DESIGN"); }, nameFlag, true, {}},
    {"100 code units reach the description limit", [](auto& m) { m.setDescriptionText(repeated('d', 100)); },
     descriptionFlag, false, [](const PresetRecord& r) { EXPECT_EQ(r.description, "For the studio"); }},
    {"99 code units stay below it",
     [](auto& m) { m.setDescriptionText(repeated('d', 99)); },
     descriptionFlag,
     true,
     {}},
    {"an empty description", [](auto& m) { m.setDescriptionText(""); }, descriptionFlag, true,
     [](const PresetRecord& r) { EXPECT_EQ(r.description, ""); }},
    {"custom x at its lower bound",
     [](auto& m) {
         // Choosing custom white point 0 first makes the x text count against the custom range;
         // 0.28 sits on its lower bound and reaches the record.
         m.setWhitePoint(WqsWhitePoint{0});
         m.setCustomWPXText("0.28");
     },
     xFlag, true, [](const PresetRecord& r) { EXPECT_EQ(r.customWhitePointX, 0.28); }},
    {"custom x just above its range",
     [](auto& m) {
         m.setWhitePoint(WqsWhitePoint{0});
         // 0.3601 is rejected; the next two cases type x under the fixture's standard point and
         // are still parsed, with "3e-1" even reaching the record as 0.3.
         m.setCustomWPXText("0.3601");
     },
     xFlag,
     false,
     {}},
    {"custom x with a trailing space", [](auto& m) { m.setCustomWPXText("0.3 "); }, xFlag, false, {}},
    {"custom x as an exponent", [](auto& m) { m.setCustomWPXText("3e-1"); }, xFlag, true,
     [](const PresetRecord& r) { EXPECT_EQ(r.customWhitePointX, 0.3); }},
    {"pure power nan", [](auto& m) { m.setPurePowerText("nan"); }, powerFlag, false,
     [](const PresetRecord& r) { EXPECT_EQ(r.purePower, 2.2); }},
    {"pure power with a leading space", [](auto& m) { m.setPurePowerText(" 2.4"); }, powerFlag, false, {}},
    {"pure power at the upper bound", [](auto& m) { m.setPurePowerText("2.6"); }, powerFlag, true,
     [](const PresetRecord& r) { EXPECT_EQ(r.purePower, 2.6); }},
    {"host gamma out of range with the boost on",
     [](auto& m) {
         m.setApplySystemGammaBoost(true);
         // With the boost on, 1.6 falls outside the gamma range.
         m.setHostSystemGammaText("1.6");
     },
     gammaFlag,
     false,
     {}},
    {"turning the boost off clears the gamma and its error",
     [](auto& m) {
         m.setHostSystemGammaText("1.6");
         m.setApplySystemGammaBoost(false);
     },
     gammaFlag, true, [](const PresetRecord& r) { EXPECT_EQ(r.hostSystemGamma, std::nullopt); }},
    {"SDR with a plus sign", [](auto& m) { m.setSDRLumText("+500"); }, sdrFlag, true,
     [](const PresetRecord& r) { EXPECT_EQ(r.maxSDRLuminance, 500); }},
    {"SDR with a leading zero", [](auto& m) { m.setSDRLumText("0600"); }, sdrFlag, true,
     [](const PresetRecord& r) { EXPECT_EQ(r.maxSDRLuminance, 600); }},
    {"SDR as a fraction", [](auto& m) { m.setSDRLumText("500.0"); }, sdrFlag, false, {}},
    {"SDR as an exponent", [](auto& m) { m.setSDRLumText("5e2"); }, sdrFlag, false, {}},
    {"SDR with a leading space", [](auto& m) { m.setSDRLumText(" 500"); }, sdrFlag, false, {}},
    {"SDR above its range", [](auto& m) { m.setSDRLumText("1001"); }, sdrFlag, false,
     [](const PresetRecord& r) { EXPECT_EQ(r.maxSDRLuminance, 500); }},
    {"HDR off accepts any HDR text", [](auto& m) { m.setHDRLumText("many"); }, hdrFlag, true, {}},
    {"HDR at the ceiling",
     [](auto& m) {
         m.setEnableHDR(true);
         // With HDR on, 1600 is the top of the fixture's HDR range, 400 - 1600, and is stored.
         m.setHDRLumText("1600");
     },
     hdrFlag, true, [](const PresetRecord& r) { EXPECT_EQ(r.maxHDRLuminance, 1600); }},
    {"HDR above the ceiling",
     [](auto& m) {
         m.setEnableHDR(true);
         m.setHDRLumText("1601");
     },
     hdrFlag,
     false,
     {}},
};

// The rows show the fixture's values a rejected entry leaves in place: name "Studio", description
// "For the studio", SDR 500 and pure power 2.2.
TEST_F(EditorTest, ChecksAcceptWhatTheLimitsAllowAndKeepTheRecordOtherwise) {
    for (const auto& c : kCheckCases) {
        SCOPED_TRACE(c.name);
        const auto model = makeModel(record(), limits());
        c.act(*model);
        // The parsers differ: luminance fields accept "+500" and "0600" but not "500.0", "5e2" or
        // a leading space, while decimal fields accept "3e-1" but not "nan" or a space on either
        // side.
        EXPECT_EQ(c.flag(*model), c.valid);
        if (c.record) c.record(model->presetData());
    }
}

TEST_F(EditorTest, WithoutAnHDRRangeTheHDRTextIsAlwaysValid) {
    auto v = limits();
    // Resetting hdrLuminance leaves no HDR range, so even "x" passes while SDR keeps its 100 -
    // 1000 range.
    v.hdrLuminance.reset();
    const auto model = makeModel(record(), v);
    model->setEnableHDR(true);
    model->setHDRLumText("x");
    EXPECT_TRUE(model->HDRTextValid());
    EXPECT_EQ(model->HDRRangeText(), "N/A");
    EXPECT_EQ(model->SDRRangeText(), "100 - 1000");
}

TEST_F(EditorTest, HDRBelowSDRBlocksSavingAndEqualValuesDoNot) {
    const auto model = makeModel(record(), limits());
    model->setNameText("Night");
    model->setEnableLocalDimming(true);
    model->setEnableHDR(true);
    model->setHDRLumText("500");
    model->setSDRLumText("600");
    EXPECT_TRUE(model->HDRTextValid());
    EXPECT_TRUE(model->SDRTextValid());
    // Each text is valid alone; only the pair, with 500 below 600, blocks Save.
    EXPECT_TRUE(model->HDRLessThanSDR());
    EXPECT_FALSE(model->allFieldsValid());
    // Equal values, 600 and 600, do not count as less and let Save through.
    model->setHDRLumText("600");
    EXPECT_FALSE(model->HDRLessThanSDR());
    EXPECT_TRUE(model->allFieldsValid());
    // Turning HDR off drops the HDR maximum, so SDR can no longer exceed it.
    model->setHDRLumText("500");
    model->setEnableHDR(false);
    EXPECT_FALSE(model->HDRLessThanSDR());
    EXPECT_EQ(model->presetData().maxHDRLuminance, std::nullopt);
}

TEST_F(EditorTest, TurningHDROnTwiceListsItsTransferFunctionOnce) {
    const auto model = makeModel(record(), limits());
    // However often HDR is turned on, or cycled through off, a single 4 follows 0.
    model->setEnableHDR(true);
    model->setEnableHDR(true);
    EXPECT_EQ(model->presetData().transferFunctions, list({0, 4}));
    model->setEnableHDR(false);
    model->setEnableHDR(true);
    EXPECT_EQ(model->presetData().transferFunctions, list({0, 4}));
}

TEST_F(EditorTest, TransferFunctionChoiceSetsTheGammaBoost) {
    const auto model = makeModel(record(), limits());
    // Choosing function 1 sets the boost and its 1.22 gamma in both the field and the working
    // record.
    model->setSDRTransferFunction(TF{1});
    EXPECT_EQ(model->hostSystemGammaText(), "1.22");
    EXPECT_TRUE(model->applySystemGammaBoost());
    EXPECT_EQ(model->presetData().hostSystemGamma, 1.22);
    model->setPurePowerText("9");  // rejected, yet no field shows it while BT.1886 is chosen
    EXPECT_FALSE(model->purePowerTextValid());
    model->setSDRTransferFunction(TF{2});
    EXPECT_EQ(model->hostSystemGammaText(), "1.0");
    EXPECT_FALSE(model->applySystemGammaBoost());
    EXPECT_EQ(model->presetData().hostSystemGamma, std::nullopt);
    // Pure power text is checked only while function 0 is chosen: the rejected "9" reads valid
    // under 2 and invalid again under 0.
    EXPECT_TRUE(model->purePowerTextValid());
    EXPECT_EQ(model->presetData().transferFunctions, list({2}));
    EXPECT_EQ(model->presetData().defaultTransferFunction, TF{2});
    // Back to pure power: its text is checked again.
    model->setSDRTransferFunction(TF{0});
    EXPECT_FALSE(model->purePowerTextValid());
}

TEST_F(EditorTest, CustomWhitePointTextsComeBackAfterAStandardOne) {
    auto r = record();
    r.whitepoint = WqsWhitePoint{0};
    r.customWhitePointX = 0.3127;
    r.customWhitePointY = 0.329;
    const auto model = makeModel(r, limits());
    // An x is typed under custom white point 0, then standard point 3 refills both texts with its
    // four-decimal chromaticity.
    model->setCustomWPXText("0.31");
    model->setWhitePoint(WqsWhitePoint{3});
    EXPECT_EQ(model->customWPXText(), "0.3127");
    EXPECT_EQ(model->customWPYText(), "0.3290");
    EXPECT_EQ(model->presetData().whitepoint, WqsWhitePoint{3});
    model->setWhitePoint(WqsWhitePoint{1});
    EXPECT_EQ(model->customWPXText(), "0.3457");
    model->setWhitePoint(WqsWhitePoint{0});
    // Back on custom, the typed "0.31" and the recorded "0.329" return, and the typed x reaches
    // the working record.
    EXPECT_EQ(model->customWPXText(), "0.31");
    EXPECT_EQ(model->customWPYText(), "0.329");
    EXPECT_EQ(model->presetData().customWhitePointX, 0.31);
}

TEST_F(EditorTest, TheCorrectionFactorLowersTheLuminanceCeiling) {
    // Pairs map a white point to a correction factor: the fixture's point 3 gets 1.25 and point 1
    // gets 0.9.
    useCorrections({{3, 1.25}, {1, 0.9}});
    const auto model = makeModel(record(), limits());
    model->setEnableLocalDimming(true);
    model->setEnableHDR(true);
    EXPECT_EQ(model->maxDisplayLuminance(), 1280);  // 1600 / 1.25
    // The range's top follows the corrected ceiling while that ceiling is below the display's
    // 1600.
    EXPECT_EQ(model->HDRRangeText(), "400 - 1280");
    model->setHDRLumText("1280");
    EXPECT_TRUE(model->HDRTextValid());
    model->setHDRLumText("1281");
    EXPECT_FALSE(model->HDRTextValid());
    // A factor below one raises the ceiling above the display's bound; the checks keep the bound.
    model->setWhitePoint(WqsWhitePoint{1});
    EXPECT_EQ(model->maxDisplayLuminance(), 1777);  // 1600 / 0.9, truncated
    // maxDisplayLuminance reports 1777, yet the range text and the check both stop at 1600.
    EXPECT_EQ(model->HDRRangeText(), "400 - 1600");
    model->setHDRLumText("1601");
    EXPECT_FALSE(model->HDRTextValid());
}

TEST_F(EditorTest, AFactorThatCannotDivideCountsAsOneWithAnErrorLine) {
    struct Case {
        std::string_view name;
        double factor;
    };
    const Case cases[] = {{"zero", 0.0}, {"negative", -1.5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Factors 0 and -1.5 for the fixture's white point 3 are replaced by 1, so the ceiling
        // stays at 1600 / 1 = 1600.
        useCorrections({{3, c.factor}});
        // The log is cleared first, so the count covers only the model built in this case.
        clearLog();
        const auto model = makeModel(record(), limits());
        EXPECT_EQ(model->maxDisplayLuminance(), 1600);
        EXPECT_GE(countMessagesStartingWith("luminance correction factor "), 1u);
        EXPECT_EQ(model->HDRRangeText(), "400 - 1600");
    }
}

TEST_F(EditorTest, ACustomWhitePointWithoutBothCoordinatesUsesFactorOne) {
    // Point 0 gets factor 2, but with x alone the custom point is incomplete, so factor 1 applies
    // until y is typed; then 1600 / 2 = 800.
    useCorrections({{0, 2.0}});
    auto r = record();
    r.whitepoint = WqsWhitePoint{0};
    r.customWhitePointX = 0.31;
    clearLog();
    const auto model = makeModel(r, limits());
    // The missing y shows as invalid text and stays absent from the working record.
    EXPECT_FALSE(model->customWPYTextValid());
    EXPECT_EQ(model->presetData().customWhitePointY, std::nullopt);
    EXPECT_EQ(model->maxDisplayLuminance(), 1600);
    EXPECT_GE(countMessagesStartingWith("attempted to get a luminance correction factor for a custom white point"), 1u);
    model->setCustomWPYText("0.33");
    EXPECT_EQ(model->maxDisplayLuminance(), 800);
}

TEST_F(EditorTest, EqualWritesRunTheActionButNotifyNobody) {
    const auto model = makeModel(record(), limits());
    // Each counter watches what its lambda reads; counts are compared only after runUntilIdle has
    // run what was queued.
    ChangeCounter whitePoint([&] { model->whitePoint(); });
    ChangeCounter x([&] { model->customWPXText(); });
    ChangeCounter data([&] { model->presetData(); });
    model->setCustomWPXText("0.30");  // a standard white point's text can be typed, then refilled
    runUntilIdle();
    EXPECT_EQ(x.count(), 1);
    model->setWhitePoint(WqsWhitePoint{3});  // unchanged: the texts are refilled all the same
    runUntilIdle();
    EXPECT_EQ(whitePoint.count(), 0);
    // Setting the same white point notifies nothing for it, but refilling "0.30" to "0.3127" is a
    // real change, so x counts a second time.
    EXPECT_EQ(x.count(), 2);
    EXPECT_EQ(model->customWPXText(), "0.3127");
    // At least two, since both the typing and the refill wrote the working record; further writes
    // do not fail the check.
    EXPECT_GE(data.count(), 2);
}

TEST_F(EditorTest, SaveIsEnabledOnlyWhenEveryCheckPasses) {
    const auto model = makeModel(record(), limits());
    EXPECT_FALSE(model->allFieldsValid());  // the copied name exists
    // A name not already present passes, and with it every other check.
    model->setNameText("Studio Copy");
    EXPECT_TRUE(model->allFieldsValid());
    // A 100-unit description reaches its limit and blocks Save again.
    model->setDescriptionText(repeated('d', 100));
    EXPECT_FALSE(model->allFieldsValid());
}

}  // namespace
}  // namespace displays
