/*
 * Keeps one cached dictionary per domain and scope, filled from its file the first time stateFor
 * reaches it, alongside an ordered list of changes not yet written. Reads go through storedValue
 * and presetValue, each taking the mutex for a single lookup, so copyAppValue's search over four
 * scopes never holds the lock across calls. setValue edits the cache and the pending list
 * together. synchronize re-reads the file, lays the pending list over it, keeps a damaged file
 * aside, writes atomically and only then clears the list. The managed layer and the presets live
 * in memory only and are looked up by domain name alone.
 */
#include "platform/preferences/PreferenceStore.h"

#include "platform/preferences/ErrorReporter.h"

#include "platform/plist/Coding.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>

namespace kernova {

namespace {

// Shared by the cache and the managed layer: a value sets the key, an empty optional erases it.
void apply(plist::Dictionary& values, const std::string& key, const std::optional<plist::Value>& value) {
    if (value) {
        values.set(key, *value);
    } else {
        values.erase(key);
    }
}

}  // namespace

PreferenceStore::PreferenceStore(std::filesystem::path root) : _root(std::move(root)) {}

// Without a root no file is consulted, so every scope starts empty. A reported problem still
// yields the returned (empty) values, so a damaged or unreadable file never blocks reads.
PreferenceFileContents PreferenceStore::readFromDisk(const std::filesystem::path& path) {
    if (_root.empty()) {
        return {};
    }
    auto contents = readPreferenceFile(path);
    if (contents.problem) {
        reportPreferencesError("preference file " + path.string() + " " + *contents.problem + "; reading it as empty");
    }
    return contents;
}

// The domain is checked before it becomes a map key or a file name, so a refused domain gets no
// cache entry. The file is read once per entry; later calls use the cache, even after an empty or
// damaged read, until synchronize replaces it.
PreferenceStore::DomainState* PreferenceStore::stateFor(std::string_view domain, UserScope user, HostScope host) {
    if (auto problem = domainNameProblem(domain)) {
        reportPreferencesError(*problem);
        return nullptr;
    }
    // operator[] creates an unloaded entry the first time this domain and scope are seen.
    auto& state = _domains[DomainKey(std::string(domain), user, host)];
    if (!state.isLoaded) {
        state.values = readFromDisk(preferenceFilePath(_root, domain, user, host)).values;
        state.isLoaded = true;
    }
    return &state;
}

std::optional<plist::Value> PreferenceStore::storedValue(std::string_view key, std::string_view domain, UserScope user,
                                                         HostScope host) {
    std::lock_guard lock(_mutex);
    auto* state = stateFor(domain, user, host);
    if (state == nullptr) {
        return std::nullopt;
    }
    // A copy is returned so the caller keeps nothing that points into the map once the lock is
    // released.
    const auto* value = state->values.find(key);
    return value ? std::optional(*value) : std::nullopt;
}

std::optional<plist::Value> PreferenceStore::presetValue(std::string_view key, std::string_view domain) {
    std::lock_guard lock(_mutex);
    // No domain check here; each caller checks the domain before asking for a preset.
    const auto preset = _presets.find(domain);
    if (preset == _presets.end()) return std::nullopt;
    const auto* value = preset->second.find(key);
    return value ? std::optional(*value) : std::nullopt;
}

std::optional<plist::Value> PreferenceStore::copyValue(std::string_view key, std::string_view domain, UserScope user,
                                                       HostScope host) {
    if (auto value = storedValue(key, domain, user, host)) return value;
    // A preset answers only for this user on any host. For example, a key stored nowhere but
    // preset, asked for this user on this host, gives nothing. The domain check keeps a preset
    // from answering for a refused domain.
    if (user == UserScope::current && host == HostScope::any && !domainNameProblem(domain)) {
        return presetValue(key, domain);
    }
    return std::nullopt;
}

std::optional<plist::Value> PreferenceStore::copyAppValue(std::string_view key, std::string_view domain) {
    static constexpr std::array<std::pair<UserScope, HostScope>, 4> kSearchOrder{{
        {UserScope::current, HostScope::current},
        {UserScope::current, HostScope::any},
        {UserScope::any, HostScope::current},
        {UserScope::any, HostScope::any},
    }};
    {
        // Managed values are checked under the lock, which is released before the scope search
        // because storedValue takes the same non-recursive mutex again.
        std::lock_guard lock(_mutex);
        auto managed = _managed.find(domain);
        if (managed != _managed.end()) {
            if (const auto* value = managed->second.find(key)) {
                return *value;
            }
        }
    }
    // Checked once here so a bad domain is reported once, not once per scope by stateFor.
    if (auto problem = domainNameProblem(domain)) {
        reportPreferencesError(*problem);
        return std::nullopt;
    }
    for (auto [user, host] : kSearchOrder) {
        if (auto value = storedValue(key, domain, user, host)) {
            return value;
        }
    }
    // Unlike copyValue, the preset answers whichever scopes left the key unset.
    return presetValue(key, domain);
}

bool PreferenceStore::isForced(std::string_view key, std::string_view domain) {
    std::lock_guard lock(_mutex);
    auto managed = _managed.find(domain);
    return managed != _managed.end() && managed->second.contains(key);
}

bool PreferenceStore::setValue(std::string_view key, std::optional<plist::Value> value, std::string_view domain,
                               UserScope user, HostScope host) {
    // The key and value are wrapped in a one-entry dictionary so the check covers them as the file
    // would encode them.
    if (value) {
        // Checked here so that a value the file cannot carry never blocks the domain's
        // later writes.
        if (auto error = plist::checkEncodable(plist::Value(plist::Dictionary{{std::string(key), *value}}))) {
            reportPreferencesError("refused value for key \"" + std::string(key) + "\" in " + std::string(domain) +
                                   ": " + error->message);
            return false;
        }
    }
    std::lock_guard lock(_mutex);
    auto* state = stateFor(domain, user, host);
    if (state == nullptr) {
        return false;
    }
    std::string keyText(key);
    apply(state->values, keyText, value);
    // pending holds at most one entry per key, in first-change order. A later change overwrites
    // that entry: set a=1, set b=2, remove a gives [(a, none), (b, 2)].
    auto pending = std::find_if(state->pending.begin(), state->pending.end(),
                                [&](const Change& change) { return change.first == keyText; });
    if (pending != state->pending.end()) {
        pending->second = std::move(value);
    } else {
        state->pending.emplace_back(std::move(keyText), std::move(value));
    }
    return true;
}

bool PreferenceStore::synchronize(std::string_view domain, UserScope user, HostScope host) {
    std::lock_guard lock(_mutex);
    auto* state = stateFor(domain, user, host);
    if (state == nullptr) {
        return false;
    }
    if (_root.empty()) {
        reportPreferencesError(std::string(kNoPreferencesRoot) + "; " + std::string(domain) + " was not written");
        return false;
    }
    auto path = preferenceFilePath(_root, domain, user, host);
    // The unreadableFile fault is injected here, before the disk is touched, as a read that failed
    // with EIO and is not damaged.
    auto onDisk = _writeFault == WriteFault::unreadableFile
                      ? PreferenceFileContents{{}, std::string("could not be read: ") + std::strerror(EIO), false}
                      : readFromDisk(path);
    if (onDisk.problem && !onDisk.isDamaged) {
        // Another writer's values may be in a file this one cannot read: leave it be.
        reportPreferencesError("could not write " + path.string() + ": the file " + *onDisk.problem +
                               "; it is left as it is");
        return false;
    }
    const bool isDamaged = onDisk.isDamaged;
    // The file as it is now with this store's pending changes laid over it, so keys other writers
    // added since loading survive; a damaged file contributes nothing.
    auto merged = std::move(onDisk.values);
    merged.update(state->pending);
    // With nothing pending the cache is only refreshed from disk and nothing is written, so a
    // damaged file stays where it is.
    if (state->pending.empty()) {
        state->values = std::move(merged);
        return true;
    }
    // Encoded in place rather than from a copy: a file may hold many keys.
    plist::Value file(std::move(merged));
    auto bytes = plist::encode(file);
    // The cache takes back the merged dictionary even when encoding failed, so reads see the
    // merged state while pending still holds the changes.
    state->values = std::move(*file.asDictionary());
    if (!bytes) {
        reportPreferencesError("could not encode " + path.string() + ": " + bytes.error().message);
        return false;
    }
    // The damaged file is moved aside only when no fault is injected. If it cannot be kept,
    // nothing is written and the changes stay pending.
    if (isDamaged && _writeFault == WriteFault::none) {
        auto kept = keepDamagedCopy(path);
        if (!kept) {
            reportPreferencesError(kept.error());
            return false;
        }
        reportPreferencesError("damaged preference file " + path.string() + " kept as " + kept->string());
    }
    if (auto error = writeFileAtomically(path, *bytes, _writeFault)) {
        reportPreferencesError(*error);
        return false;
    }
    // Cleared only after a successful write, so every earlier return leaves the changes to be
    // retried.
    state->pending.clear();
    return true;
}

// The domain is not validated here. Lifting a force leaves the domain's dictionary in place,
// possibly empty, which isForced treats as not forced.
void PreferenceStore::setManagedValue(std::string_view key, std::optional<plist::Value> value,
                                      std::string_view domain) {
    std::lock_guard lock(_mutex);
    auto managed = _managed.find(domain);
    if (managed == _managed.end()) {
        managed = _managed.emplace(std::string(domain), plist::Dictionary()).first;
    }
    apply(managed->second, std::string(key), value);
}

void PreferenceStore::setWriteFault(WriteFault fault) {
    std::lock_guard lock(_mutex);
    _writeFault = fault;
}

void PreferenceStore::setPresets(PreferencePresets presets) {
    std::lock_guard lock(_mutex);
    _presets = std::move(presets);
}

}  // namespace kernova
