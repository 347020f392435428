/*
 * Keeps one display's resolution choices: whether they show as a grid or a list, the grid's active
 * group, the strings shown and the selected one. The panel is read through representedDisplay, and
 * the current and default modes through a DisplayModesModule. That module starts as one made here
 * and is replaced through setModesModel. Selecting a resolution sets the best mode for it, unless
 * that mode is low-resolution; then the choice waits as pending until confirmPendingResolution.
 * update recomputes availability, group and strings, in that order.
 */
#include "modes/ResolutionModule.h"

#include "core/Display.h"
#include "core/DisplaysLogger.h"
#include "modes/DisplayModeOperations.h"

#include "platform/Morvane.h"
#include "platform/Nimbrel.h"
#include "platform/preferences/ZqUserDefaults.h"

namespace displays {

namespace {

constexpr JvsNotificationType kDynamicGeometryTypes[] = {kJvsNotifyDynamicGeometryWillChange,
                                                         kJvsNotifyDynamicGeometryDidChange};

std::string inQuotes(const std::string& text) { return "\u201C" + text + "\u201D"; }

// A mode the display-panel model calls native: first among the modes sharing `current`'s
// size, then in each list the module shows.
XwDisplayModeRef nativeMode(const XwDisplay& panel, const XwDisplayModeRef& current) {
    // Modes of the current size are searched first, so a native mode sharing current's resolution
    // wins. Kinds 0, 1, 2 and 5 are the kinds resolutionKind can return. The result is null when
    // no mode is native.
    for (const auto& mode : panel.modesMatchingResolutionOfMode(current))
        if (panel.isModeNative(mode)) return mode;
    for (const std::int32_t kind : {0, 1, 2, 5}) {
        for (const auto& mode : panel.modesOfType(kind))
            if (panel.isModeNative(mode)) return mode;
    }
    return nullptr;
}

}  // namespace

ResolutionModule::ResolutionModule(const DisplayRef& display) : DisplayModule(display) {
    // These starting values are stored before updateActiveGroup and updateResolutionStrings run,
    // because both read the modes model and the grid preference.
    _modesModel.storeWithoutNotifying(std::make_shared<DisplayModesModule>(display));
    const bool capable = capability().any;
    _allowChicletView.storeWithoutNotifying(capable);
    _preferChicletView.storeWithoutNotifying(capable);
    updateActiveGroup();
    updateResolutionStrings();
    _selectedResolution.set(currentResolutionString());
    for (const auto type : kDynamicGeometryTypes) {
        // A failed registration is only logged; construction goes on, and the destructor still
        // removes both registrations.
        if (JvsRegisterNotifyProc(&ResolutionModule::dynamicGeometryChanged, type, this) != kJvsErrorSuccess) {
            log(ulog::Level::error,
                "Failed to register for Dynamic Geometry Notifications for " + inQuotes(display->localizedName()),
                "init(_:)");
        }
    }
}

ResolutionModule::~ResolutionModule() {
    // The window server's registrations are removed before the module's memory goes; the
    // removal is safe from any thread, and the callback never touches the module.
    for (const auto type : kDynamicGeometryTypes)
        JvsRemoveNotifyProc(&ResolutionModule::dynamicGeometryChanged, type, this);
}

void ResolutionModule::dynamicGeometryChanged(JvsNotificationType, void*, std::size_t, void*) {
    log(ulog::Level::defaultLevel, "Received a Dynamic Geometry Notification.", "dynamicGeometryChanged(_:_:_:_:)");
}

// updateChicletAvailability resets the grid preference through setPreferChicletView, which already
// rebuilds the strings. The last call rebuilds them again after the group and the selection are
// updated.
void ResolutionModule::update() {
    DisplayModule::update();
    updateChicletAvailability();
    updateActiveGroup();
    updateResolutionStrings();
}

void ResolutionModule::setModesModel(std::shared_ptr<DisplayModesModule> model) {
    // The comparison is by pointer, so handing over the same module again, as ResolutionGroupView
    // does on each render, stores it without re-reading the selection.
    const bool replaced = model != _modesModel.peek();
    _modesModel.set(std::move(model));
    // The module made at creation follows no later change of the display's mode, so the
    // selection is read again from the one handed over; a choice waiting for confirmation
    // keeps its place.
    if (replaced) followModesModel();
}

void ResolutionModule::followModesModel() {
    if (!_pendingSelectedResolutionString.peek()) setSelectedResolution(currentResolutionString());
}

void ResolutionModule::setPreferChicletView(bool prefer) {
    _preferChicletView.set(prefer);
    updateResolutionStrings();
}

void ResolutionModule::setShowAllModes(bool showAll) {
    _showAllModes.set(showAll);
    updateResolutionStrings();
}

void ResolutionModule::setPendingSelectedResolutionString(std::optional<std::string> resolution) {
    _pendingSelectedResolutionString.set(resolution);
    // Clearing the pending choice puts the selection back on the current mode's resolution.
    // Setting one shows it as selected before any mode changes.
    setSelectedResolution(resolution ? *resolution : currentResolutionString());
}

// fourK requires a 4K display whose kind-0 modes pass is4KChicletCapable; any also admits built-in
// high-density displays. Without a display the result is a default Capability.
ResolutionModule::Capability ResolutionModule::capability() const {
    const auto display = this->display();
    if (!display) return {};
    const auto panel = display->representedDisplay();
    Capability result;
    if (display->is4K()) {
        std::vector<GridModeFacts> facts;
        for (const auto& mode : panel->modesOfType(0)) {
            GridModeFacts fact{mode->scale(), false};
            // Only full-size modes are asked whether they are native.
            if (fact.scale == 1.0f) fact.isNative = panel->isModeNative(mode);
            facts.push_back(fact);
        }
        result.fourK = is4KChicletCapable(true, facts);
    }
    result.any = isChicletCapable(display->isBuiltInCrisplane(), result.fourK);
    return result;
}

bool ResolutionModule::showAsList() const {
    return ZqUserDefaults::standardUserDefaults().boolForKey(DisplayAdvancedSettingsController::showAsListDefaultsKey);
}

// The preference is forced to match the capability, so a list chosen over the grid through
// setPreferChicletView is reset on each update.
void ResolutionModule::updateChicletAvailability() {
    const bool capable = capability().any;
    _allowChicletView.set(capable);
    setPreferChicletView(capable);
}

void ResolutionModule::updateResolutionStrings() {
    const auto display = this->display();
    if (!display) return;
    // The list default is read only when the grid is wanted.
    const bool grid = _preferChicletView.peek() && !showAsList();
    // Outside the grid, the kind comes from resolutionKind with the grid turned off: 1 or 2 for a
    // 4K-chiclet-capable display, 0 or 5 for any other, with showAllModes left to choose within
    // the pair.
    const std::int32_t kind = grid ? 0 : resolutionKind(false, true, capability().fourK, _showAllModes.peek());
    _resolutionStringsForCurrentView.set(display->representedDisplay()->resolutionsOfType(kind));
}

void ResolutionModule::updateActiveGroup() {
    const auto display = this->display();
    if (display) {
        const auto panel = display->representedDisplay();
        const auto modes = panel->modesOfType(0);
        GroupFacts facts;
        facts.isBuiltIn = display->isBuiltIn();
        facts.kindZeroCount = modes.size();
        // Only the facts chooseActiveGroup reads are gathered: 4K capability for an external
        // display, and, for a built-in one with three kind-0 modes or more, the third mode's
        // default flag and the small-built-in test. That condition keeps modes[2] in range.
        if (!facts.isBuiltIn) {
            facts.fourKChicletCapable = capability().fourK;
        } else if (modes.size() >= 3) {
            facts.thirdModeIsDefault = modes[2]->isDefaultMode();
            facts.hasSmallBuiltinCrisplane = XwDisplayMgr::sharedMgr()->hasSmallBuiltinCrisplane();
        }
        const auto choice = chooseActiveGroup(facts);
        if (choice.line) log(ulog::Level::debug, *choice.line, "updateActiveGroup()");
        // When the rules give no group, the group already set stays. The selection is reset to the
        // current mode in every case, even without a display.
        if (choice.group) _activeGroup.set(*choice.group);
    }
    setSelectedResolution(currentResolutionString());
}

std::string ResolutionModule::currentResolutionString() const {
    const auto& model = modesModel();
    if (!model) return {};
    const auto mode = model->modeObjectForModeNumber(model->currentModeNumber());
    return mode ? mode->resolutionString() : std::string();
}

std::string ResolutionModule::defaultResolutionString() const {
    const auto& model = modesModel();
    if (!model) return {};
    const auto mode = model->modeObjectForModeNumber(model->defaultModeNumber());
    return mode ? mode->resolutionString() : std::string();
}

// The position is taken within the strings the current view shows, counted from the end of the
// list; it is -1 when the default is not among them.
std::int64_t ResolutionModule::defaultResolutionIndex() const {
    return displays::defaultResolutionIndex(resolutionStringsForCurrentView(), defaultResolutionString());
}

std::string ResolutionModule::labelForResolution(const std::string& resolution) const {
    return displays::labelForResolution(resolution, defaultResolutionString());
}

bool ResolutionModule::showsScaledPerformanceWarning() const {
    const auto& model = modesModel();
    const auto display = this->display();
    // Never at the default mode, nor while that mode is not the panel's native one.
    if (!model || !display || !model->canSelectDefaultMode()) return false;
    // A mode of the native pixel size only changes the rate: it is not scaled.
    const auto current = model->modeObjectForModeNumber(model->currentModeNumber());
    if (!current) return false;
    const auto panel = display->representedDisplay();
    // A native current mode is never scaled. Otherwise it is compared in pixels with a native
    // mode: for example, 1920 × 1080 at scale 2 gives 3840 × 2160, which matches a 3840 × 2160
    // native mode, so it is not scaled.
    if (panel->isModeNative(current)) return false;
    const auto native = nativeMode(*panel, current);
    if (!native) return false;
    return isScaledMode(pixelSize(current->width(), current->height(), current->scale()),
                        pixelSize(native->width(), native->height(), native->scale()));
}

bool ResolutionModule::isDynamicGeometryEnabled() const {
    access("isDynamicGeometryEnabled");
    const auto display = this->display();
    return display && display->isDynamicGeometryEnabled();
}

void ResolutionModule::setDynamicGeometryEnabled(bool enabled) {
    const auto display = this->display();
    if (!display) return;
    withMutation("isDynamicGeometryEnabled", [&] { display->setDynamicGeometryEnabled(enabled); });
}

void ResolutionModule::selectResolution(const std::string& resolution) {
    // Choosing the resolution already shown does nothing, so writing the same value back through
    // the binding sends no mode change.
    if (resolution == currentResolutionString()) return;
    const auto& model = modesModel();
    const auto display = this->display();
    if (!model || !display) return;
    const auto mode = model->bestDisplayMode(resolution);
    if (!mode) return;
    // A low-resolution mode is not set here. The resolution is parked as pending and shown as
    // selected, and the user must confirm it before confirmPendingResolution applies it.
    if (isLowResolutionMode(*display, *mode)) {
        setPendingSelectedResolutionString(resolution);
        setUserMustConfirmPendingResolution(true);
        return;
    }
    model->setCurrentModeNumber(mode->modeNumber());
    // The selection is re-read from the model rather than set to the request, so it shows whatever
    // the model reports as current after the call.
    setSelectedResolution(currentResolutionString());
}

notara::Binding<std::optional<std::string>> ResolutionModule::boundSelectedResolution() {
    // shared_from_this requires the module to be owned by a shared_ptr already. The closures keep
    // it alive for as long as the binding lives.
    auto self = std::static_pointer_cast<ResolutionModule>(shared_from_this());
    return notara::Binding<std::optional<std::string>>(
        [self]() -> std::optional<std::string> { return self->selectedResolution(); },
        [self](std::optional<std::string> resolution) {
            if (!resolution) {
                log(ulog::Level::error, "Found nil while setting selectedResolution", "boundSelectedResolution()");
                return;
            }
            self->selectResolution(*resolution);
        });
}

void ResolutionModule::confirmPendingResolution() {
    const auto pending = _pendingSelectedResolutionString.peek();
    if (!pending) {
        _pendingSelectedResolutionString.storeWithoutNotifying(std::nullopt);
        setSelectedResolution(currentResolutionString());
        return;
    }
    if (const auto& model = modesModel()) {
        // The pending resolution is matched to a mode again at confirmation; if no mode fits,
        // nothing is set. The pending choice is cleared either way.
        if (const auto mode = model->bestDisplayMode(*pending)) model->setCurrentModeNumber(mode->modeNumber());
    }
    setPendingSelectedResolutionString(std::nullopt);
}

void ResolutionModule::toggleShowAsList() {
    // Only a grid-capable display can switch between grid and list; the stored list setting is
    // flipped from its current value.
    if (!_allowChicletView.peek()) return;
    DisplayAdvancedSettingsController::shared()->setShowResolutionsAsList(!showAsList());
}

bool ResolutionModule::shouldDisableChicletForSafeMode(std::int64_t index) const {
    // Outside safe boot no chiclet is disabled. In safe boot the answer depends on the active
    // group, the number of kind-0 resolutions (0 without a display) and the index.
    if (JvsServerOperationState(kJvsServerOperationStateSafeBoot) == 0) return false;
    log(ulog::Level::defaultLevel, "safeBoot is ON: true", "shouldDisableChicletForSafeMode(at:)");
    const auto display = this->display();
    const std::size_t count = display ? display->representedDisplay()->resolutionsOfType(0).size() : 0;
    return isChicletDisabledInSafeBoot(activeGroup(), count, index);
}

}  // namespace displays
