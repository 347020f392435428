/*
 * Table-driven checks of three pure rule functions: which modules a display gets from a facts
 * record, whether a display can be rotated, and whether a model string names model 13 or later.
 * Each table starts from a default-constructed facts record and sets only the fields a case is
 * about, so any field a case leaves alone keeps its default.
 */
#include "core/ModuleRules.h"

#include <gtest/gtest.h>

#include <string_view>
#include <vector>

namespace displays {
namespace {

// The default facts stand for an ordinary local display, which the rows expect to get brightness,
// display modes and the role picker, but no presets or tablet module.
ModuleFacts localDisplay() { return ModuleFacts{}; }

// Copies a default record, lets the captureless lambda change it and returns it; a plain function
// pointer suffices because no case needs captured state.
ModuleFacts withFacts(void (*change)(ModuleFacts&)) {
    ModuleFacts facts;
    change(facts);
    return facts;
}

// One row: the facts, the module type asked about, and whether wantsModule must say yes.
struct WantsCase {
    std::string_view name;
    ModuleFacts facts;
    ModuleType type;
    bool wanted;
};

// Sets the four conditions the HDR rows name (window-server support, built-in high-density panel,
// menu bar, Option alone at launch) plus the build flavour; each negative row below clears exactly
// one of them on x86-64.
ModuleFacts hdrCapable(BuildFlavour flavour) {
    ModuleFacts facts;
    facts.buildFlavour = flavour;
    facts.hdrSupported = true;
    facts.hasBuiltinCrisplane = true;
    facts.hasMenuBar = true;
    facts.optionAloneAtLaunch = true;
    return facts;
}

// A linked display gets the role picker but neither brightness nor rotation, even with rotation
// supported, so being linked outranks the rotation fact.
const std::vector<WantsCase> kWantsCases = {
    {"a linked display gets the role picker", withFacts([](ModuleFacts& f) { f.isLinkedDevice = true; }),
     ModuleType::modePicker, true},
    {"a linked display gets no brightness module", withFacts([](ModuleFacts& f) { f.isLinkedDevice = true; }),
     ModuleType::brightness, false},
    {"a linked display gets no rotation even when rotatable", withFacts([](ModuleFacts& f) {
         f.isLinkedDevice = true;
         f.isRotationSupported = true;
     }),
     ModuleType::rotation, false},
    {"a local display gets the role picker", localDisplay(), ModuleType::modePicker, true},
    {"every local display gets brightness", localDisplay(), ModuleType::brightness, true},
    {"a tablet that offers no additional display gets no role picker", withFacts([](ModuleFacts& f) {
         // A tablet display needs tandelOffersAdditionalDisplay set for both the role picker and
         // the tablet module; left unset it counts as not offering one.
         f.isTandelDisplay = true;
         f.tandelOffersAdditionalDisplay = false;
     }),
     ModuleType::modePicker, false},
    {"a tablet display without a connected tablet gets no role picker",
     withFacts([](ModuleFacts& f) { f.isTandelDisplay = true; }), ModuleType::modePicker, false},
    {"a tablet that offers an additional display gets the role picker", withFacts([](ModuleFacts& f) {
         f.isTandelDisplay = true;
         f.tandelOffersAdditionalDisplay = true;
     }),
     ModuleType::modePicker, true},
    {"a tablet that offers no additional display gets no tablet module", withFacts([](ModuleFacts& f) {
         f.isTandelDisplay = true;
         f.tandelOffersAdditionalDisplay = false;
     }),
     ModuleType::tandel, false},
    {"a tablet that offers an additional display gets the tablet module", withFacts([](ModuleFacts& f) {
         f.isTandelDisplay = true;
         f.tandelOffersAdditionalDisplay = true;
     }),
     ModuleType::tandel, true},
    {"an ordinary display gets no tablet module", localDisplay(), ModuleType::tandel, false},
    {"a tablet configuration without the exclusive-mode value gives no display modes",
     withFacts([](ModuleFacts& f) { f.isTandelDisplay = true; }), ModuleType::displayModes, false},
    {"a tablet configuration without the exclusive-mode value gives no resolution",
     withFacts([](ModuleFacts& f) { f.isTandelDisplay = true; }), ModuleType::resolution, false},
    {"a tablet in exclusive mode gets resolution", withFacts([](ModuleFacts& f) {
         // A tablet display needs tandelExclusiveMode set true for resolution and display modes;
         // unset or false both give neither, while a non-tablet display gets display modes with
         // the field untouched.
         f.isTandelDisplay = true;
         f.tandelExclusiveMode = true;
     }),
     ModuleType::resolution, true},
    {"a tablet whose exclusive mode is off gets no display modes", withFacts([](ModuleFacts& f) {
         f.isTandelDisplay = true;
         f.tandelExclusiveMode = false;
     }),
     ModuleType::displayModes, false},
    {"an ordinary display gets display modes", localDisplay(), ModuleType::displayModes, true},
    {"presets follow the panel's presets", withFacts([](ModuleFacts& f) { f.hasPresets = true; }), ModuleType::presets,
     true},
    {"no presets without the panel's presets", localDisplay(), ModuleType::presets, false},
    {"colour profile follows its rule", withFacts([](ModuleFacts& f) { f.wantsColorProfile = true; }),
     ModuleType::colorProfile, true},
    {"ambient adaptation follows its rule", withFacts([](ModuleFacts& f) { f.wantsAmbitintUI = true; }),
     ModuleType::ambitint, true},
    {"the arm64 build never offers HDR", hdrCapable(BuildFlavour::arm64), ModuleType::hdr, false},
    {"the x86-64 build offers HDR when all four hold", hdrCapable(BuildFlavour::x86_64), ModuleType::hdr, true},
    {"no HDR when the window server does not support it",
     [] {
         // Immediately invoked lambdas build each one-field variation inline, since the table is
         // initialised at namespace scope.
         auto f = hdrCapable(BuildFlavour::x86_64);
         f.hdrSupported = false;
         return f;
     }(),
     ModuleType::hdr, false},
    {"no HDR without a built-in high-density panel",
     [] {
         auto f = hdrCapable(BuildFlavour::x86_64);
         f.hasBuiltinCrisplane = false;
         return f;
     }(),
     ModuleType::hdr, false},
    {"no HDR on a display without the menu bar",
     [] {
         auto f = hdrCapable(BuildFlavour::x86_64);
         f.hasMenuBar = false;
         return f;
     }(),
     ModuleType::hdr, false},
    {"no HDR unless Option alone was held at launch",
     [] {
         auto f = hdrCapable(BuildFlavour::x86_64);
         f.optionAloneAtLaunch = false;
         return f;
     }(),
     ModuleType::hdr, false},
    {"HDR mode follows the panel's HDR modes", withFacts([](ModuleFacts& f) { f.hasHDRModes = true; }),
     ModuleType::hdrMode, true},
    {"rotation follows its rule", withFacts([](ModuleFacts& f) { f.isRotationSupported = true; }), ModuleType::rotation,
     true},
    {"underscan follows its rule", withFacts([](ModuleFacts& f) { f.supportsUnderscan = true; }), ModuleType::underscan,
     true},
    {"overscan is not underscan", withFacts([](ModuleFacts& f) { f.supportsUnderscan = true; }), ModuleType::overscan,
     false},
    {"TV policy on the main display when windows can be mirrored", withFacts([](ModuleFacts& f) {
         // TV display modes need both window mirroring and the menu bar; the next two rows drop
         // each one in turn.
         f.supportsWindowMirroring = true;
         f.hasMenuBar = true;
     }),
     ModuleType::tvDisplayModes, true},
    {"no TV policy off the main display", withFacts([](ModuleFacts& f) { f.supportsWindowMirroring = true; }),
     ModuleType::tvDisplayModes, false},
    {"no TV policy without window mirroring", withFacts([](ModuleFacts& f) { f.hasMenuBar = true; }),
     ModuleType::tvDisplayModes, false},
};

// SCOPED_TRACE attaches the row name to any failing expectation, so the single loop reports which
// row broke.
TEST(ModuleRules, DecidesWhichModulesADisplayGets) {
    for (const auto& c : kWantsCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(wantsModule(c.type, c.facts), c.wanted);
    }
}

// Rotation rows start from a display that can change orientation, so each row isolates the one
// fact that blocks or allows turning.
RotationFacts rotatable() {
    RotationFacts facts;
    facts.canChangeOrientation = true;
    return facts;
}

struct RotationCase {
    std::string_view name;
    RotationFacts facts;
    bool supported;
};

// Takes the facts by value, so the record from rotatable() is edited as a copy for its own row.
RotationFacts change(RotationFacts facts, void (*edit)(RotationFacts&)) {
    edit(facts);
    return facts;
}

// A streamed display, safe boot or a rotation sensor each blocks rotation on its own, even on a
// display that can turn.
const std::vector<RotationCase> kRotationCases = {
    {"an external display that can turn", rotatable(), true},
    {"a display that cannot turn", RotationFacts{}, false},
    {"a streamed display", change(rotatable(), [](RotationFacts& f) { f.isBeamoraDisplay = true; }), false},
    {"during safe boot", change(rotatable(), [](RotationFacts& f) { f.isSafeBoot = true; }), false},
    {"a display with a rotation sensor", change(rotatable(), [](RotationFacts& f) { f.hasRotationSensor = true; }),
     false},
    {"built in and upright, without Option", change(rotatable(), [](RotationFacts& f) { f.isBuiltIn = true; }), false},
    {"built in and already turned, without Option",
     change(rotatable(),
            [](RotationFacts& f) {
                // For a built-in display a non-zero orientation allows rotation without Option, so
                // a panel already turned can be turned back.
                f.isBuiltIn = true;
                f.orientation = 90;
            }),
     true},
    {"built in and upright, Option held, older model",
     change(rotatable(),
            [](RotationFacts& f) {
                f.isBuiltIn = true;
                f.optionAloneAtLaunch = true;
            }),
     true},
    {"built in and upright, Option held, all-in-one 13 or later",
     change(rotatable(),
            [](RotationFacts& f) {
                // Option alone at launch unlocks an upright built-in panel only on older models;
                // with the 13-or-later flag it stays blocked unless the panel is already turned,
                // as the 270 row shows.
                f.isBuiltIn = true;
                f.optionAloneAtLaunch = true;
                f.isUnitrexModel13OrLater = true;
            }),
     false},
    {"built in and turned, Option held, all-in-one 13 or later",
     change(rotatable(),
            [](RotationFacts& f) {
                f.isBuiltIn = true;
                f.optionAloneAtLaunch = true;
                f.isUnitrexModel13OrLater = true;
                f.orientation = 270;
            }),
     true},
    {"the upright source of a mirror set",
     change(rotatable(),
            [](RotationFacts& f) {
                // Being the source of a mirror set blocks rotation while upright, whereas a mirror
                // that is not the source can still turn when upright.
                f.isMirrored = true;
                f.isMirrorMaster = true;
            }),
     false},
    {"the turned source of a mirror set",
     change(rotatable(),
            [](RotationFacts& f) {
                f.isMirrored = true;
                f.isMirrorMaster = true;
                f.orientation = 180;
            }),
     true},
    {"an upright mirror that is not the source", change(rotatable(), [](RotationFacts& f) { f.isMirrored = true; }),
     true},
};

TEST(ModuleRules, DecidesWhetherADisplayCanBeRotated) {
    for (const auto& c : kRotationCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(isRotationSupported(c.facts), c.supported);
    }
}

struct ModelCase {
    std::string_view name;
    std::string_view modelText;
    bool is13OrLater;
};

// White space before the text or before the number and an explicit plus sign are accepted; a
// lower-case prefix, another family, a minus sign, space inside the number, letters, a missing
// comma or number, a value past 64 bits, and empty text all give false.
constexpr ModelCase kModelCases[] = {
    {"major number 13", "Unitrex13,1", true},
    {"major number 24", "Unitrex24,1", true},
    {"major number 12", "Unitrex12,2", false},
    {"leading white space and line breaks", " \n Unitrex14,2", true},
    {"white space after the prefix", "Unitrex 14,2", true},
    {"explicit plus sign", "Unitrex+13,1", true},
    {"negative number", "Unitrex-13,1", false},
    {"white space inside the number", "Unitrex13 ,1", false},
    {"another family", "Workstation14,1", false},
    {"lower-case prefix", "unitrex14,1", false},
    {"no comma", "Unitrex14", false},
    {"nothing between prefix and comma", "Unitrex,1", false},
    {"letters in the number", "Unitrex1a,1", false},
    {"number too large for 64 bits", "Unitrex99999999999999999999,1", false},
    {"empty text", "", false},
};

TEST(ModuleRules, ParsesTheComputerModelName) {
    for (const auto& c : kModelCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(isUnitrexModel13OrLater(c.modelText), c.is13OrLater);
    }
}

// Bare masked values: 0x80000 is Option alone, 0x180000 adds Command and so is not, and zero holds
// no key at all.
TEST(ModuleRules, OptionAloneIgnoresNothingButTheMaskedFlags) {
    EXPECT_TRUE(isOptionAlone(0x80000));
    EXPECT_FALSE(isOptionAlone(0x180000));  // Option and Command
    EXPECT_FALSE(isOptionAlone(0));
}

}  // namespace
}  // namespace displays
