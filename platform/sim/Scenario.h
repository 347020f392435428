#pragma once

#include "platform/lattica/Geometry.h"
#include "platform/sim/Faults.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// The scenario model: everything a simulated machine starts from. Each part has the
// machine's defaults, so a scenario states only what its case needs. Tests build one in
// code (usually by changing one fact of defaultScenario()); files under scenarios/ are
// read by the strict loader (ScenarioLoader.h). Plain values, copied freely.
namespace sim {

// One display mode, as the display shows it (after rotation). Strings left empty are made
// by the machine from the numbers ("1920 x 1080", "60 Hertz").
struct ModeSpec {
    std::int32_t number = 0;
    std::int32_t width = 0;     // points
    std::int32_t height = 0;    // points
    float scale = 1.0f;         // pixels per point: 2 on a high-density panel's scaled modes
    double refreshRate = 60.0;  // Hz; 0 for a panel without a fixed rate
    bool isSafe = true;
    bool isDefault = false;
    bool isNative = false;
    bool isVRR = false;
    bool isVelomode = false;
    bool isHDR = false;
    // The numbered kinds of modesOfType/resolutionsOfType that list this mode (0, 1, 2, 5).
    std::vector<std::int32_t> kinds;
    std::string resolutionString;
    std::string refreshString;
    bool operator==(const ModeSpec&) const = default;
};

// A display panel, from which the machine makes a mode catalogue when a display lists no
// modes of its own.
struct PanelSpec {
    // Size, density and fixed rates; the other facts are set by name.
    PanelSpec(std::int32_t width = 1920, std::int32_t height = 1080, bool highDensity = false,
              std::vector<double> rates = {60.0})
        : nativeWidth(width), nativeHeight(height), highDensity(highDensity), refreshRates(std::move(rates)) {}

    std::int32_t nativeWidth = 1920;  // pixels
    std::int32_t nativeHeight = 1080;
    bool highDensity = false;
    std::vector<double> refreshRates{60.0};
    // Extra modes of each size with a variable refresh rate up to each of these rates.
    std::vector<double> variableRates;
    // Rates whose modes the display-panel model does not call safe.
    std::vector<double> unsafeRates;
    // A 4K panel's number of sizes in kind 0: 5 (native and four scaled) or 4 (the smallest
    // scaled size then lists in kind 2 only).
    std::int32_t gridSizes = 5;
    bool operator==(const PanelSpec&) const = default;
};

struct UnderscanSpec {
    bool supported = false;
    std::int32_t minimum = 0;
    std::int32_t maximum = 0;
    std::int32_t value = 0;
    bool operator==(const UnderscanSpec&) const = default;
};

// One display of the display-panel model and of the window server's arrangement.
// How long a display takes to show a mode or rotation it is given, unless its scenario says.
inline constexpr std::chrono::milliseconds kDefaultSwitchDelay{250};

struct DisplaySpec {
    std::int32_t id = 0;
    std::optional<std::string> name;  // absent reads as empty text
    std::uint32_t vendorID = 0;
    std::uint32_t productID = 0;
    std::uint32_t serialNumber = 0;
    std::optional<std::string> typeIdentifier;  // for enclosure previews

    // Kind flags.
    bool isBuiltIn = false;
    bool isTV = false;
    bool isProjector = false;
    bool isTandel = false;
    bool isBeamora = false;
    bool isBuiltInCrisplane = false;
    bool is4K = false;

    // Place in global display points; the display at (0, 0) carries the menu bar.
    JvRect bounds = JvRectMake(0, 0, 1920, 1080);

    std::optional<PanelSpec> panel;  // used when `modes` is empty
    std::vector<ModeSpec> modes;
    std::int32_t currentMode = 0;             // 0: the default mode, else the first mode
    std::optional<std::int32_t> defaultMode;  // none: the mode marked isDefault, if any

    std::int32_t orientation = 0;
    bool canChangeOrientation = false;
    // How long the display takes to show a mode or rotation it is given (a slow TV: seconds).
    std::chrono::milliseconds switchDelay = kDefaultSwitchDelay;
    bool hasRotationSensor = false;
    UnderscanSpec underscan;
    bool supportsOverscan = false;
    bool overscanEnabled = false;
    bool hasHDRModes = false;
    bool preferHDRModes = false;
    bool hasPresets = false;

    bool isThermallyLimited = false;
    bool supportsDynamicGeometry = false;
    bool isDynamicGeometryEnabled = false;
    bool isOnline = true;
    // Driver service for the re-scan probe; none gives the machine's own non-zero number.
    std::optional<std::uint32_t> service;

    // Mirroring: the source this display shows, and whether the hardware forces it.
    std::optional<std::int32_t> mirrors;
    bool isForcedToMirror = false;
    bool operator==(const DisplaySpec&) const = default;
};

// The computer's identity.
struct ComputerSpec {
    std::optional<std::string> name = std::string("Studio Workstation");  // none: no name
    std::optional<std::string> modelName = std::string("Unitrex14,2");
    std::string productType = "Unitrex14,2";
    std::int64_t enclosureColor = 1;
    bool isInternalBuild = false;
    bool operator==(const ComputerSpec&) const = default;
};

// System-wide window-server settings.
struct WindowServerSpec {
    bool hdrSupported = true;
    bool hdrEnabled = false;
    bool safeBoot = false;
    std::int32_t spaceManagementMode = 0;  // 0: spaces span the displays
    std::uint32_t tvConnectPolicy = 0;
    std::int32_t mainConnectionID = 0x1d03;
    bool supportsWindowMirroring = true;
    bool operator==(const WindowServerSpec&) const = default;
};

// Keyboard and application state at start.
struct InputSpec {
    std::uint64_t modifierFlags = 0;  // keys already held
    bool applicationActive = true;
    bool operator==(const InputSpec&) const = default;
};

struct InstalledApplication {
    std::string bundleIdentifier;
    std::string url;
    bool isRunning = false;
    bool operator==(const InstalledApplication&) const = default;
};

struct WorkspaceSpec {
    std::vector<InstalledApplication> applications;
    bool operator==(const WorkspaceSpec&) const = default;
};

// What a machine has installed when its scenario says nothing of its workspace: the system's
// own display calibrator. A scenario's "workspace" section lists every application instead.
WorkspaceSpec standardWorkspace();

// Top-level keys of the framework sections that the frameworks parse themselves
// (FrameworkPart.h), so that every program reads every shipped scenario: a section whose
// part is not registered is kept as it was read; keys outside this list and the
// registered ones are refused.
inline const std::vector<std::string> kFrameworkSectionKeys{
    "appservira",
    "clock",
    "colorProfiles",
    "crossdeck",
    "dock",
    "halora",
    "lucerny",
    "lumentis",
    "presets",
    "process",
    "quennet",
    "sonvira",
    "systemNotifications",
    "tandel",
};

struct Scenario {
    std::string name = "default";  // the file name, or "default"
    std::vector<DisplaySpec> displays;
    // The display expected to carry the menu bar; checked against the bounds when given.
    std::optional<std::int32_t> menuBar;
    ComputerSpec computer;
    WindowServerSpec windowServer;
    InputSpec input;
    WorkspaceSpec workspace;
    std::optional<std::string> fileRoot;
    std::vector<FaultSpec> faults;
    // Framework sections by top-level key, as read, for the framework's own parser.
    std::map<std::string, nlohmann::json, std::less<>> sections;
    bool operator==(const Scenario&) const = default;
};

// The compiled-in scenario: a built-in high-density panel with the menu bar, an external
// 4K monitor with several scaled modes, a TV with underscan and a linked device with one
// display.
const Scenario& defaultScenario();

// `count` plain 1920 x 1080 displays side by side, display 1 at the origin with the menu bar.
Scenario rowOfDisplays(int count);

}  // namespace sim
