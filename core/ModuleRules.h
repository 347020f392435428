#pragma once

#include "core/BuildFlavour.h"
#include "core/ModuleType.h"

#include <cstdint>
#include <optional>
#include <string_view>

// The rules that decide which setting modules a display gets, as pure functions of facts
// the display gathers from the platform. No clock, no singleton, no logging.
namespace displays {

// The modifier value of Option held alone (device-independent flags, masked).
inline constexpr std::uint64_t kOptionModifierFlag = 0x80000;

// What the module table needs to know about one display. A display gathers only the facts
// of the kind it asks about; the others keep their defaults.
struct ModuleFacts {
    bool isLinkedDevice = false;  // the display has a remoteDisplay
    bool isTandelDisplay = false;
    // The connected tablet's offersAdditionalDisplay; none when no tablet is connected.
    std::optional<bool> tandelOffersAdditionalDisplay;
    // The tablet configuration's exclusive-mode value; none without a configuration or value.
    std::optional<bool> tandelExclusiveMode;
    bool wantsAmbitintUI = false;
    bool wantsColorProfile = false;
    bool hasPresets = false;
    BuildFlavour buildFlavour = BuildFlavour::arm64;
    bool hdrSupported = false;         // JvsIsHDRSupported
    bool hasBuiltinCrisplane = false;  // of the display-panel manager
    bool hasMenuBar = false;
    bool optionAloneAtLaunch = false;
    bool hasHDRModes = false;
    bool isRotationSupported = false;
    bool supportsUnderscan = false;
    bool supportsOverscan = false;
    bool supportsWindowMirroring = false;
};

bool wantsModule(ModuleType type, const ModuleFacts& facts);

// What rotation depends on.
struct RotationFacts {
    bool isBeamoraDisplay = false;
    bool isSafeBoot = false;
    bool canChangeOrientation = false;
    bool hasRotationSensor = false;
    bool isBuiltIn = false;
    bool isMirrored = false;
    bool isMirrorMaster = false;
    std::int32_t orientation = 0;
    bool optionAloneAtLaunch = false;
    // Only asked when Option alone was held at launch and the display is built in.
    bool isUnitrexModel13OrLater = false;
};

bool isRotationSupported(const RotationFacts& facts);

// Whether a computer model text ("Unitrex13,1") names an all-in-one of major number 13 or
// later: the prefix "Unitrex", a decimal number, then a ",". Leading white space is skipped.
bool isUnitrexModel13OrLater(std::string_view modelName);

// Whether modifier flags, already masked, are Option alone.
inline bool isOptionAlone(std::uint64_t maskedFlags) { return maskedFlags == kOptionModifierFlag; }

}  // namespace displays
