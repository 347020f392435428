/*
 * Defines the colour-profile record and its uses: making records from profile objects or
 * installed-profile dictionaries, writing a profile to a display as its custom default on the
 * window-server actor, and deciding whether a file lies in a shared profile folder. Records shown
 * in lists are interned through a process-wide table keyed by hash, so equal records made again
 * share one held copy for as long as some list keeps it. Equality and hashing of digests, records
 * and list entries are defined here too, each record's hash folding in all four fields that
 * equality compares.
 */
#include "profiles/ColorProfile.h"

#include "core/DisplaysLogger.h"
#include "core/WindowServerActor.h"

#include "platform/files/RealPath.h"
#include "platform/pigmentor/ProfileFolders.h"
#include "platform/preferences/PreferenceScope.h"

#include <algorithm>
#include <array>
#include <mutex>
#include <unordered_map>
#include <vector>

bool operator==(const PigmentorMD5& a, const PigmentorMD5& b) { return a.bytes == b.bytes; }

// Folds the bytes in order with a multiply-and-add, so the order of the bytes affects the result.
std::size_t std::hash<PigmentorMD5>::operator()(const PigmentorMD5& digest) const noexcept {
    std::size_t seed = 0;
    for (std::uint8_t byte : digest.bytes) seed = seed * 1099511628211u + std::hash<std::uint8_t>{}(byte);
    return seed;
}

namespace displays {

namespace {

constexpr const char* kMakeProfileForDisplay = "makeProfileForDisplay(_:)";

// Two missing profiles are equal and one missing is unequal; otherwise the same object, or the
// platform's equality, decides.
bool sameProfileObject(const PigmentorProfileRef& a, const PigmentorProfileRef& b) {
    if (!a || !b) return !a && !b;
    return a == b || a->isEqual(*b);
}

// Runs on the WindowServerActor. Answers whether the display took the profile for the
// current user (the write for every user is a further step; its failure is only logged).
bool setCustomProfiles(const ColorProfile& record, std::uint32_t displayID) {
    // The colour system addresses displays by UUID, so the numeric ID is converted first; without
    // a UUID nothing is written.
    const auto device = JvDisplayCreateUUIDFromDisplayID(displayID);
    if (!device) {
        log(ulog::Level::error,
            "makeProfileForDisplay: JvDisplayCreateUUIDFromDisplayID failed (" + std::to_string(displayID),
            kMakeProfileForDisplay);
        return false;
    }
    PigmentorDictionary options;
    // The same options map is reused for the all-users write, which adds only the user scope.
    options.set(kPigmentorDeviceDefaultProfileID, record.profileURL);
    if (!PigmentorDeviceSetCustomProfiles(kPigmentorDisplayDeviceClass, *device, options)) {
        log(ulog::Level::error, "makeProfileForDisplay: PigmentorDeviceSetCustomProfiles failed",
            kMakeProfileForDisplay);
        return false;
    }
    const auto path = JqURLCopyPath(record.profileURL);
    if (!path) {
        log(ulog::Level::error, "makeProfileForDisplay: JqURLCopyPath failed " + record.profileURL.description(),
            kMakeProfileForDisplay);
        // The current user's write already succeeded, so a URL without a path still answers true;
        // only the all-users step is skipped.
        return true;
    }
    // Files outside the shared folders are written for the current user alone.
    if (!isInSharedProfileFolder(*path)) return true;
    options.set(kPigmentorDeviceUserScope, std::string(kJqPreferencesAnyUser));
    if (!PigmentorDeviceSetCustomProfiles(kPigmentorDisplayDeviceClass, *device, options))
        log(ulog::Level::error, "makeProfileForDisplay: PigmentorDeviceSetCustomProfiles for all failed",
            kMakeProfileForDisplay);
    return true;
}

runtime::Async<bool> applyAsDefault(ColorProfile record, std::uint32_t displayID) {
    // The record is a parameter of the coroutine and so lives in its frame; the lambda's reference
    // to it stays valid across the suspension until the actor's work finishes.
    co_return co_await WindowServerActor::run([&record, displayID] { return setCustomProfiles(record, displayID); });
}

}  // namespace

std::optional<ColorProfile> ColorProfile::make(const PigmentorProfileRef& profile) {
    if (!profile) return std::nullopt;
    // Both the URL and the description must exist; the digest is taken from the profile without a
    // check.
    auto url = PigmentorProfileGetURL(profile, nullptr);
    auto name = PigmentorProfileCopyDescriptionString(profile);
    if (!url || !name) return std::nullopt;
    return ColorProfile{std::move(*name), std::move(*url), profile, PigmentorProfileGetMD5(profile)};
}

std::optional<ColorProfile> ColorProfile::make(const PigmentorDictionary& profileInfo) {
    // The URL must be present and of URL type; a value of another type counts as missing.
    const auto* value = profileInfo.find(kPigmentorProfileURL);
    const auto* url = value ? std::get_if<JqURL>(value) : nullptr;
    if (!url) {
        log(ulog::Level::error, "The profile does not contain a URL " + profileInfo.description(), "init(_:)");
        return std::nullopt;
    }
    const auto profile = PigmentorProfileCreateWithURL(*url, nullptr);
    if (!profile) {
        log(ulog::Level::error, "PigmentorProfileCreateWithURL failed for " + url->description(), "init(_:)");
        return std::nullopt;
    }
    // Delegates to the profile-object maker, which can still give none, without logging, when the
    // description is missing.
    return make(profile);
}

std::string ColorProfile::displayPath() const {
    const auto path = JqURLCopyPath(profileURL);
    // A URL without a path gives the empty string.
    if (!path) return {};
    return stringByAbbreviatingWithTildeInPath(stringByStandardizingPath(*path), ZqHomeDirectory());
}

runtime::Async<bool> ColorProfile::makeProfileForDisplay(std::uint32_t displayID) const {
    // Not a coroutine itself: the record is copied into the frame below now, so the caller's
    // record may go before the work runs.
    return applyAsDefault(*this, displayID);
}

bool operator==(const ColorProfile& a, const ColorProfile& b) {
    return a.name == b.name && a.profileURL == b.profileURL && sameProfileObject(a.profile, b.profile) &&
           a.digest == b.digest;
}

bool isInSharedProfileFolder(std::string_view path) {
    // Resolved without a fixed-size buffer, so a long path fails cleanly instead of
    // overrunning one.
    const auto resolved = machineRealpath(path);
    if (!resolved) return false;
    const std::array<std::string_view, 3> folders{pigmentor::kLocalProfileFolder, pigmentor::kSystemProfileFolder,
                                                  pigmentor::kNetworkProfileFolder};
    for (auto folder : folders) {
        // A folder matches only with a separator right after it and more after that: with a folder
        // "/A/B", "/A/B/x.icc" matches, while "/A/BC/x.icc" and "/A/B" itself do not.
        if (resolved->size() > folder.size() && resolved->starts_with(folder) && (*resolved)[folder.size()] == '/')
            return true;
    }
    return false;
}

namespace {

// The records held by some list, by their hash: a record made again (another display's
// list, a refresh) finds the one already held.
struct HeldProfiles {
    // Guards the whole table for every lookup, insertion and sweep.
    std::mutex mutex;
    // A bucket holds every live record of one hash, so colliding unequal records sit side by side;
    // weak pointers let a record go when its last list drops it.
    std::unordered_map<std::size_t, std::vector<std::weak_ptr<const ColorProfile>>> byHash;
    // Table size that triggers the next full sweep; it starts at 256 and is never set below it.
    std::size_t pruneAt = 256;
};

HeldProfiles& heldProfiles() {
    // Allocated once and never deleted, so the table outlives static destruction.
    static auto* held = new HeldProfiles;
    return *held;
}

std::shared_ptr<const ColorProfile> heldRecord(ColorProfile record) {
    auto& held = heldProfiles();
    const std::size_t hash = std::hash<ColorProfile>{}(record);
    std::lock_guard lock(held.mutex);
    auto& bucket = held.byHash[hash];
    // Dead entries in this bucket are removed on every call, before the search.
    std::erase_if(bucket, [](const auto& weak) { return weak.expired(); });
    for (const auto& weak : bucket) {
        // Equality, not the hash, decides reuse, so a collision makes a new record.
        if (auto kept = weak.lock(); kept && *kept == record) return kept;
    }
    auto made = std::make_shared<const ColorProfile>(std::move(record));
    bucket.push_back(made);
    // Buckets whose records all went are dropped once there are twice as many as last time.
    if (held.byHash.size() >= held.pruneAt) {
        for (auto it = held.byHash.begin(); it != held.byHash.end();) {
            std::erase_if(it->second, [](const auto& weak) { return weak.expired(); });
            it = it->second.empty() ? held.byHash.erase(it) : std::next(it);
        }
        // Example: if 300 buckets survive the sweep the next one comes at 600; if 40 survive it
        // comes at 256.
        held.pruneAt = std::max<std::size_t>(256, 2 * held.byHash.size());
    }
    return made;
}

}  // namespace

SharedColorProfile::SharedColorProfile(std::optional<ColorProfile> record) {
    // No record leaves the pointer empty, which reads as no value.
    if (record) _record = heldRecord(std::move(*record));
}

SharedColorProfile::SharedColorProfile(ColorProfile record) : _record(heldRecord(std::move(record))) {}

std::optional<JqURL> ColorProfileListEntry::id() const {
    // Separators have no identity.
    if (!colorProfile) return std::nullopt;
    return colorProfile->profileURL;
}

}  // namespace displays

std::size_t std::hash<displays::ColorProfile>::operator()(const displays::ColorProfile& profile) const noexcept {
    std::size_t seed = std::hash<std::string>{}(profile.name);
    const auto combine = [&seed](std::size_t value) {
        // Mixes each value into the seed together with shifts of the seed, so the order of the
        // fields matters.
        seed ^= value + 0x9e3779b97f4a7c15ull + (seed << 6) + (seed >> 2);
    };
    combine(std::hash<JqURL>{}(profile.profileURL));
    // A missing profile object contributes zero.
    combine(profile.profile ? profile.profile->hash() : 0);
    for (std::uint8_t byte : profile.digest.bytes) combine(std::hash<std::uint8_t>{}(byte));
    return seed;
}

std::size_t std::hash<displays::ColorProfileListEntry>::operator()(
    const displays::ColorProfileListEntry& entry) const noexcept {
    // All separators hash alike; a profile entry adds 31 times the hash of 1 to its record's hash.
    if (!entry.colorProfile) return std::hash<int>{}(0);
    return std::hash<int>{}(1) * 31 + std::hash<displays::ColorProfile>{}(*entry.colorProfile);
}
