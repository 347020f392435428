/*
 * Holds the advanced settings sheet's state, which lives in three stores: the standard user
 * defaults for the list choice, the linked-device manager for sharing and reconnecting, and the
 * activity daemon's preference domain for the hand-over keys. Each getter calls access and each
 * setter wraps its write in withMutation under the same name, so observers see the change; the
 * warning flag is an observed field of its own. Enabling sharing first consults isWeftlineEnabled,
 * and setWeftlineEnabled(true) makes that check pass on the next try because both keys then hold
 * Boolean true.
 */
#include "roles/DisplayAdvancedSettingsController.h"

#include "core/Display.h"
#include "core/DisplayModule.h"
#include "core/DisplaysManager.h"

#include "platform/Crossdeck.h"
#include "platform/Kernova.h"
#include "platform/Notify.h"
#include "platform/preferences/ZqUserDefaults.h"
#include "platform/runtime/ResetScopedInstance.h"

namespace displays {

namespace {

// A stored number equal to false: a Boolean false, an integer 0 or a real 0.
bool isNumberEqualToFalse(const std::optional<plist::Value>& value) {
    // An absent value counts as not false, so a missing key never forbids anything here.
    if (!value) return false;
    // Kinds are tried in the order Boolean, integer, real; a string or any other kind falls
    // through to false, so a stored text "0" does not count as false.
    if (const auto flag = value->asBool()) return !*flag;
    if (const auto integer = value->asInteger()) return *integer == plist::Integer(std::int64_t{0});
    if (const auto real = value->asDouble()) return *real == 0.0;
    return false;
}

}  // namespace

std::shared_ptr<DisplayAdvancedSettingsController> DisplayAdvancedSettingsController::shared() {
    return runtime::resetScopedInstance<DisplayAdvancedSettingsController>();
}

// The value is read once from the manager and passed back through the setter, which also writes it
// to the manager and announces it.
DisplayAdvancedSettingsController::DisplayAdvancedSettingsController() : _crossdeck(CrossdeckManager::shared()) {
    setAutomaticallyReconnect(_crossdeck->automaticallyReconnect());
}

bool DisplayAdvancedSettingsController::showResolutionsAsList() const {
    access("showResolutionsAsList");
    return ZqUserDefaults::standardUserDefaults().boolForKey(showAsListDefaultsKey);
}

void DisplayAdvancedSettingsController::setShowResolutionsAsList(bool showAsList) {
    withMutation("showResolutionsAsList", [&] {
        ZqUserDefaults::standardUserDefaults().setBool(showAsList, showAsListDefaultsKey);
        // A copy: a rebuild of the list while the strings are rebuilt must not pull the map
        // away under the loop.
        const DisplayMap displays = DisplaysManager::shared()->allDisplaysMap();
        for (const auto& [displayID, display] : displays) {
            const ModuleMap modules = display->typeToModule();
            const auto entry = modules.find(ModuleType::resolution);
            // Displays without a resolution module, or whose module is not a
            // ResolutionStringsSource, are skipped without notice.
            if (entry == modules.end()) continue;
            if (auto* source = dynamic_cast<ResolutionStringsSource*>(entry->second.get()))
                source->updateResolutionStrings();
        }
    });
}

bool DisplayAdvancedSettingsController::crossdeckEnabled() const {
    access("crossdeckEnabled");
    return _crossdeck->enabled();
}

void DisplayAdvancedSettingsController::setCrossdeckEnabled(bool enabled) {
    // An unchanged value returns before withMutation, so observers hear nothing; turning sharing
    // off never consults the hand-over keys.
    if (enabled == _crossdeck->enabled()) return;
    if (enabled && !isWeftlineEnabled()) {
        _showWeftlineWarning.set(true);
        return;
    }
    withMutation("crossdeckEnabled", [&] { _crossdeck->setEnabled(enabled); });
}

bool DisplayAdvancedSettingsController::automaticallyReconnect() const {
    access("automaticallyReconnect");
    return _automaticallyReconnect.get();
}

void DisplayAdvancedSettingsController::setAutomaticallyReconnect(bool reconnect) {
    withMutation("automaticallyReconnect", [&] {
        _automaticallyReconnect.set(reconnect);
        _crossdeck->setAutomaticallyReconnect(reconnect);
    });
}

bool DisplayAdvancedSettingsController::isWeftlineEnabled() const {
    JqPreferencesSynchronize(kWeftlineDomain, kJqPreferencesCurrentUser, kJqPreferencesCurrentHost);
    // Example: advertising absent and receiving integer 0 gives false; advertising true and
    // receiving absent gives true; advertising real 0 gives false whatever receiving holds.
    if (isNumberEqualToFalse(JqPreferencesCopyAppValue(kWeftlineActivityAdvertisingAllowedKey, kWeftlineDomain)))
        return false;
    const auto receiving = JqPreferencesCopyAppValue(kWeftlineActivityReceivingAllowedKey, kWeftlineDomain);
    if (!receiving) return true;
    return !isNumberEqualToFalse(receiving);
}

void DisplayAdvancedSettingsController::setWeftlineEnabled(bool enabled) {
    // Both keys always get the same value, so afterwards isWeftlineEnabled reports exactly
    // `enabled`.
    const plist::Value& value = enabled ? kJqBooleanTrue : kJqBooleanFalse;
    JqPreferencesSetValue(kWeftlineActivityAdvertisingAllowedKey, value, kWeftlineDomain, kJqPreferencesCurrentUser,
                          kJqPreferencesCurrentHost);
    JqPreferencesSetValue(kWeftlineActivityReceivingAllowedKey, value, kWeftlineDomain, kJqPreferencesCurrentUser,
                          kJqPreferencesCurrentHost);
    JqPreferencesSynchronize(kWeftlineDomain, kJqPreferencesCurrentUser, kJqPreferencesCurrentHost);
    // The notification is posted only after both writes and the synchronise, so a listener that
    // reads the domain on it meets both new values.
    notify_post(kActivityContinuationChangedNotification);
}

}  // namespace displays
