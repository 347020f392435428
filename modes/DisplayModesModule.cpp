#include "modes/DisplayModesModule.h"

#include "core/Display.h"
#include "core/DisplaysLogger.h"
#include "core/DisplaysManager.h"
#include "modes/DisplayModeOperations.h"
#include "modes/ModeRules.h"
#include "modes/ResolutionModule.h"

#include "platform/Runtime.h"

#include <chrono>
#include <exception>
#include <memory>
#include <utility>

namespace displays {

namespace {

std::string quoted(const std::string& text) { return "\u201C" + text + "\u201D"; }

std::int32_t numberOf(const XwDisplayModeRef& mode) { return mode ? mode->modeNumber() : 0; }

void logRule(const RuleLogLine& line, const char* function) { log(line.level, line.message, function); }

}  // namespace

bool SameModes::operator()(const std::vector<XwDisplayModeRef>& a, const std::vector<XwDisplayModeRef>& b) const {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (!a[i] || !b[i]) {
            if (a[i] != b[i]) return false;
        } else if (!a[i]->isEqual(*b[i])) {
            return false;
        }
    }
    return true;
}

DisplayModesModule::DisplayModesModule(const DisplayRef& display) : DisplayModule(display) {
    const auto panel = display->representedDisplay();
    const std::int32_t current = numberOf(panel->currentMode());
    _currentModeNumber.storeWithoutNotifying(current);
    _previousModeNumber.storeWithoutNotifying(current);
    _defaultModeNumber.storeWithoutNotifying(numberOf(panel->defaultMode()));
    updateRefreshRateLists();
}

std::int32_t DisplayModesModule::shownModeNumber() const {
    const auto display = this->display();
    return display ? numberOf(display->representedDisplay()->currentMode()) : 0;
}

std::string DisplayModesModule::label() const {
    const auto display = this->display();
    return display ? display->localizedName() : std::string();
}

void DisplayModesModule::setCurrentModeNumber(std::int32_t v) {
    const std::int32_t old = _currentModeNumber.peek();
    // Pre-change step: it still sees the old value.
    [&] {
        if (v == old || _presentRefreshAlert.peek() || _updateSync) return;
        log(ulog::Level::debug, "set currentMode to " + std::to_string(v), "_currentModeNumber");
        const auto mode = modeObjectForModeNumber(v);
        if (!mode) return;
        log(ulog::Level::debug,
            "new mode is " + quoted(mode->resolutionString() + " (" + mode->refreshString() + ")") + ".",
            "_currentModeNumber");
        if (mode->isSafeMode()) {
            _previousModeNumber.set(mode->modeNumber());
            if (!_takingBack) supersedePendingChange();
            switchToMode(mode);
            return;
        }
        log(ulog::Level::debug, "Requested mode (" + std::to_string(v) + ") is not safe. Displaying the sheet.",
            "_currentModeNumber");
        // The mode to go back to is the last one the person accepted: the one this model held
        // (chosen, confirmed, or what the display had), never one the display shows in passing
        // while a switch is on its way.
        _previousModeNumber.set(old);
        _unsafeModeRequest = v;
        _presentRefreshAlert.set(true);
    }();
    // While the alert waits, a later choice is what "OK" applies.
    if (_unsafeModeRequest && !_updateSync) _unsafeModeRequest = v;
    _currentModeNumber.set(v);
    if (v != old) updateRefreshRateLists();
}

void DisplayModesModule::setPresentRefreshAlert(bool present) {
    _presentRefreshAlert.set(present);
    if (present || !_unsafeModeRequest) return;
    log(ulog::Level::debug,
        "The \u201CAbout to change\u2026\u201D sheet closed without an answer. Restoring previous mode.",
        "presentRefreshAlert");
    _unsafeModeRequest.reset();
    // A display that left has nothing to restore, and no mode to look up.
    if (!hasLeft()) takeBack(_previousModeNumber.peek(), false);
}

bool DisplayModesModule::hasLeft() const {
    const auto display = this->display();
    return !display || !DisplaysManager::shared()->allDisplaysMap().contains(display->displayID());
}

bool DisplayModesModule::supersedePendingChange() {
    const auto display = this->display();
    if (!display) return false;
    const auto manager = DisplaysManager::shared();
    if (!manager->hasRestoreOperation(display->displayID(), ModuleType::displayModes) ||
        manager->showConfirmationAlert())
        return false;
    log(ulog::Level::debug,
        "A new choice for " + quoted(label()) + " replaces the change that waited for confirmation.",
        "_currentModeNumber");
    manager->dropConfirmation(display->displayID(), ModuleType::displayModes);
    return true;
}

void DisplayModesModule::switchToMode(const XwDisplayModeRef& mode, bool confirming) {
    const auto display = this->display();
    if (!display || !mode) return;
    _disableInteraction.set(true);
    // A choice is sent unless the display will end up showing it anyway; one it shows now
    // while another is on its way is sent all the same, so that it is carried out last.
    const bool send = _switchesUnderWay.needsSending(mode->modeNumber(), shownModeNumber());
    const bool alreadyShown = !send && _switchesUnderWay.empty();
    if (send) _switchesUnderWay.sent(mode->modeNumber());
    const std::uint64_t generation = send ? ++_switchGeneration : _switchGeneration;
    std::weak_ptr<DisplayModesModule> weak = std::static_pointer_cast<DisplayModesModule>(shared_from_this());
    runtime::Task<>::onMain(
        [weak, display, mode, confirming, send, alreadyShown, generation]() -> runtime::Async<void> {
            if (send) co_await applyDisplayMode(display, mode, true);
            if (alreadyShown && confirming) dropUnneededConfirmation(display->displayID(), ModuleType::displayModes);
            if (auto self = weak.lock()) self->_disableInteraction.set(false);
            if (!send) co_return;
            try {
                co_await runtime::sleep(kSettingTakeUpTime);
            } catch (const std::exception&) {
                co_return;
            }
            if (auto self = weak.lock()) self->followUnchangedDisplay(generation, mode->modeNumber());
        });
}

void DisplayModesModule::followUnchangedDisplay(std::uint64_t generation, std::int32_t requested) {
    // A later switch has its own deadline, and a display that left is followed by nothing.
    if (generation != _switchGeneration || _switchesUnderWay.empty() || hasLeft()) return;
    const auto display = this->display();
    if (!display) return;
    _switchesUnderWay.clear();
    const std::int32_t shown = shownModeNumber();
    if (shown == requested) return;
    log(ulog::Level::debug,
        "Display " + quoted(label()) + " did not take up mode " + std::to_string(requested) + "; it stays in mode " +
            std::to_string(shown) + ".",
        "switchToMode(_:)");
    // A switch that did not happen leaves nothing to confirm. Should it still land, the mode
    // the display has now follows it, so that it does not stay unasked.
    const auto manager = DisplaysManager::shared();
    if (manager->hasRestoreOperation(display->displayID(), ModuleType::displayModes)) {
        manager->dropConfirmation(display->displayID(), ModuleType::displayModes, PendingEvent::lapse);
        if (!manager->hasRestoreOperation(display->displayID(), ModuleType::displayModes)) {
            if (const auto mode = display->representedDisplay()->currentMode()) {
                runtime::Task<>::onMain(
                    [display, mode]() -> runtime::Async<void> { co_await applyDisplayMode(display, mode, true); });
            }
        }
    }
    // Until then the page shows the mode the display has.
    if (_presentRefreshAlert.peek()) return;
    _updateSync = true;
    setCurrentModeNumber(shown);
    _updateSync = false;
    if (_previousModeNumber.peek() != shown) _previousModeNumber.set(shown);
    refreshResolutionSelection();
}

void DisplayModesModule::refreshResolutionSelection() {
    const auto display = this->display();
    if (!display) return;
    const auto& modules = display->typeToModule();
    if (const auto entry = modules.find(ModuleType::resolution); entry != modules.end()) {
        const auto resolution = std::dynamic_pointer_cast<ResolutionModule>(entry->second);
        if (resolution && resolution->modesModel().get() == this) resolution->followModesModel();
    }
}

void DisplayModesModule::takeBack(std::int32_t modeNumber, bool switchBack) {
    const auto display = this->display();
    const auto mode = display ? display->representedDisplay()->modeWithNumber(modeNumber) : nullptr;
    _takingBack = true;
    if (!mode || mode->isSafeMode()) {
        setCurrentModeNumber(modeNumber);
    } else {
        // A mode that is not safe (the one the display showed when the alert came up) comes
        // back without a second alert: stored as when following the display.
        _updateSync = true;
        setCurrentModeNumber(modeNumber);
        _updateSync = false;
        if (switchBack) switchToMode(mode);
    }
    _takingBack = false;
    // Every section shows the mode written back, not the one given up.
    refreshResolutionSelection();
}

XwDisplayModeRef DisplayModesModule::bestDisplayMode(const std::string& resolution) {
    const auto current = modeObjectForModeNumber(_currentModeNumber.peek());
    const auto display = this->display();
    if (!current || !display) return nullptr;
    const auto candidates = displayModes(*display, resolution);
    std::vector<ModeFacts> facts;
    facts.reserve(candidates.size());
    for (const auto& candidate : candidates) facts.push_back(modeFacts(*candidate));
    const auto choice = chooseBestMode(modeFacts(*current), facts);
    for (const auto& line : choice.lines) logRule(line, "bestDisplayMode(forResolutionString:)");
    return choice.chosen ? candidates[*choice.chosen] : nullptr;
}

XwDisplayModeRef DisplayModesModule::modeObjectForModeNumber(std::int32_t modeNumber) const {
    const auto display = this->display();
    // A display that has gone has no modes to look up; a view may still ask on its way out.
    if (!display) return nullptr;
    XwDisplayModeRef mode = display->representedDisplay()->modeWithNumber(modeNumber);
    // Nor does one the machine no longer has, while the list still holds it (until it is
    // read again, half a second after the notice).
    if (!mode && DisplaysManager::machineHasDisplay(display->displayID())) {
        log(ulog::Level::error,
            "Failed to find mode " + std::to_string(modeNumber) + " for display " + quoted(label()) +
                ". This should never happen!",
            "modeObjectForModeNumber(_:)");
    }
    return mode;
}

void DisplayModesModule::proceedWithUnsafeModeSwitch() {
    const auto display = this->display();
    if (!display) return;
    const std::int32_t previous = _previousModeNumber.peek();
    const std::int32_t requested = std::exchange(_unsafeModeRequest, std::nullopt).value_or(_currentModeNumber.peek());
    auto self = std::static_pointer_cast<DisplayModesModule>(shared_from_this());
    const auto manager = DisplaysManager::shared();
    const bool confirmationPending = manager->hasRestoreOperation(display->displayID(), ModuleType::displayModes);
    std::weak_ptr<DisplayModesModule> weak = self;
    manager->requestConfirmation(
        display,
        [self, previous](const DisplayRef& restored) {
            log(ulog::Level::debug,
                "User reverted from the confirmation dialog for " + quoted(restored ? restored->localizedName() : ""),
                "proceedWithUnsafeModeSwitch()");
            self->takeBack(previous, true);
        },
        // Shown once the display shows it with nothing else of this model on its way.
        [weak, requested](const Display& shown) {
            const auto model = weak.lock();
            return numberOf(shown.representedDisplay()->currentMode()) == requested &&
                   (!model || model->_switchesUnderWay.doneAt(requested));
        },
        ModuleType::displayModes);
    log(ulog::Level::debug, "Proceeding with unsafe mode switch for " + quoted(display->localizedName()),
        "proceedWithUnsafeModeSwitch()");
    if (const auto mode = modeObjectForModeNumber(requested)) switchToMode(mode, !confirmationPending);
}

void DisplayModesModule::cancelInflightModeChange() {
    log(ulog::Level::debug, "User cancelled from the \u201CAbout to change\u2026\u201D sheet. Restoring previous mode.",
        "cancelInflightModeChange()");
    _unsafeModeRequest.reset();
    if (!hasLeft()) takeBack(_previousModeNumber.peek(), false);
}

void DisplayModesModule::selectDefaultMode() {
    if (_currentModeNumber.peek() != _defaultModeNumber.peek()) setCurrentModeNumber(_defaultModeNumber.peek());
}

bool DisplayModesModule::canSelectDefaultMode() const {
    if (currentModeNumber() == defaultModeNumber()) return false;
    const auto mode = modeObjectForModeNumber(defaultModeNumber());
    if (!mode) return true;
    const auto display = this->display();
    return display && display->representedDisplay()->isModeNative(mode);
}

void DisplayModesModule::updateRefreshRateLists() {
    const auto display = this->display();
    if (!display || !display->representedDisplay()->hasMultipleRates()) return;
    const auto mode = modeObjectForModeNumber(_currentModeNumber.peek());
    if (!mode) return;
    const auto all = displayModesMatchingResolution(*display, mode);
    std::vector<ModeFacts> facts;
    facts.reserve(all.size());
    for (const auto& candidate : all) facts.push_back(modeFacts(*candidate));
    const auto lists = sortRefreshRates(facts);
    auto pick = [&all](const std::vector<std::size_t>& indexes) {
        std::vector<XwDisplayModeRef> modes;
        for (auto index : indexes) modes.push_back(all[index]);
        return modes;
    };
    _velomodeModes.set(pick(lists.velomode));
    _standardModes.set(pick(lists.standard));
    _vrrModes.set(pick(lists.vrr));
    log(ulog::Level::debug,
        "Updated refresh rate lists for mode " + std::to_string(mode->modeNumber()) + " (" + mode->refreshString() +
            "), velomode (" + std::to_string(lists.velomode.size()) + "), variable (" +
            std::to_string(lists.vrr.size()) + "), standard (" + std::to_string(lists.standard.size()) + ")",
        "updateRefreshRateLists()");
}

void DisplayModesModule::update() {
    DisplayModule::update();
    const std::int32_t shown = shownModeNumber();
    _switchesUnderWay.seen(shown);
    // While a switch is on its way the display shows a mode in passing: the page keeps
    // showing the person's choice.
    if (!_switchesUnderWay.empty()) return;
    if (_unsafeModeRequest) {
        // The alert's question stands while the display keeps the mode it had when it was
        // asked and still offers the requested one; otherwise the request is overwritten.
        const auto display = this->display();
        const bool offered = display && display->representedDisplay()->modeWithNumber(*_unsafeModeRequest);
        if (offered && shown == _previousModeNumber.peek()) return;
        log(ulog::Level::debug,
            "The display changed while the \u201CAbout to change\u2026\u201D sheet was up. Closing it.", "update()");
        _unsafeModeRequest.reset();
        _presentRefreshAlert.set(false);
    }
    if (shown == _currentModeNumber.peek()) return;
    log(ulog::Level::debug, "Internal mode representation for " + quoted(label()) + " is out of sync\u2026 updating.",
        "update()");
    _updateSync = true;
    setCurrentModeNumber(shownModeNumber());
    _updateSync = false;
    const std::int32_t now = shownModeNumber();
    if (_previousModeNumber.peek() != now) _previousModeNumber.set(now);
}

}  // namespace displays
