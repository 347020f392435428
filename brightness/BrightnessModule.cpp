/*
 * Models one display's brightness controls and keeps them in step with the Lumentis framework.
 * make() issues a callback token and runs setUp(), which decides whether controls show and, for an
 * external display, registers three Lumentis notifications under that token. activate() starts
 * property monitoring through BrightnessManager and loads initial values; deactivate() stops it
 * and settles pending commits. Slider writes go straight to Lumentis and raise a pending-commit
 * counter that keeps sudden termination off until delayed steps, one per write, bring it back to
 * zero. Property changes arrive through BrightnessManager and ambient and hot-plug events through
 * the file-local callbacks, all handled on main.
 */
#include "brightness/BrightnessModule.h"

#include "brightness/BrightnessManager.h"
#include "brightness/CallbackTokens.h"

#include "core/Display.h"
#include "core/DisplaysLogger.h"

#include "platform/Lumentis.h"
#include "platform/Runtime.h"
#include "platform/WindowServer.h"
#include "platform/processinfo/ZqProcessInfo.h"

#include <chrono>
#include <sstream>

namespace displays {

namespace {

std::string boolText(bool value) { return value ? "true" : "false"; }

// The default decimal form of a floating-point number.
std::string decimal(double value) {
    std::ostringstream text;
    text << value;
    return text.str();
}

std::string quotedName(const std::string& text) { return "\u201C" + text + "\u201D"; }

using Tokens = CallbackTokens<BrightnessModule>;

}  // namespace

// Only raw values 0 through 3 map to a state; -1 or 4 give none.
std::optional<BrightnessModule::AutoSwitchState> BrightnessModule::autoSwitchState(int rawValue) {
    if (rawValue < 0 || rawValue > 3) return std::nullopt;
    return static_cast<AutoSwitchState>(rawValue);
}

// The token must exist before setUp(), which passes it to the Lumentis registrations; the
// callbacks later turn it back into a weak reference.
std::shared_ptr<BrightnessModule> BrightnessModule::make(const DisplayRef& display) {
    auto module = std::make_shared<BrightnessModule>(display);
    module->_token = Tokens::shared().issue(module);
    module->setUp();
    return module;
}

// Dereferences display, so it must not be null; _displayIsBuiltIn is computed from
// _directDisplayID and so relies on that member being declared first. _label keeps the name for
// when the display is gone.
BrightnessModule::BrightnessModule(const DisplayRef& display)
    : DisplayModule(display),
      _brightnessMgr(BrightnessManager::shared()),
      _directDisplayID(static_cast<std::uint32_t>(display->displayID())),
      _displayIsBuiltIn(LumentisIsBuiltInDisplay(_directDisplayID)),
      _label(display->localizedName()) {
    log(ulog::Level::info, "-> init for \u201C" + _label + "\u201D, displayIsBuiltIn: " + boolText(_displayIsBuiltIn),
        "init(_:)");
    _wakeFunc = HaloraWakeFunction();
}

void BrightnessModule::setUp() {
    // Whether controls show is decided once here; afterwards only hot-plug notifications change
    // it.
    _showBrightnessControls.set(hasBrightnessControls());
    if (!_displayIsBuiltIn) startMonitoringExternalDisplay();
}

BrightnessModule::~BrightnessModule() {
    log(ulog::Level::info, "-> deinit for " + label() + ".", "deinit");
    // Only an external display registered notifications, and only a module that got a token from
    // make() has anything to unregister or withdraw.
    if (!_displayIsBuiltIn && _token) stopMonitoringExternalDisplay();
    if (_token) Tokens::shared().withdraw(_token);
}

// Prefers the display's current name and falls back to the one captured at construction.
std::string BrightnessModule::label() const {
    const auto display = this->display();
    return display ? display->localizedName() : _label;
}

// While updates are locked the stored value is ignored and full brightness is reported.
double BrightnessModule::currentBrightness() const {
    access("currentBrightness");
    if (_brightnessIsLocked.get()) return 1.0;
    return _currentBrightness.get();
}

// A stored value such as -1 fails this range check and marks the brightness as unknown.
bool BrightnessModule::hasKnownBrightness() const {
    const double brightness = currentBrightness();
    return brightness >= 0.0 && brightness <= 1.0;
}

// Each write posts its own delayed step. The first write while the counter is 0 turns sudden
// termination off; three quick writes leave the counter at 3, and the third step to run brings it
// to 0 and turns it back on.
void BrightnessModule::setCurrentBrightness(double brightness) {
    withMutation("currentBrightness", [&] { _currentBrightness.set(brightness); });
    if (_commitCounter.peek() == 0) ZqProcessInfo::processInfo().disableSuddenTermination();
    _commitCounter.set(_commitCounter.peek() + 1);
    log(ulog::Level::info, "Sudden Termination commitCounter is " + std::to_string(_commitCounter.peek()),
        "currentBrightness");
    // The delay is the framework's commit interval plus one second, e.g. 3 seconds for an interval
    // of 2.
    const float seconds = LumentisGetCommitInterval() + 1.0f;
    const auto delay = std::chrono::duration_cast<runtime::Duration>(std::chrono::duration<double>(seconds));
    // The step holds a strong reference, so the module lives at least until its step has run.
    auto self = std::static_pointer_cast<BrightnessModule>(shared_from_this());
    // The generation is captured at posting time so that deactivate() can void steps already
    // queued.
    runtime::mainQueueAsyncAfter(delay,
                                 [self, generation = _commitGeneration] { self->delayedCommitStep(generation); });
    // The brightness goes to the display now, whatever the counter does; a failure is only logged
    // and the stored value keeps the new brightness.
    const auto status = LumentisSetBrightnessWithType(_directDisplayID, static_cast<float>(brightness), 1);
    if (status != kLumentisSuccess)
        log(ulog::Level::error, "LumentisSetBrightnessWithType: failed with error: " + std::to_string(status),
            "currentBrightness");
}

void BrightnessModule::delayedCommitStep(std::uint64_t generation) {
    // A step of a write made before the last deactivate() was settled by it.
    if (generation != _commitGeneration) return;
    // Guards against going below zero once deactivate() has already reset the counter.
    if (_commitCounter.peek() <= 0) return;
    _commitCounter.set(_commitCounter.peek() - 1);
    if (_commitCounter.peek() == 0) {
        log(ulog::Level::info, "Naturally re-enabling Sudden Termination", "currentBrightness");
        ZqProcessInfo::processInfo().enableSuddenTermination();
    }
}

// Enabled unless automatic brightness is forced off or the brightness reads exactly 0; a lock
// reads as 1.0 and so keeps it enabled.
bool BrightnessModule::autoSwitchCheckboxEnabled() const {
    if (_autoBrightnessIsForcedDisabled.get()) return false;
    return currentBrightness() != 0.0;
}

// With automatic brightness on and brightness at exactly 0 the toggle shows off, even though the
// stored state may be on.
bool BrightnessModule::autoSwitchCheckboxState() const {
    access("autoSwitchCheckboxState");
    if (_autoBrightnessIsForcedDisabled.get()) return false;
    if (_autoBrightnessEnabled.get() && currentBrightness() == 0.0) return false;
    return _autoSwitchCheckboxState.get();
}

// The stored state changes before the framework is asked, so a refusal restores the previous value
// inside the same mutation.
void BrightnessModule::setAutoSwitchCheckboxState(bool on) {
    withMutation("autoSwitchCheckboxState", [&] {
        const bool previous = _autoSwitchCheckboxState.peek();
        _autoSwitchCheckboxState.set(on);
        const bool accepted = _brightnessMgr->dsClient().setProperty(plist::Value(on), kLucernyAutoBrightnessEnabledKey,
                                                                     _directDisplayID);
        if (!accepted) {
            // The toggle goes back to what it showed before the refused write.
            _autoSwitchCheckboxState.set(previous);
            log(ulog::Level::error, "setProperty:kLucernyAutoBrightnessEnabled failed", "autoSwitchCheckboxState");
        }
    });
}

void BrightnessModule::setBrightnessIsEditing(bool editing) {
    // The starting brightness is recorded at the start of a drag; the end of a drag leaves it as
    // it was.
    if (editing) _initialBrightness = _currentBrightness.peek();
    _brightnessIsEditing.set(editing);
}

// Each property read that yields nothing leaves its flag at its previous value rather than
// clearing it.
void BrightnessModule::fetchInitialValues() {
    if (auto value = _brightnessMgr->copyProperty(kLucernyAutoBrightnessAvailableKey, _directDisplayID))
        _hasAutoSwitch.set(value->boolValue());
    if (auto value = _brightnessMgr->copyProperty(kLucernyAutoBrightnessEnabledKey, _directDisplayID))
        _autoBrightnessEnabled.set(value->boolValue());
    if (auto value = _brightnessMgr->copyProperty(kLucernyDisplayPresetDisableAutoBrightnessKey, _directDisplayID))
        _autoBrightnessIsForcedDisabled.set(value->boolValue());
    log(ulog::Level::info,
        "AutoBrightness Available: " + boolText(_hasAutoSwitch.peek()) +
            ", Enabled: " + boolText(_autoBrightnessEnabled.peek()) +
            ", Forced Disabled: " + boolText(_autoBrightnessIsForcedDisabled.peek()),
        "fetchInitialValues()");
    LumentisStatus incrementStatus = kLumentisSuccess;
    // mutate hands the framework a reference into the observed value, so the increment is written
    // in place; a failure is only logged.
    _smallestBrightnessIncrement.mutate(
        [&](float& increment) { incrementStatus = LumentisGetBrightnessIncrement(_directDisplayID, &increment); });
    if (incrementStatus != kLumentisSuccess)
        log(ulog::Level::error,
            "LumentisGetBrightnessIncrement failed (error = " + std::to_string(incrementStatus) + ")",
            "fetchInitialValues()");
    // The lock is read before the brightness, so the log line and currentBrightness agree on it.
    if (auto value = _brightnessMgr->copyProperty(kLucernyDisplayPresetLockBrightnessUpdatesKey, _directDisplayID))
        _brightnessIsLocked.set(value->boolValue());
    // Starts at -1 so that nothing is stored unless the read succeeds.
    float brightness = -1.0f;
    const auto status = LumentisGetBrightness(_directDisplayID, &brightness);
    // Whatever a failed read left in the value is no brightness: the slider keeps the last one
    // known, and stands as for an unreadable display until there is one.
    if (status != kLumentisSuccess)
        log(ulog::Level::error, "LumentisGetBrightness failed (error = " + std::to_string(status) + ")",
            "fetchInitialValues()");
    else
        _currentBrightness.set(static_cast<double>(brightness));
    log(ulog::Level::info,
        "Brightness Current: " + decimal(_currentBrightness.peek()) + ", Increment: " +
            decimal(_smallestBrightnessIncrement.peek()) + ", Updates Locked: " + boolText(_brightnessIsLocked.peek()),
        "fetchInitialValues()");
    // The toggle is derived from the fresh values: automatic off gives off; automatic on with
    // brightness exactly 0 gives off with its own inner state; otherwise on.
    if (!_autoBrightnessEnabled.peek()) {
        _autoSwitchCheckboxState.set(false);
        _autoSwitchCheckboxInnerState.set(AutoSwitchState::checkboxStateDisabledOff);
    } else if (_currentBrightness.peek() == 0.0) {
        _autoSwitchCheckboxState.set(false);
        _autoSwitchCheckboxInnerState.set(AutoSwitchState::checkboxStateDisabledOn);
    } else {
        _autoSwitchCheckboxState.set(true);
        _autoSwitchCheckboxInnerState.set(AutoSwitchState::checkboxStateEnabledOn);
    }
}

// Monitoring starts even when controls are hidden; values are loaded only when they show.
void BrightnessModule::activate() {
    DisplayModule::activate();
    _brightnessMgr->startMonitoring(*this);
    if (_showBrightnessControls.peek()) fetchInitialValues();
}

void BrightnessModule::deactivate() {
    DisplayModule::deactivate();
    _brightnessMgr->stopMonitoring(*this);
    // With pending commits the counter is zeroed, the generation bumped so queued steps do
    // nothing, settings committed at once and sudden termination turned back on; with none,
    // nothing of this happens.
    if (_commitCounter.peek() >= 1) {
        _commitCounter.set(0);
        ++_commitGeneration;
        // The pending brightness may not reach the display's store: that is worth a line, but
        // no failure of the pane's (a display unplugged with writes pending refuses it).
        if (const auto status = LumentisCommitSettings(_directDisplayID); status != kLumentisSuccess)
            log(ulog::Level::defaultLevel, "LumentisCommitSettings: failed with error: " + std::to_string(status),
                "deactivate()");
        log(ulog::Level::info, "Forcibly re-enabling Sudden Termination", "deactivate()");
        ZqProcessInfo::processInfo().enableSuddenTermination();
    }
}

// Changes from elsewhere.

void BrightnessModule::handleDisplayNotificationCallback(const std::string& key, const ZqNumber& value) {
    constexpr const char* kFunction = "handleDisplayNotificationCallback(for:value:)";
    // Dispatch by key; a key matching none of the five branches changes nothing.
    if (key == kLumentisBrightnessKey) {
        // The value is stored as given, not clamped, so a number outside 0...1 hides the slider.
        _currentBrightness.set(static_cast<double>(value.floatValue()));
        log(ulog::Level::info,
            "Received a kLumentisBrightness notification. New value is: " + decimal(_currentBrightness.peek()),
            kFunction);
    } else if (key == kLucernyDisplayPresetDisableAutoBrightnessKey) {
        _autoBrightnessIsForcedDisabled.set(value.boolValue());
        log(ulog::Level::info,
            "Received a kLucernyDisplayPresetDisableAutoBrightness notification. New value is: " +
                boolText(_autoBrightnessIsForcedDisabled.peek()),
            kFunction);
    } else if (key == kLucernyDisplayPresetLockBrightnessUpdatesKey) {
        _brightnessIsLocked.set(value.boolValue());
        log(ulog::Level::info,
            "Received a kLucernyDisplayPresetLockBrightnessUpdates notification. New value is: " +
                boolText(_brightnessIsLocked.peek()),
            kFunction);
    } else if (key == kLucernyAutoBrightnessEnabledKey) {
        _autoBrightnessEnabled.set(value.boolValue());
        // The inner state follows the framework's flag directly, without the brightness-zero case
        // that fetchInitialValues() uses.
        _autoSwitchCheckboxInnerState.set(_autoBrightnessEnabled.peek() ? AutoSwitchState::checkboxStateEnabledOn
                                                                        : AutoSwitchState::checkboxStateDisabledOff);
        // The wake function is optional and is called only when present.
        if (_wakeFunc) _wakeFunc();
        log(ulog::Level::info,
            "Received a kLucernyAutoBrightnessEnabled notification. New value is: " +
                boolText(_autoBrightnessEnabled.peek()),
            kFunction);
    } else if (key == kLucernyAutoBrightnessAvailableKey) {
        log(ulog::Level::info,
            "Received a kLucernyAutoBrightnessAvailable notification. New value is: " + boolText(value.boolValue()),
            kFunction);
        // Logged before it is stored, unlike the other branches.
        _hasAutoSwitch.set(value.boolValue());
    }
}

// Logs the answer on every call, including each hot-plug check.
bool BrightnessModule::hasBrightnessControls() {
    const bool canChange = LumentisCanChangeBrightness(_directDisplayID);
    log(ulog::Level::info,
        "LumentisCanChangeBrightness returned " + boolText(canChange) + " for display \u201C" + label() + "\u201D",
        "hasBrightnessControls()");
    return canChange;
}

namespace {

constexpr const char* kStartFunction = "startMonitoringExternalDisplay()";
constexpr const char* kStopFunction = "stopMonitoringExternalDisplay()";

// The three display-services callbacks. They run on a framework queue, resolve the observer
// token to a weak reference and hop to main; a module that has gone by then is left alone.
void hotPlugCallback(const void*, const void* observer, const std::string&, const void*, const plist::Value*) {
    // A call without an observer token cannot be tied to a module and is ignored.
    if (!observer) return;
    runtime::mainQueueAsync([weak = Tokens::shared().weak(observer)] {
        if (auto module = weak.lock()) module->handleHotPlugNotification();
    });
}

void ambientResetCallback(const void*, const void* observer, const std::string&, const void*, const plist::Value*) {
    if (!observer) return;
    runtime::mainQueueAsync([weak = Tokens::shared().weak(observer)] {
        auto module = weak.lock();
        if (!module) return;
        log(ulog::Level::defaultLevel, "Received an Ambient Reset Notification.", kStartFunction);
        module->handleAmbientResetNotification();
    });
}

void ambientBrightnessCallback(const void*, const void* observer, const std::string&, const void*,
                               const plist::Value* userInfo) {
    if (!userInfo || !observer) return;
    // The userInfo is copied into the closure, so the module reads the copy on main.
    runtime::mainQueueAsync([weak = Tokens::shared().weak(observer), info = *userInfo] {
        auto module = weak.lock();
        if (!module) return;
        log(ulog::Level::defaultLevel, "Received an Ambient Brightness Notification.", kStartFunction);
        module->handleAmbientBrightnessNotification(&info);
    });
}

}  // namespace

// Hot-plug and ambient-brightness registrations are always tried; the ambient-reset one only when
// the display can reset. Failures are logged and not retried.
void BrightnessModule::startMonitoringExternalDisplay() {
    if (LumentisRegisterForNotification(_directDisplayID, _token, kLumentisUSBHotPlugNotification, hotPlugCallback) !=
        kLumentisSuccess)
        log(ulog::Level::error, "Failed to register for Display USB Hot Plug Notifications for " + quotedName(label()),
            kStartFunction);
    if (LumentisCanResetAmbientLight(_directDisplayID)) {
        // Recorded so that stopMonitoringExternalDisplay() unregisters the reset notification only
        // when it was registered.
        _hasALSReset.set(true);
        if (LumentisRegisterForNotification(_directDisplayID, _token, kLumentisAmbientResetNotification,
                                            ambientResetCallback) != kLumentisSuccess)
            log(ulog::Level::error,
                "Failed to register for Ambient Reset Change Notifications for " + quotedName(label()), kStartFunction);
    } else {
        _hasALSReset.set(false);
    }
    if (LumentisRegisterForNotification(_directDisplayID, _token, kLumentisAmbientBrightnessNotification,
                                        ambientBrightnessCallback) != kLumentisSuccess)
        log(ulog::Level::error, "Failed to register for Ambient Brightness Notifications for " + quotedName(label()),
            kStartFunction);
}

void BrightnessModule::stopMonitoringExternalDisplay() {
    if (LumentisUnregisterForNotification(_directDisplayID, _token, kLumentisUSBHotPlugNotification) !=
        kLumentisSuccess)
        log(ulog::Level::error,
            "Failed to unregister for Display USB Hot Plug Notifications for " + quotedName(label()), kStopFunction);
    if (LumentisUnregisterForNotification(_directDisplayID, _token, kLumentisAmbientBrightnessNotification) !=
        kLumentisSuccess)
        log(ulog::Level::error,
            "Failed to unregister for Ambient Light Brightness Notifications for " + quotedName(label()),
            kStopFunction);
    if (_hasALSReset.peek() && LumentisUnregisterForNotification(_directDisplayID, _token,
                                                                 kLumentisAmbientResetNotification) != kLumentisSuccess)
        log(ulog::Level::error,
            "Failed to unregister for Ambient Reset Change Notifications for " + quotedName(label()), kStopFunction);
}

// Acts only on a change: hidden to shown loads values, shown to hidden hides the controls and
// deactivates; a notification that changes nothing is ignored.
void BrightnessModule::handleHotPlugNotification() {
    const bool canChange = hasBrightnessControls();
    if (canChange && !_showBrightnessControls.peek()) {
        log(ulog::Level::defaultLevel, "Received a Display USB Hot Plug Notification for " + quotedName(label()) + ".",
            kStartFunction);
        _showBrightnessControls.set(true);
        fetchInitialValues();
    } else if (!canChange && _showBrightnessControls.peek()) {
        log(ulog::Level::defaultLevel,
            "Received a Display USB Hot (un)Plug Notification for " + quotedName(label()) + ".", kStartFunction);
        _showBrightnessControls.set(false);
        // deactivate() also stops property monitoring and settles any pending commits.
        deactivate();
    }
}

void BrightnessModule::handleAmbientResetNotification() {
    // Ignored while the display is offline.
    if (!JvDisplayIsOnline(static_cast<JvsDirectDisplayID>(_directDisplayID))) return;
    std::weak_ptr<BrightnessModule> weak = std::static_pointer_cast<BrightnessModule>(shared_from_this());
    // The update runs on a later main turn; a module gone by then is left alone.
    runtime::mainQueueAsync([weak] {
        auto self = weak.lock();
        if (!self) return;
        self->_ambientResetFlag.set(true);
        self->_autoSwitchCheckboxInnerState.set(AutoSwitchState::checkboxStateEnabledOn);
        self->_autoBrightnessEnabled.set(true);
        // Also writes the automatic setting to the framework, and restores the toggle if the write
        // is refused.
        self->setAutoSwitchCheckboxState(true);
        // At brightness exactly 0 it is raised to 0.01 and the reset flag stays set, so the next
        // ambient brightness notification is skipped; otherwise the flag is cleared at once.
        if (self->currentBrightness() == 0.0) {
            self->_currentBrightness.set(0.01);
        } else {
            self->_ambientResetFlag.set(false);
        }
    });
}

void BrightnessModule::handleAmbientBrightnessNotification(const plist::Value* infoDict) {
    constexpr const char* kFunction = "handleAmbientBrightnessNotification(infoDict:)";
    if (!JvDisplayIsOnline(static_cast<JvsDirectDisplayID>(_directDisplayID))) return;
    const auto* dictionary = infoDict ? infoDict->asDictionary() : nullptr;
    if (!dictionary) {
        log(ulog::Level::error, "Failed to retrieve userInfo dictionary", kFunction);
        return;
    }
    const auto* entry = dictionary->find("value");
    // A missing "value" entry and a value that is not a number both end in the same error line.
    const auto number = entry ? ZqNumber::from(*entry) : std::nullopt;
    if (!number) {
        log(ulog::Level::error, "Failed to convert value to a float", kFunction);
        return;
    }
    // Ambient values are taken only while the inner state is enabled-on.
    if (_autoSwitchCheckboxInnerState.peek() != AutoSwitchState::checkboxStateEnabledOn) return;
    // After an ambient reset that raised a zero brightness, exactly one notification is swallowed
    // and the flag cleared.
    if (_ambientResetFlag.peek()) {
        _ambientResetFlag.set(false);
        return;
    }
    std::weak_ptr<BrightnessModule> weak = std::static_pointer_cast<BrightnessModule>(shared_from_this());
    // The float is captured by value and stored on a later main turn only if the module still
    // exists.
    runtime::mainQueueAsync([weak, value = number->floatValue()] {
        if (auto self = weak.lock()) self->_currentBrightness.set(static_cast<double>(value));
    });
}

}  // namespace displays
