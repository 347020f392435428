#pragma once

#include "platform/preferences/PreferenceFiles.h"
#include "platform/preferences/PreferenceScope.h"

#include "platform/plist/Value.h"

#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

namespace kernova {

// Values that stand in for keys the store does not hold, by domain: the simulated machine's
// scenario presets them (Preferences.cpp).
using PreferencePresets = std::map<std::string, plist::Dictionary, std::less<>>;

inline constexpr std::string_view kNoPreferencesRoot =
    "neither XDG_DATA_HOME nor HOME is set, so preferences have nowhere to be kept";

// The preference store behind the Jq preference functions and the user defaults: one
// dictionary per (domain, user scope, host scope), loaded from its file on first use.
// Writes are buffered until synchronize(), which merges them over the file as it is on
// disk then (so other writers' keys survive) and writes it atomically. A managed layer,
// set by the machine's controls and kept in memory only, forces app values.
// One store per data root, shared by the process; every member may be called from any
// thread.
//
// A store on an empty root (no data home to keep them in) reads nothing and refuses every
// write with kNoPreferencesRoot.
class PreferenceStore {
public:
    explicit PreferenceStore(std::filesystem::path root);

    const std::filesystem::path& root() const { return _root; }

    // Reads. Absent for an unknown key or a refused domain (which is reported). A preset
    // answers for a key no scope stores, in copyAppValue and for this user on any host (the
    // scope the user defaults write).
    std::optional<plist::Value> copyValue(std::string_view key, std::string_view domain, UserScope user,
                                          HostScope host);
    // The managed value if any, else the first of: this user on this host, this user on
    // any host, any user on this host, any user on any host.
    std::optional<plist::Value> copyAppValue(std::string_view key, std::string_view domain);
    bool isForced(std::string_view key, std::string_view domain);

    // Buffers a change (no value removes the key). Refuses, with a report, a bad domain or
    // a value the file format cannot carry; answers whether the change was taken.
    bool setValue(std::string_view key, std::optional<plist::Value> value, std::string_view domain, UserScope user,
                  HostScope host);
    // Writes buffered changes, or re-reads the file when there are none. On failure the
    // changes stay buffered (and readable) for the next attempt.
    bool synchronize(std::string_view domain, UserScope user, HostScope host);

    // Machine controls.
    void setManagedValue(std::string_view key, std::optional<plist::Value> value, std::string_view domain);
    void setWriteFault(WriteFault fault);
    // The presets; never written to a file.
    void setPresets(PreferencePresets presets);

private:
    using DomainKey = std::tuple<std::string, UserScope, HostScope>;
    using Change = plist::Dictionary::Change;
    struct DomainState {
        plist::Dictionary values;  // the file's contents with the pending changes applied
        std::vector<Change> pending;
        bool isLoaded = false;
    };

    // Precondition for both: _mutex held.
    DomainState* stateFor(std::string_view domain, UserScope user, HostScope host);
    PreferenceFileContents readFromDisk(const std::filesystem::path& path);
    // Without the mutex held: the value one scope's file (with pending changes) holds, and
    // the preset.
    std::optional<plist::Value> storedValue(std::string_view key, std::string_view domain, UserScope user,
                                            HostScope host);
    std::optional<plist::Value> presetValue(std::string_view key, std::string_view domain);

    const std::filesystem::path _root;
    std::mutex _mutex;
    std::map<DomainKey, DomainState> _domains;
    std::map<std::string, plist::Dictionary, std::less<>> _managed;
    PreferencePresets _presets;
    WriteFault _writeFault = WriteFault::none;
};

}  // namespace kernova
