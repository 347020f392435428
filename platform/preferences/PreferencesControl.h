#pragma once

#include "platform/preferences/ErrorReporter.h"
#include "platform/preferences/PreferenceFiles.h"
#include "platform/preferences/PreferenceStore.h"

#include "platform/plist/Value.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

// The control face of the preference service, used by the host, the simulated machine
// and tests. Callable from any thread.
namespace kernova {

// The store the preference functions use; made at the default root on first use.
std::shared_ptr<PreferenceStore> sharedPreferenceStore();

// Starts a fresh store on `root`, as a restart of the preference service would: changes
// not yet synchronised, managed values and injected faults are dropped.
void setPreferencesRoot(std::filesystem::path root);
std::filesystem::path preferencesRoot();
// Back to a fresh store on the default root (under the XDG data home).
void resetPreferences();

// Managed layer: a value forces the key in the domain; no value lifts the force.
void setManagedPreference(std::string_view key, std::optional<plist::Value> value, std::string_view domain);

// The values that stand in for keys no scope stores, for this and every later store: the
// simulated machine's scenario presets them (platform/sim/PreferencesPart.h), so that a test
// or a script needs no prepared preference folder. Presets are never written to a file; a stored value,
// once the user sets one, wins.
void setPreferencePresets(PreferencePresets presets);

// Makes every later synchronisation fail in the given way, until set back to none.
void setSynchronizeFault(WriteFault fault);

// The domain of the standard user defaults: the application's own identifier.
inline constexpr std::string_view kDefaultApplicationDomain = "com.tavrel.displays-pane";
void setApplicationDomain(std::string domain);
std::string applicationDomain();

}  // namespace kernova
