/*
 * Builds a limits dictionary in which every custom-preset limit key is present, so tests start
 * from a display that offers each option. Arrays hold raw enum numbers, and each Min/Max pair
 * bounds one adjustable value.
 */
#include "tests/presets/PresetLimits.h"

// Sizes are byte limits, luminances are in nits, and the two Boolean keys differ on purpose: PQ is
// supported while host tone mapping is not.
plist::Dictionary fullPresetLimits() {
    return plist::Dictionary{
        {"CustomPresetNameBytes", 32},
        {"CustomPresetDescriptionBytes", 128},
        {"CustomPresetColorSpaces", plist::Array{0, 1, 5}},
        {"CustomPresetWhitePoints", plist::Array{0, 1, 3}},
        {"CustomPresetCustomWhitePointXMin", 0.25},
        {"CustomPresetCustomWhitePointXMax", 0.40},
        {"CustomPresetCustomWhitePointYMin", 0.25},
        {"CustomPresetCustomWhitePointYMax", 0.40},
        {"CustomPresetEOTFs", plist::Array{0, 1, 4}},
        {"CustomPresetPurePowerMin", 1.8},
        {"CustomPresetPurePowerMax", 2.6},
        {"CustomPresetGammaBoostMin", 1.0},
        {"CustomPresetGammaBoostMax", 1.5},
        {"CustomPresetLatencyModes", plist::Array{0, 1}},
        {"CustomPresetGlobalBacklight", true},
        {"CustomPresetSDRLuminanceMin", 100},
        {"CustomPresetSDRLuminanceMax", 1000},
        {"CustomPresetHDRLuminanceMin", 200},
        {"CustomPresetHDRLuminanceMax", 1600},
        {"CustomPresetFullScreenLuminance", 1000},
        {"CustomPresetSupportsPQ", true},
        {"CustomPresetSupportsHostToneMap", false},
        {"CustomPresetPerceptualOptimization", plist::Array{0, 1}},
    };
}
