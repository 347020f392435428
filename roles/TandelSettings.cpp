/*
 * Keeps five boolean tablet preferences in a defaults domain of their own. The touch strip and the
 * sidebar are shown by default and every other flag is false by default. Every read goes through
 * read, which registers one shared "options" observation key. Every write goes through
 * setPreference, which skips unchanged values, stores only values that differ from the default,
 * logs the change and tells the tablet display manager which key changed.
 */
#include "roles/TandelSettings.h"

#include "core/DisplaysLogger.h"

#include "platform/Basilon.h"
#include "platform/Tandel.h"
#include "platform/preferences/ZqUserDefaults.h"
#include "platform/runtime/ResetScopedInstance.h"
#include "platform/windowserver/Jvs.h"

#include <string>

namespace displays {

std::string_view rawValue(TandelPreferenceKey key) {
    switch (key) {
        case TandelPreferenceKey::showFendrow: return "showFendrow";
        case TandelPreferenceKey::fendrowTop: return "fendrowTop";
        case TandelPreferenceKey::sidebarShown: return "sidebarShown";
        case TandelPreferenceKey::sidebarRight: return "sidebarRight";
        case TandelPreferenceKey::doubleTapEnabled: return "doubleTapEnabled";
    }
    return "";
}

// True only for the touch strip and the sidebar being shown.
bool defaultValue(TandelPreferenceKey key) {
    return key == TandelPreferenceKey::showFendrow || key == TandelPreferenceKey::sidebarShown;
}

std::shared_ptr<TandelSettings> TandelSettings::shared() { return runtime::resetScopedInstance<TandelSettings>(); }

TandelSettings::TandelSettings() : _defaults(std::make_unique<ZqUserDefaults>("com.tavrel.tandel.display")) {}
TandelSettings::~TandelSettings() = default;

bool TandelSettings::read(TandelPreferenceKey key) const {
    // Any write tells every reader of any option.
    access("options");
    const auto name = rawValue(key);
    // An absent key reads as its default, so removing a key and writing its default look the same
    // to readers.
    return _defaults->objectForKey(name) ? _defaults->boolForKey(name) : defaultValue(key);
}

bool TandelSettings::sidebarShown() const { return read(TandelPreferenceKey::sidebarShown); }
bool TandelSettings::sidebarRight() const { return read(TandelPreferenceKey::sidebarRight); }
bool TandelSettings::showFendrow() const { return read(TandelPreferenceKey::showFendrow); }
bool TandelSettings::fendrowTop() const { return read(TandelPreferenceKey::fendrowTop); }
bool TandelSettings::doubleTapEnabled() const { return read(TandelPreferenceKey::doubleTapEnabled); }

void TandelSettings::setPreference(bool value, TandelPreferenceKey key) {
    // An unchanged value causes no mutation, no log line and no notification. Example: setting
    // sidebarShown to true while it is unset reads true and returns here.
    if (read(key) == value) return;
    const std::string name(rawValue(key));
    withMutation("options", [&] {
        // A value equal to the default removes the key instead of storing it. Example: showFendrow
        // true removes the key, while false stores false.
        if (value == defaultValue(key)) {
            _defaults->removeObjectForKey(name);
        } else {
            _defaults->setBool(value, name);
        }
    });
    log(ulog::Level::defaultLevel, "Tandel preference changed for key: " + name, "setPreference(_:for:)");
    // The manager is told only after the store has changed, and it gets the key's name.
    TandelDisplayManager::sharedManager()->preferencesChanged({name});
}

bool TandelSettings::spacesSpanDisplays() {
    // Asked once per instance and then cached, like the copy of this method in SharedModels.cpp.
    if (!_spacesSpanDisplays) _spacesSpanDisplays = JvsGetSpaceManagementMode(JvsMainConnectionID()) == 0;
    return *_spacesSpanDisplays;
}

}  // namespace displays
