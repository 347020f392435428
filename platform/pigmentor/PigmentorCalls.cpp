/*
 * Implements the Pigmentor calls over the simulated machine's colour-profile part. Most calls open
 * an access on the part, which holds the machine's lock, check their fault point, do their work
 * and journal their arguments and answer. The digest and transfer queries take no access at all.
 * Calls that change state release the lock before posting their distributed notification. The
 * listing hands profiles to the caller's callback only after the lock is dropped, and the part
 * stays in listing mode until the callbacks end.
 */
#include "platform/pigmentor/PigmentorCalls.h"

#include "platform/files/RealPath.h"
#include "platform/pigmentor/PigmentorPart.h"
#include "platform/pigmentor/ProfileFiles.h"
#include "platform/pigmentor/ProfileFolders.h"
#include "platform/preferences/PreferenceScope.h"
#include "platform/sim/DisplayWorld.h"
#include "platform/sim/MachineAccess.h"

#include <cerrno>

// The colour-management calls, each acting on the machine's colour-profile part and the
// machine's file tree, and journalled with its arguments and its answer.

namespace {

// The name every access in this file is opened under.
constexpr const char* kFramework = "Pigmentor";

using Access = sim::MachineAccess<sim::PigmentorPart>;

std::string displayArgument(std::uint32_t display) { return "display=" + std::to_string(display); }

std::string urlArgument(const JqURL& url) { return "url=" + url.description(); }

// A null profile is journalled as "profile=none" rather than dereferenced.
std::string profileArgument(const PigmentorProfileRef& profile) {
    return profile ? "profile=" + profile->urlText() : "profile=none";
}

// Every error argument is optional: a null pointer means the caller wants no details.
void setError(PigmentorError* error, std::int64_t code, std::string description) {
    if (error) *error = {code, std::move(description)};
}

// Texts with a leading '/' become file URLs, any other text a URL without a path. The dictionary
// shape wraps that URL under kPigmentorDeviceProfileURL, while the plain shape hands it over
// directly.
PigmentorValue registeredValue(const sim::RegisteredProfile& profile) {
    auto url = sim::PigmentorPart::registeredURL(profile.url);
    if (!profile.asDictionary) return url;
    auto inner = std::make_shared<PigmentorDictionary>();
    inner->set(kPigmentorDeviceProfileURL, std::move(url));
    return PigmentorDictionaryRef(std::move(inner));
}

// One entry per registered profile, under the key it was registered with.
PigmentorDictionaryRef registeredDictionary(const std::vector<sim::RegisteredProfile>& profiles) {
    auto dictionary = std::make_shared<PigmentorDictionary>();
    for (const auto& profile : profiles) dictionary->set(profile.key, registeredValue(profile));
    return dictionary;
}

// The URLs a display's profile comes from, the first that opens winning: the current
// user's choice, the choice for every user, the profile set from outside, the first
// factory profile.
std::vector<JqURL> profileCandidates(const sim::ColorDevice& device) {
    std::vector<JqURL> urls;
    if (device.userDefault) urls.push_back(*device.userDefault);
    if (device.allUsersDefault) urls.push_back(*device.allUsersDefault);
    if (device.profile) urls.push_back(sim::PigmentorPart::registeredURL(*device.profile));
    // For a device with nothing configured, the front factory entry is the profile the part made,
    // which profile() finds by its URL without any file.
    if (!device.factoryProfiles.empty())
        urls.push_back(sim::PigmentorPart::registeredURL(device.factoryProfiles.front().url));
    return urls;
}

// The canonical path of the folder entry `path` names: its folder resolved, its own name kept,
// so that a symbolic link is named itself rather than the file it points to.
std::optional<std::string> entryPath(std::string_view path) {
    const auto slash = path.rfind('/');
    // A path with no slash is refused: there must be a folder to resolve.
    if (slash == std::string_view::npos) return std::nullopt;
    const auto name = path.substr(slash + 1);
    if (name.empty() || name == "." || name == "..") return std::nullopt;
    // A name right below the root resolves "/" itself, and the join below avoids "//", so "/x.icc"
    // stays "/x.icc".
    const auto folder = machineRealpath(slash == 0 ? std::string_view("/") : path.substr(0, slash));
    if (!folder) return std::nullopt;
    return (*folder == "/" ? std::string() : *folder) + "/" + std::string(name);
}

// Whether the user may remove the profile at `path`: a regular file, or a symbolic link to
// one, that lies in a profile folder the user may change. Removing a link removes the link:
// where its target lies does not matter. Under the machine's lock.
std::optional<std::string> removablePath(const sim::PigmentorPart& part, const std::optional<std::string>& path) {
    if (!path) return std::nullopt;
    const auto entry = entryPath(*path);
    if (!entry) return std::nullopt;
    const auto folder = pigmentor::profileFolderOf(*entry, part.homeFolder());
    // The folder check comes before the file check, so a file outside every profile folder is
    // refused without looking at what kind of entry it is.
    if (!folder || !pigmentor::mayChangeProfilesIn(*folder, part.administratorRight())) return std::nullopt;
    if (!pigmentor::isFileOrLink(*entry)) return std::nullopt;
    return entry;
}

// What the iteration hands over of one installed profile: its URL, class and colour space.
PigmentorDictionary installedInfo(const PigmentorProfile& profile) {
    PigmentorDictionary info;
    info.set(kPigmentorProfileURL, profile.url());
    info.set(kPigmentorProfileClass, profile.contents().deviceClass);
    info.set(kPigmentorProfileColorSpace, profile.contents().colorSpace);
    return info;
}

}  // namespace

// A null callback ends the call at once, with no error set and nothing journalled. Infos are
// gathered under the lock in this order: the folders' files, then the made factory profiles. A
// fault at one profile puts an absent dictionary in its place, which the callback receives as
// null, and the journalled count includes those.
void PigmentorIterateInstalledProfiles(PigmentorIterateCallback callback, std::uint32_t*, void* context,
                                       PigmentorError* error) {
    if (!callback) return;
    std::vector<std::optional<PigmentorDictionary>> infos;
    {
        Access access(kFramework);
        // Listing stays on past this access until the access at the end, so a profile the callback
        // reopens by URL is the very object listed.
        access.part().beginListing();
        for (const auto& profile : access.part().folderProfiles(access.part().profileFolders())) {
            if (access.fault("PigmentorIterateInstalledProfiles")) {
                infos.emplace_back(std::nullopt);
                continue;
            }
            infos.emplace_back(installedInfo(*profile));
        }
        // The factory profiles the system made for the displays, after the folders' files.
        for (const auto& made : access.part().madeProfiles()) {
            if (access.fault("PigmentorIterateInstalledProfiles")) {
                infos.emplace_back(std::nullopt);
                continue;
            }
            infos.emplace_back(installedInfo(*made));
        }
        access.record("PigmentorIterateInstalledProfiles", "", std::to_string(infos.size()) + " profiles");
    }
    // The error is cleared before any callback runs, whatever the faults above did.
    setError(error, 0, {});
    // Outside the lock: the callback opens profiles and may call back into the machine.
    for (const auto& info : infos) {
        // A false answer stops the walk and the remaining infos are dropped.
        if (!callback(info ? &*info : nullptr, context)) break;
    }
    // The listing is ended under a fresh access, and only when that access converts to true.
    if (Access end(kFramework); end) end.part().endListing();
}

// A fault and an unopenable URL both give none with ENOENT. During a listing, the URL of a listed
// file returns the listed object.
PigmentorProfileRef PigmentorProfileCreateWithURL(const JqURL& url, PigmentorError* error) {
    Access access(kFramework);
    PigmentorProfileRef profile;
    if (!access.fault("PigmentorProfileCreateWithURL")) profile = access.part().profile(url);
    if (!profile) setError(error, ENOENT, "The profile cannot be opened.");
    // The profile opened names its URL's text already (a listing's profile, made once).
    access.record("PigmentorProfileCreateWithURL",
                  profile && profile->url() == url ? "url=" + profile->urlText() : urlArgument(url),
                  profile ? "profile" : "none");
    return profile;
}

// An ID above INT32_MAX becomes negative after the cast and finds no device. The device lookup
// runs before the fault check and may make the display's factory profile as a side effect.
// Candidates are tried in order and the first that opens is returned.
PigmentorProfileRef PigmentorProfileCreateWithDisplayID(std::uint32_t displayID) {
    Access access(kFramework);
    PigmentorProfileRef profile;
    const auto* device = access.part().device(static_cast<std::int32_t>(displayID));
    if (!access.fault("PigmentorProfileCreateWithDisplayID", static_cast<std::int32_t>(displayID)) && device) {
        for (const auto& url : profileCandidates(*device)) {
            if ((profile = access.part().profile(url))) break;
        }
    }
    access.record("PigmentorProfileCreateWithDisplayID", displayArgument(displayID),
                  profile ? profile->urlText() : "none");
    return profile;
}

// A fault or a null profile gives none with EINVAL.
std::optional<JqURL> PigmentorProfileGetURL(const PigmentorProfileRef& profile, PigmentorError* error) {
    Access access(kFramework);
    std::optional<JqURL> url;
    if (profile && !access.fault("PigmentorProfileGetURL")) url = profile->url();
    if (!url) setError(error, EINVAL, "The profile has no URL.");
    access.record("PigmentorProfileGetURL", profileArgument(profile), url ? profile->urlText() : "none");
    return url;
}

// The description is journalled in quotes, so an empty one stays distinct from none.
std::optional<std::string> PigmentorProfileCopyDescriptionString(const PigmentorProfileRef& profile) {
    Access access(kFramework);
    std::optional<std::string> description;
    if (profile && !access.fault("PigmentorProfileCopyDescriptionString"))
        description = profile->contents().description;
    access.record("PigmentorProfileCopyDescriptionString", profileArgument(profile),
                  description ? "\"" + *description + "\"" : "none");
    return description;
}

// Takes no access, checks no fault and journals nothing. A null profile gives a value-initialized
// digest.
PigmentorMD5 PigmentorProfileGetMD5(const PigmentorProfileRef& profile) {
    return profile ? profile->digest() : PigmentorMD5{};
}

// Only the make-and-model signature is served. Any other signature, or a null profile, gives none
// without consulting the fault point, which is checked last.
std::optional<std::vector<std::uint8_t>> PigmentorProfileCopyTag(const PigmentorProfileRef& profile,
                                                                 const std::string& signature) {
    Access access(kFramework);
    std::optional<std::vector<std::uint8_t>> tag;
    if (profile && signature == "mmod" && !access.fault("PigmentorProfileCopyTag"))
        tag = profile->contents().makeAndModelTag;
    access.record("PigmentorProfileCopyTag", profileArgument(profile) + ", signature=" + signature,
                  tag ? std::to_string(tag->size()) + " bytes" : "none");
    return tag;
}

// Like the digest, both transfer flags read only the profile's contents and are neither locked nor
// journalled.
bool PigmentorProfileIsPQBased(const PigmentorProfileRef& profile) { return profile && profile->contents().isPQBased; }

bool PigmentorProfileIsHLGBased(const PigmentorProfileRef& profile) {
    return profile && profile->contents().isHLGBased;
}

// Looks the display up in the display world directly rather than through the part's devices, so no
// device entry or factory profile is made. The identifier packs vendor, product, serial number and
// display ID (see PigmentorPart::deviceID).
std::optional<ZqUUID> JvDisplayCreateUUIDFromDisplayID(std::uint32_t displayID) {
    Access access(kFramework);
    const auto id = static_cast<std::int32_t>(displayID);
    std::optional<ZqUUID> uuid;
    const auto* spec = access.machine()->world().find(id);
    if (spec && id >= 0 && !access.fault("JvDisplayCreateUUIDFromDisplayID", id))
        uuid = sim::PigmentorPart::deviceID(id, spec->vendorID, spec->productID, spec->serialNumber);
    access.record("JvDisplayCreateUUIDFromDisplayID", displayArgument(displayID), uuid ? uuid->uuidString() : "none");
    return uuid;
}

// Only the display class is served, and the device is found by recomputing each display's
// identifier. The current user's default wins over the default for every user. When the chosen
// default has a path, it is appended in dictionary shape under kPigmentorDeviceDefaultProfileID to
// a copy of the custom list. The stored list is not changed.
std::optional<PigmentorDictionary> PigmentorDeviceCopyDeviceInfo(const std::string& deviceClass,
                                                                 const ZqUUID& deviceID) {
    Access access(kFramework);
    std::optional<PigmentorDictionary> info;
    const auto display = access.part().displayWithDeviceID(deviceID);
    if (deviceClass == kPigmentorDisplayDeviceClass && display &&
        !access.fault("PigmentorDeviceCopyDeviceInfo", *display)) {
        // displayWithDeviceID answers only IDs of non-negative displays listed by the world, so
        // device() has a display to find.
        const auto& device = *access.part().device(*display);
        auto custom = device.customProfiles;
        const auto& chosen = device.userDefault ? device.userDefault : device.allUsersDefault;
        if (chosen && chosen->path()) custom.push_back({kPigmentorDeviceDefaultProfileID, *chosen->path(), true});
        info.emplace();
        info->set(kPigmentorFactoryProfiles, registeredDictionary(device.factoryProfiles));
        info->set(kPigmentorCustomProfiles, registeredDictionary(custom));
    }
    access.record("PigmentorDeviceCopyDeviceInfo", "class=" + deviceClass + ", device=" + deviceID.uuidString(),
                  info ? "info" : "none");
    return info;
}

// Only a URL value and a string scope are read: a URL stored as another type counts as missing.
// Any scope string other than kJqPreferencesAnyUser is rejected rather than taken as the current
// user.
bool PigmentorDeviceSetCustomProfiles(const std::string& deviceClass, const ZqUUID& deviceID,
                                      const PigmentorDictionary& profiles) {
    Access access(kFramework);
    const auto* urlValue = profiles.find(kPigmentorDeviceDefaultProfileID);
    const auto* url = urlValue ? std::get_if<JqURL>(urlValue) : nullptr;
    const auto* scopeValue = profiles.find(kPigmentorDeviceUserScope);
    const auto* scope = scopeValue ? std::get_if<std::string>(scopeValue) : nullptr;
    const bool forEveryone = scope && *scope == kJqPreferencesAnyUser;
    const auto display = access.part().displayWithDeviceID(deviceID);

    bool accepted = false;
    bool takesEffect = true;
    // The fault subject is 1 for the write for every user and 0 otherwise. A noEffect fault
    // answers true without writing or notifying, and falseAnswer answers false.
    if (auto fault = access.fault("PigmentorDeviceSetCustomProfiles", forEveryone ? 1 : 0)) {
        accepted = fault->kind == sim::FaultKind::noEffect;
        takesEffect = false;
    } else {
        // The default must name an installed profile file; the write for every user needs
        // the administrator right.
        accepted = deviceClass == kPigmentorDisplayDeviceClass && display && url && (!scope || forEveryone) &&
                   access.part().profile(*url) &&
                   (!forEveryone || access.part().administratorRight() == pigmentor::AdministratorRight::granted);
    }
    // The write replaces only the chosen scope's default and keeps the other one. When both are
    // set, the current user's still comes first in profileCandidates.
    if (accepted && takesEffect) {
        auto& device = *access.part().device(*display);
        (forEveryone ? device.allUsersDefault : device.userDefault) = *url;
    }
    access.record("PigmentorDeviceSetCustomProfiles",
                  sim::joinArguments({"class=" + deviceClass, "device=" + deviceID.uuidString(),
                                      "url=" + (url ? url->description() : std::string("none")),
                                      std::string("scope=") + (forEveryone ? "any user" : "current user")}),
                  accepted ? "true" : "false");
    // The lock is dropped before posting, so observers of the notification can call back into the
    // machine.
    access.unlock();
    if (accepted && takesEffect) sim::PigmentorPart::postDeviceProfilesChange();
    return accepted;
}

// EPERM stands until a removal is actually tried. A null profile, a fault or a path that fails the
// checks all report EPERM, while a tried removal reports the status it returned.
bool PigmentorProfileUninstall(const PigmentorProfileRef& profile, PigmentorError* error) {
    Access access(kFramework);
    int status = EPERM;
    if (profile && !access.fault("PigmentorProfileUninstall")) {
        if (const auto resolved = removablePath(access.part(), profile->url().path()))
            status = pigmentor::removeFileOrLink(*resolved);
    }
    if (status != 0) setError(error, status, "The profile cannot be removed.");
    access.record("PigmentorProfileUninstall", profileArgument(profile), status == 0 ? "true" : "false");
    access.unlock();
    // Posted after unlocking, and only for a removal that succeeded.
    if (status == 0) sim::PigmentorPart::postRepositoryChange();
    return status == 0;
}

// Runs the same path checks as PigmentorProfileUninstall, without its fault point, and leaves the
// file in place.
bool PigmentorProfileCanUninstall(const PigmentorProfileRef& profile) {
    Access access(kFramework);
    const bool removable = profile && removablePath(access.part(), profile->url().path()).has_value();
    access.record("PigmentorProfileCanUninstall", profileArgument(profile), removable ? "true" : "false");
    return removable;
}
