/*
 * Tests two helpers. conformedToOffers takes a PresetRecord and a PresetValidator that lists what
 * the display offers, and returns the adjusted record with a changed flag. exportFileName turns a
 * preset name into a file name. The conforming cases start from one base record and one set of
 * limits, change a single option, and check both the flag and the resulting value. The file-name
 * cases map preset names, hostile ones included, to the expected single path component.
 */
#include "preset_editing/ImportRules.h"

#include "presets/PresetRecord.h"
#include "presets/PresetValidator.h"

#include <functional>

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace displays {
namespace {

// Every table case edits the same fully offered base record. This means any replacement or flag it
// sees comes from that one edit.
TEST(ImportRules, OptionsTheDisplayDoesNotOfferBecomeItsFirst) {
    struct Case {
        std::string_view name;
        std::function<void(PresetRecord&)> edit;
        bool changed;
        std::function<void(const PresetRecord&)> check;
    };
    // The first case has no edit and no check. It confirms that the base record passes through
    // with changed false.
    const Case cases[] = {
        {"an offered record is left alone", {}, false, {}},
        {"gamut 7 becomes P3", [](PresetRecord& r) { r.colorspace = WqsPresetColorSpace{7}; }, true,
         [](const PresetRecord& r) { EXPECT_EQ(r.colorspace, WqsPresetColorSpace{0}); }},
        {"gamut 2 is Rec.709/sRGB, as the editor shows it",
         [](PresetRecord& r) { r.colorspace = WqsPresetColorSpace{2}; }, false,
         [](const PresetRecord& r) { EXPECT_EQ(r.colorspace, WqsPresetColorSpace{1}); }},
        {"white point 2 becomes custom", [](PresetRecord& r) { r.whitepoint = WqsWhitePoint{2}; }, true,
         [](const PresetRecord& r) { EXPECT_EQ(r.whitepoint, WqsWhitePoint{0}); }},
        {"DICOM becomes pure power, HDR stays",
         [](PresetRecord& r) {
             // The value 3 is not in the limits, but 4 is, so only the first entry should be
             // replaced.
             r.transferFunctions = {WqsEOTFStandard{3}, WqsEOTFStandard{4}};
             r.defaultTransferFunction = WqsEOTFStandard{3};
         },
         true,
         [](const PresetRecord& r) {
             // The list keeps its order and its length. Only the unoffered entry changes, and it
             // becomes 0, not 4, even though the limits list 4 first.
             EXPECT_EQ(r.transferFunctions, (std::vector<WqsEOTFStandard>{WqsEOTFStandard{0}, WqsEOTFStandard{4}}));
             // The default transfer function gets the same replacement as the list entry it
             // matched.
             EXPECT_EQ(r.defaultTransferFunction, WqsEOTFStandard{0});
         }},
        {"latency mode 9 becomes the first offered", [](PresetRecord& r) { r.latencyMode = WqsLatencyMode{9}; }, true,
         [](const PresetRecord& r) { EXPECT_EQ(r.latencyMode, WqsLatencyMode{0}); }},
        {"an absent latency mode stays absent", [](PresetRecord& r) { r.latencyMode.reset(); }, false,
         [](const PresetRecord& r) { EXPECT_EQ(r.latencyMode, std::nullopt); }},
        {"perceptual optimisation 2 becomes the first offered",
         [](PresetRecord& r) { r.perceptualOptimizations = WqsPerceptualOptimization{2}; }, true,
         [](const PresetRecord& r) { EXPECT_EQ(r.perceptualOptimizations, WqsPerceptualOptimization{0}); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PresetRecord record;
        // Each base value is in the limits below: colorspace 1 in {0, 1}, whitepoint 3 in {0, 3},
        // transfer function 2 in the list, latency 1 in {0, 1}. perceptualOptimizations is left
        // unset here.
        record.colorspace = WqsPresetColorSpace{1};
        record.whitepoint = WqsWhitePoint{3};
        record.transferFunctions = {WqsEOTFStandard{2}};
        record.defaultTransferFunction = WqsEOTFStandard{2};
        record.latencyMode = WqsLatencyMode{1};
        // An empty edit function leaves the base as it is.
        if (c.edit) c.edit(record);
        // The limits are rebuilt for each case, so no case can see another's changes.
        PresetValidator limits;
        limits.colorspaces = {WqsPresetColorSpace{0}, WqsPresetColorSpace{1}};
        limits.whitepoints = {WqsWhitePoint{0}, WqsWhitePoint{3}};
        // The order is significant wherever a replacement takes the first offered value.
        limits.transferFunctions = {WqsEOTFStandard{4}, WqsEOTFStandard{0}, WqsEOTFStandard{2}};
        limits.latencyModes = std::vector<WqsLatencyMode>{WqsLatencyMode{0}, WqsLatencyMode{1}};
        limits.perceptualOptimization = std::vector<WqsPerceptualOptimization>{WqsPerceptualOptimization{0}};
        const auto conformed = conformedToOffers(record, limits);
        // The gamut 2 case expects false here even though its colorspace comes back as 1. Moving 2
        // to 1 is not counted as a change.
        EXPECT_EQ(conformed.changed, c.changed);
        if (c.check) c.check(conformed.record);
    }
}

// Colorspace 2 becomes 1 only when 1 is offered. Here the offers are {5, 0}, so it falls back to
// the first one, 5, and counts as a change.
TEST(ImportRules, GamutTwoFallsBackOnlyWhenRec709IsNotOffered) {
    PresetRecord record;
    record.colorspace = WqsPresetColorSpace{2};
    PresetValidator limits;
    limits.colorspaces = {WqsPresetColorSpace{5}, WqsPresetColorSpace{0}};
    const auto conformed = conformedToOffers(record, limits);
    EXPECT_TRUE(conformed.changed);
    EXPECT_EQ(conformed.record.colorspace, WqsPresetColorSpace{5});
}

// A default PresetValidator lists no colorspaces, so there is nothing to conform to. The unoffered
// 7 is kept and changed stays false.
TEST(ImportRules, NothingOfferedLeavesTheOptionAlone) {
    PresetRecord record;
    record.colorspace = WqsPresetColorSpace{7};
    const auto conformed = conformedToOffers(record, PresetValidator{});
    EXPECT_FALSE(conformed.changed);
    EXPECT_EQ(conformed.record.colorspace, WqsPresetColorSpace{7});
}

// Slashes, colons and line breaks become '-', leading dots are dropped, and an empty result
// becomes "Preset". For example, "../../etc/passwd" turns into "..-..-etc-passwd" and then
// "-..-etc-passwd". In the long case, 199 'a's plus a two-byte é plus 'z' make 202 bytes. The cut
// would split the é, so it is dropped whole and 199 bytes remain.
TEST(ImportRules, ExportedFileNamesAreOneSafeComponent) {
    struct Case {
        std::string_view name;
        std::string preset;
        std::string file;
    };
    const Case cases[] = {
        {"a plain name", "Alpha", "Alpha"},
        {"a slash", "Design/Print", "Design-Print"},
        {"a climb out of the folder", "../../etc/passwd", "-..-etc-passwd"},
        {"a hidden file", ".profile", "profile"},
        {"a colon and a line break", "a:b\nc", "a-b-c"},
        {"nothing left", "..", "Preset"},
        {"empty", "", "Preset"},
        {"a long name is cut between characters", std::string(199, 'a') + "\xC3\xA9" + "z", std::string(199, 'a')},
        {"non-ASCII stays", "Caf\xC3\xA9", "Caf\xC3\xA9"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(exportFileName(c.preset), c.file);
    }
}

}  // namespace
}  // namespace displays
