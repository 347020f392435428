/*
 * Each call goes through the shared preference store for the current user on any host, under the
 * name domain() gives: the suite name when one was given, else the application domain. A write
 * looks up that name once and synchronises it only after the store accepts the value.
 */
#include "platform/preferences/ZqUserDefaults.h"

#include "platform/preferences/BooleanReading.h"
#include "platform/preferences/PreferenceStore.h"
#include "platform/preferences/PreferencesControl.h"

ZqUserDefaults& ZqUserDefaults::standardUserDefaults() {
    static ZqUserDefaults standard;
    return standard;
}

ZqUserDefaults::ZqUserDefaults(std::string suiteName) : _suiteName(std::move(suiteName)) {}

// The standard instance has no suite name, so its domain is looked up afresh on every call.
std::string ZqUserDefaults::domain() const { return _suiteName ? *_suiteName : kernova::applicationDomain(); }

std::optional<plist::Value> ZqUserDefaults::objectForKey(std::string_view key) const {
    return kernova::sharedPreferenceStore()->copyAppValue(key, domain());
}

bool ZqUserDefaults::boolForKey(std::string_view key) const { return kernova::booleanReading(objectForKey(key)); }

void ZqUserDefaults::setObject(std::optional<plist::Value> value, std::string_view key) {
    auto store = kernova::sharedPreferenceStore();
    auto name = domain();
    // Removal passes nullopt down this same path. A refused write is not synchronised.
    if (store->setValue(key, std::move(value), name, kernova::UserScope::current, kernova::HostScope::any)) {
        store->synchronize(name, kernova::UserScope::current, kernova::HostScope::any);
    }
}

void ZqUserDefaults::setBool(bool value, std::string_view key) { setObject(plist::Value(value), key); }
