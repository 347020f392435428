/*
 * Decides which setting modules a display wants and keeps its module map in line with those wants.
 * wantsModule fills a ModuleFacts with just the facts the asked kind needs and leaves the verdict
 * to the namespace-level rule of the same name. makeModule builds a wanted kind through the
 * registered maker. updateModules walks every kind, then drops, refreshes or makes the module for
 * it. The helpers below answer the per-kind questions and log why a display is turned down.
 */
#include "core/Display.h"

#include "core/DisplayModule.h"
#include "core/DisplaysLogger.h"
#include "core/DisplaysManager.h"
#include "core/KeyboardModifierMonitor.h"
#include "core/ModuleMakers.h"
#include "core/ModuleRules.h"
#include "core/RebuildFacts.h"

#include "platform/Morvane.h"
#include "platform/Nimbrel.h"
#include "platform/SystemIdentity.h"
#include "platform/Tandel.h"
#include "platform/windowserver/Jvs.h"

#include <string>
#include <vector>

// Which setting modules a display gets, and the upkeep of its module map.
namespace displays {

namespace {

// Wraps a name in curly double quotes for log messages.
std::string quotedText(const std::string& name) { return "\u201C" + name + "\u201D"; }
std::string text(bool value) { return value ? "true" : "false"; }

// The modifier flags recorded at launch by the shared monitor, not the keys held now.
bool optionAloneAtLaunch() { return isOptionAlone(KeyboardModifierMonitor::shared()->launchFlags()); }

// The computer-model rule on the live platform: Tsi_CopyComputerModelName(true), parsed.
bool isUnitrexModel13OrLater() {
    // A missing model name counts as not matching.
    const auto modelName = Tsi_CopyComputerModelName(true);
    // The qualified call resolves to the namespace-level overload that takes the model name, not
    // to this parameterless helper.
    return modelName && displays::isUnitrexModel13OrLater(*modelName);
}

}  // namespace

bool Display::wantsModule(ModuleType type) {
    ModuleFacts facts;
    // For a linked device, the rule decides from isLinkedDevice alone and no other fact is
    // gathered.
    facts.isLinkedDevice = remoteDisplay() != nullptr;
    if (facts.isLinkedDevice) return displays::wantsModule(type, facts);

    // Only the facts of the asked kind are gathered: several rules log, and the HDR rule
    // asks the platform in a fixed order that stops at the first no.
    switch (type) {
        case ModuleType::modePicker:
        case ModuleType::tandel:
            facts.isTandelDisplay = isTandelDisplay();
            // tandelDevice() is null for a display that is not a Tandel display, so
            // offersAdditionalDisplay keeps its default there.
            if (const auto device = tandelDevice())
                facts.tandelOffersAdditionalDisplay = device->offersAdditionalDisplay();
            break;
        case ModuleType::displayModes:
        case ModuleType::resolution:
            facts.isTandelDisplay = isTandelDisplay();
            // Both the config and its exclusive-mode value may be absent; the fact then keeps its
            // default, and any nonzero value counts as true.
            if (const auto config = tandelConfig(); config && config->configureDisplayExclusiveMode()) {
                facts.tandelExclusiveMode = *config->configureDisplayExclusiveMode() != 0;
            }
            break;
        // Brightness needs no facts beyond the defaults.
        case ModuleType::brightness: break;
        case ModuleType::ambitint: facts.wantsAmbitintUI = wantsAmbitintUI(); break;
        case ModuleType::colorProfile: facts.wantsColorProfile = wantsColorProfile(); break;
        case ModuleType::presets:
            facts.hasPresets = representedDisplay()->hasPresets();
            log(ulog::Level::defaultLevel,
                "Display " + quotedText(localizedName()) + " " + (facts.hasPresets ? "has" : "does not have") +
                    " presets",
                "wantsModule(of:)");
            break;
        case ModuleType::hdr:
            facts.buildFlavour = buildFlavour();
            // On any other build flavour, every HDR fact keeps its default and the rule decides
            // from the flavour alone.
            if (facts.buildFlavour != BuildFlavour::x86_64) break;
            facts.hdrSupported = JvsIsHDRSupported();
            facts.hasBuiltinCrisplane =
                facts.hdrSupported && DisplaysManager::shared()->displayManager()->hasBuiltinCrisplane();
            facts.hasMenuBar = facts.hasBuiltinCrisplane && hasMenuBar();
            facts.optionAloneAtLaunch = facts.hasMenuBar && optionAloneAtLaunch();
            break;
        case ModuleType::hdrMode: facts.hasHDRModes = representedDisplay()->hasHDRModes(); break;
        // All the rotation checks happen inside isRotationSupported; the rule here only receives
        // its answer.
        case ModuleType::rotation: facts.isRotationSupported = isRotationSupported(optionAloneAtLaunch()); break;
        case ModuleType::underscan: facts.supportsUnderscan = supportsUnderscan(); break;
        case ModuleType::overscan: facts.supportsOverscan = supportsOverscan(); break;
        case ModuleType::tvDisplayModes:
            facts.supportsWindowMirroring = WqWindowMirroringManager::shared()->supportWindowMirroring();
            // The menu bar is asked only when window mirroring is supported; otherwise hasMenuBar
            // stays false.
            facts.hasMenuBar = facts.supportsWindowMirroring && hasMenuBar();
            break;
    }
    return displays::wantsModule(type, facts);
}

DisplayModuleRef Display::makeModule(ModuleType type) {
    // The wants are asked again here. When updateModules calls this, the facts are gathered, and
    // their logs written, a second time.
    if (!wantsModule(type)) return nullptr;
    // shared_from_this() needs the display to be owned by a shared_ptr, which make() provides.
    auto module = makeRegisteredModule(type, shared_from_this());
    // A null result for a wanted kind means no maker is registered; it is logged and null is
    // returned.
    if (!module) {
        log(ulog::Level::error, "No maker of " + std::string(caseName(type)) + " modules is registered",
            "makeModule(of:)");
    }
    return module;
}

void Display::updateModules() {
    // Each kind is handled in the order of kAllModuleTypes.
    for (const ModuleType type : kAllModuleTypes) {
        if (!wantsModule(type)) {
            _typeToModule.mutate([type](ModuleMap& modules) { modules.erase(type); });
            continue;
        }
        // peek() reads the map without registering this loop as an observer.
        const auto& modules = _typeToModule.peek();
        if (const auto kept = modules.find(type); kept != modules.end()) {
            const auto module = kept->second;
            // A kept module is refreshed in place rather than replaced by a new one.
            module->update();
            continue;
        }
        auto made = makeModule(type);
        // A wanted kind without a maker is erased rather than stored, so this loop never puts a
        // null module in the map.
        _typeToModule.mutate([type, &made](ModuleMap& modules) {
            if (made) {
                modules[type] = std::move(made);
            } else {
                modules.erase(type);
            }
        });
    }
}

void Display::activateModules() {
    // Iterating a copy keeps the loop valid even if a module's activate() changes the map.
    const ModuleMap modules = _typeToModule.peek();
    for (const auto& [type, module] : modules) module->activate();
}

void Display::deactivateModules() {
    const ModuleMap modules = _typeToModule.peek();
    for (const auto& [type, module] : modules) module->deactivate();
}

bool Display::wantsColorProfile() const {
    const bool hasPresets = representedDisplay()->hasPresets();
    // Only a display that is none of Beamora, Tandel or preset-bearing gets a color profile, and
    // only a refusal is logged. For example, a Tandel display without presets returns false and
    // logs "isTandel: true".
    if (!isBeamoraDisplay() && !isTandelDisplay() && !hasPresets) return true;
    log(ulog::Level::info,
        "Display " + quotedText(localizedName()) + " isBeamora: " + text(isBeamoraDisplay()) +
            ", isTandel: " + text(isTandelDisplay()) + ", hasPresets: " + text(hasPresets),
        "wantsColorProfile");
    return false;
}

bool Display::wantsAmbitintUI() const {
    // TVs, projectors, forced mirrors and Tandel displays never get the UI, whatever else holds.
    if (isTV() || isProjector() || isForcedToMirror() || isTandelDisplay()) {
        log(ulog::Level::info,
            "Display " + quotedText(localizedName()) + " is TV/Projector: " + text(isTV() || isProjector()) +
                ", isForcedToMirror: " + text(isForcedToMirror()) + ", isTandel: " + text(isTandelDisplay()),
            "wantsAmbitintUI");
        return false;
    }
    if (isBuiltIn()) {
        log(ulog::Level::info, "Display " + quotedText(localizedName()) + " is built in", "wantsAmbitintUI");
        return true;
    }
    const auto manager = DisplaysManager::shared();
    // When any local display is built in, only that display gets the UI, so every other display
    // declines here.
    if (anyLocalDisplayBuiltIn(*manager)) return false;
    // With no built-in display, the display carrying the menu bar gets the UI.
    if (hasMenuBar()) {
        log(ulog::Level::info, "Display " + quotedText(localizedName()) + " is the main display", "wantsAmbitintUI");
        return true;
    }
    // A TV or projector carrying the menu bar gets no adaptation; the first ordinary
    // display stands in for it.
    const auto main = manager->mainDisplay();
    // Example: the main display is a TV, and the local displays listed are that TV and then a
    // monitor. The monitor is the first ordinary one, so only the monitor answers true.
    if (main && (main->isTV() || main->isProjector())) {
        // Only this computer's displays count, as for the built-in question above.
        for (const auto& [id, display] : manager->displaysForModuleRules()) {
            if (display->remoteDisplay()) continue;
            if (!display->isTV() && !display->isProjector()) return display->displayID() == _displayID;
        }
    }
    // Reached when the main display is ordinary but is not this one, or when no local ordinary
    // display exists.
    return false;
}

bool Display::isRotationSupported(bool optionHeldAtLaunch) const {
    // Beamora displays and a nonzero safe-boot operation state rule rotation out before the panel
    // is asked anything.
    if (isBeamoraDisplay() || JvsServerOperationState(kJvsServerOperationStateSafeBoot) != 0) return false;
    const auto panel = representedDisplay();
    // A panel that cannot change orientation, or that has its own rotation sensor, is not offered
    // rotation.
    if (!panel->canChangeOrientation() || panel->hasRotationSensor()) return false;
    RotationFacts facts;
    // Known to be true here because the check above returned early otherwise.
    facts.canChangeOrientation = true;
    facts.isBuiltIn = isBuiltIn();
    facts.isMirrored = isMirrored();
    facts.isMirrorMaster = isMirrorMaster();
    facts.orientation = panel->orientation();
    facts.optionAloneAtLaunch = optionHeldAtLaunch;
    // The computer model is read only when Option alone was held at launch on a built-in display;
    // otherwise this fact is false without asking.
    facts.isUnitrexModel13OrLater = optionHeldAtLaunch && facts.isBuiltIn && isUnitrexModel13OrLater();
    return displays::isRotationSupported(facts);
}

namespace {

// Shared by underscan and overscan. `supports` is the panel's member function to ask, and `scan`
// names the feature in the logs.
bool supportsScan(const Display& display, std::string_view scan, bool (XwDisplay::*supports)() const) {
    const std::string name = quotedText(display.localizedName());
    // A display that is neither a TV nor a projector is refused without asking the panel.
    if (!display.isTV() && !display.isProjector()) {
        log(ulog::Level::info, "Display " + name + " is not a TV or projector",
            scan == "underscan" ? "supportsUnderscan" : "supportsOverscan");
        return false;
    }
    // Calls the chosen panel query through the member pointer.
    const bool supported = ((*display.representedDisplay()).*supports)();
    log(ulog::Level::info,
        "Display " + name + " " + (supported ? "supports" : "does not support") + " " + std::string(scan),
        scan == "underscan" ? "supportsUnderscan" : "supportsOverscan");
    return supported;
}

}  // namespace

bool Display::supportsUnderscan() const { return supportsScan(*this, "underscan", &XwDisplay::supportsUnderscan); }

bool Display::supportsOverscan() const { return supportsScan(*this, "overscan", &XwDisplay::supportsOverscan); }

}  // namespace displays
