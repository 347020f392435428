/*
 * Holds the process-wide preference store and the settings that outlive it, and turns the Jq
 * preference functions into calls on that store. The store is made lazily at the root taken from
 * the environment, or replaced by setPreferencesRoot, and each new store gets the current presets.
 * Callers receive a shared_ptr, so a store replaced while a call runs stays alive until that call
 * ends. Scope texts are checked here: an unknown pair is reported and answered as nothing or
 * false.
 */
#include "platform/preferences/Preferences.h"

#include "platform/preferences/ErrorReporter.h"
#include "platform/preferences/PreferenceStore.h"
#include "platform/preferences/PreferencesControl.h"

#include <cstdlib>
#include <mutex>

namespace kernova {

namespace {

// Guards gStore, gApplicationDomain and gPresets; each store's own mutex guards its contents.
std::mutex gMutex;
std::shared_ptr<PreferenceStore> gStore;
std::string gApplicationDomain(kDefaultApplicationDomain);
// Kept outside any store so presets survive setPreferencesRoot and resetPreferences.
PreferencePresets gPresets;

// Precondition: gMutex held.
std::shared_ptr<PreferenceStore> makeStore(std::filesystem::path root) {
    auto store = std::make_shared<PreferenceStore>(std::move(root));
    store->setPresets(gPresets);
    return store;
}

// An unset variable gives nothing, which is distinct from one that is set but empty.
std::optional<std::string_view> environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::optional<std::string_view>(value) : std::nullopt;
}

std::filesystem::path resolvedDefaultRoot() {
    if (auto root = defaultPreferencesRoot(environment("XDG_DATA_HOME"), environment("HOME"))) {
        return *root;
    }
    // Never a shared folder such as /tmp, where other users could read or plant the files.
    reportPreferencesError(std::string(kNoPreferencesRoot));
    // An empty root makes a store that reads nothing and refuses every write.
    return {};
}

struct Scope {
    UserScope user;
    HostScope host;
};

std::optional<Scope> scopeNamed(std::string_view userName, std::string_view hostName) {
    auto user = userScopeNamed(userName);
    auto host = hostScopeNamed(hostName);
    if (!user || !host) {
        reportPreferencesError("unknown preference scope \"" + std::string(userName) + "\", \"" +
                               std::string(hostName) + "\"");
        return std::nullopt;
    }
    return Scope{*user, *host};
}

}  // namespace

std::shared_ptr<PreferenceStore> sharedPreferenceStore() {
    std::lock_guard lock(gMutex);
    if (!gStore) {
        gStore = makeStore(resolvedDefaultRoot());
    }
    return gStore;
}

void setPreferencesRoot(std::filesystem::path root) {
    std::lock_guard lock(gMutex);
    gStore = makeStore(std::move(root));
}

void setPreferencePresets(PreferencePresets presets) {
    std::lock_guard lock(gMutex);
    gPresets = std::move(presets);
    // Also pushed into the live store, so the change applies without replacing it.
    if (gStore) gStore->setPresets(gPresets);
}

std::filesystem::path preferencesRoot() { return sharedPreferenceStore()->root(); }

// Presets are kept; the next use makes a new store at the default root.
void resetPreferences() {
    std::lock_guard lock(gMutex);
    gStore.reset();
    gApplicationDomain = std::string(kDefaultApplicationDomain);
}

// Applies to the current store only (creating it if needed) and is dropped when the store is
// replaced.
void setManagedPreference(std::string_view key, std::optional<plist::Value> value, std::string_view domain) {
    sharedPreferenceStore()->setManagedValue(key, std::move(value), domain);
}

void setSynchronizeFault(WriteFault fault) { sharedPreferenceStore()->setWriteFault(fault); }

// The domain is not checked here; a bad one is refused by the store when used.
void setApplicationDomain(std::string domain) {
    std::lock_guard lock(gMutex);
    gApplicationDomain = std::move(domain);
}

std::string applicationDomain() {
    std::lock_guard lock(gMutex);
    return gApplicationDomain;
}

}  // namespace kernova

std::optional<plist::Value> JqPreferencesCopyAppValue(std::string_view key, std::string_view applicationID) {
    return kernova::sharedPreferenceStore()->copyAppValue(key, applicationID);
}

std::optional<plist::Value> JqPreferencesCopyValue(std::string_view key, std::string_view applicationID,
                                                   std::string_view userName, std::string_view hostName) {
    auto scope = kernova::scopeNamed(userName, hostName);
    if (!scope) {
        return std::nullopt;
    }
    return kernova::sharedPreferenceStore()->copyValue(key, applicationID, scope->user, scope->host);
}

void JqPreferencesSetValue(std::string_view key, std::optional<plist::Value> value, std::string_view applicationID,
                           std::string_view userName, std::string_view hostName) {
    if (auto scope = kernova::scopeNamed(userName, hostName)) {
        kernova::sharedPreferenceStore()->setValue(key, std::move(value), applicationID, scope->user, scope->host);
    }
}

bool JqPreferencesSynchronize(std::string_view applicationID, std::string_view userName, std::string_view hostName) {
    auto scope = kernova::scopeNamed(userName, hostName);
    // An unknown scope returns false without creating or touching the store.
    return scope && kernova::sharedPreferenceStore()->synchronize(applicationID, scope->user, scope->host);
}

bool JqPreferencesAppValueIsForced(std::string_view key, std::string_view applicationID) {
    return kernova::sharedPreferenceStore()->isForced(key, applicationID);
}
