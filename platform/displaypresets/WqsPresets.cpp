/*
 * Answers the window server's preset calls from the machine's PresetsPart: each call takes the
 * machine through a MachineAccess, reads or changes one display's state, and journals the call
 * with its arguments and a short answer. A call whose access converts to false returns its neutral
 * answer (none, false or 1.0) without journalling. The factory reset is the only write here, and
 * it releases the access before posting the reconfigure notification, as PresetsPart requires.
 */
#include "platform/displaypresets/WqsPresets.h"

#include "platform/displaypresets/PresetsPart.h"
#include "platform/sim/Journal.h"
#include "platform/sim/MachineAccess.h"

#include <cmath>

namespace {

constexpr const char* kFramework = "WindowServer";
using Access = sim::MachineAccess<sim::PresetsPart>;

// Display IDs arrive unsigned but the part keys displays by int32; the cast keeps the bits, so
// 0xFFFFFFFF looks up display -1.
std::int32_t signedID(std::uint32_t display) { return static_cast<std::int32_t>(display); }

std::string displayArgument(std::uint32_t display) { return "display=" + std::to_string(signedID(display)); }

std::string slotArgument(std::uint32_t display, std::uint32_t index) {
    return sim::joinArguments({displayArgument(display), "index=" + std::to_string(index)});
}

// The published CIE 1931 chromaticity of D65, from which a custom white point's distance is taken.
constexpr double kD65X = 0.31271;
constexpr double kD65Y = 0.32902;

}  // namespace

std::optional<plist::Value> WqsDisplayGetCustomPresetInfo(std::uint32_t display) {
    Access access(kFramework);
    if (!access) return std::nullopt;
    std::optional<plist::Value> info;
    // A fault reported for this call and display answers none, as for a display without custom
    // presets; the call is still journalled.
    if (!access.fault("WqsDisplayGetCustomPresetInfo", signedID(display)))
        if (const auto* state = access.part().find(signedID(display))) info = state->customPresetInfo;
    access.record("WqsDisplayGetCustomPresetInfo", displayArgument(display), info ? "limits" : "none");
    return info;
}

bool WqsDisplayIsPerPresetUserAdjustmentSupported(std::uint32_t display) {
    Access access(kFramework);
    if (!access) return false;
    const auto* state = access.part().find(signedID(display));
    const bool supported = state && state->perPresetUserAdjustment;
    access.record("WqsDisplayIsPerPresetUserAdjustmentSupported", displayArgument(display),
                  supported ? "true" : "false");
    return supported;
}

bool WqsDisplayIsUserAdjustmentValidForPreset(std::uint32_t display, std::uint32_t presetIndex) {
    Access access(kFramework);
    if (!access) return false;
    const auto* slot = access.part().slot(signedID(display), presetIndex);
    // Valid needs both a slot holding a preset and a stored adjustment; an empty slot that kept an
    // adjustment answers false.
    const bool valid = slot && slot->isValid && slot->userAdjustment.has_value();
    access.record("WqsDisplayIsUserAdjustmentValidForPreset", slotArgument(display, presetIndex),
                  valid ? "true" : "false");
    return valid;
}

std::optional<plist::Value> WqsDisplayCopyUserAdjustmentForPreset(std::uint32_t display, std::uint32_t presetIndex) {
    Access access(kFramework);
    if (!access) return std::nullopt;
    std::optional<plist::Value> adjustment;
    if (!access.fault("WqsDisplayCopyUserAdjustmentForPreset", signedID(display)))
        if (const auto* slot = access.part().slot(signedID(display), presetIndex)) adjustment = slot->userAdjustment;
    access.record("WqsDisplayCopyUserAdjustmentForPreset", slotArgument(display, presetIndex),
                  adjustment ? "adjustment" : "none");
    return adjustment;
}

bool WqsDisplayFactoryReset(std::uint32_t display, std::uint32_t what) {
    Access access(kFramework);
    if (!access) return false;
    auto* state = access.part().find(signedID(display));
    // Only the custom-preset reset (2) on a known display is accepted; the fault is consulted
    // last, so an unknown display or another value never reaches it.
    const bool accepted =
        state && what == kWqsFactoryResetCustomPresets && !access.fault("WqsDisplayFactoryReset", signedID(display));
    if (accepted) {
        for (auto& slot : state->slots) {
            // Group 3 is custom; other groups, and custom slots already empty, stay as they are.
            if (slot.group != 3 || !slot.isValid) continue;
            slot.isValid = false;
            slot.isWritable = true;
            slot.dictionary = {};
            slot.name.clear();
            slot.userAdjustment.reset();
        }
        // The default becomes active whether or not the active slot was one of those cleared.
        state->activeSlot = state->defaultSlot;
    }
    access.record("WqsDisplayFactoryReset",
                  sim::joinArguments({displayArgument(display), "what=" + std::to_string(what)}),
                  accepted ? "true" : "false");
    // postReconfigure must run without the machine's lock, so the access is released after
    // journalling.
    access.unlock();
    if (accepted) sim::PresetsPart::postReconfigure();
    return accepted;
}

double WqsDisplayLuminanceCorrectionFactor(std::uint32_t display, const plist::Dictionary& request) {
    Access access(kFramework);
    if (!access) return 1.0;
    const auto readRaw = [&request](std::string_view key) {
        const auto* value = request.find(key);
        return value ? value->asUInt32() : std::nullopt;
    };
    // A key that is missing or does not read as a 32-bit unsigned value counts as 0, so an empty
    // request asks for white point 0 (custom) in space 0.
    const auto whitePoint = readRaw("PresetWhitePoint").value_or(0);
    const auto space = readRaw("PresetCalibrationSpace").value_or(0);
    double factor = 1.0;
    if (const auto* state = access.part().find(signedID(display))) {
        // No early exit: when the list names one pair twice, the last entry's factor wins;
        // unlisted pairs keep 1.0.
        for (const auto& correction : state->corrections)
            if (correction.whitePoint == whitePoint && correction.calibrationSpace == space) factor = correction.factor;
        const auto* x = request.find("PresetCustomWhitePointX");
        const auto* y = request.find("PresetCustomWhitePointY");
        // Only a custom white point with both coordinates readable as doubles is scaled, by 1 +
        // slope × distance from D65. Example: x 0.31571, y 0.33302, slope 1: hypot(0.003, 0.004) =
        // 0.005, so the factor is multiplied by 1.005.
        if (whitePoint == 0 && x && y && x->asDouble() && y->asDouble())
            factor *= 1.0 + state->customWhitePointSlope * std::hypot(*x->asDouble() - kD65X, *y->asDouble() - kD65Y);
    }
    access.record("WqsDisplayLuminanceCorrectionFactor",
                  sim::joinArguments({displayArgument(display), "whitePoint=" + std::to_string(whitePoint),
                                      "calibrationSpace=" + std::to_string(space)}),
                  std::to_string(factor));
    return factor;
}
