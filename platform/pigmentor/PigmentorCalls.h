#pragma once

#include "platform/pigmentor/PigmentorTypes.h"
#include "platform/uuid/ZqUUID.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Pigmentor, colour management: the installed profiles of the user's, the shared and the
// system's profile folders, the tags and digests of a profile, each display device's
// factory and custom profiles, profile removal, and the notifications about both. Backed by
// the simulated machine's colour-profile part (PigmentorPart.h); every call is journalled.
// Reads run on main; setting custom profiles and uninstalling run on the window-server
// actor; every call is safe from any thread.

// Keys of a profile-information dictionary.
inline const std::string kPigmentorProfileURL = "kPigmentorProfileURL";
inline const std::string kPigmentorProfileClass = "kPigmentorProfileClass";
inline const std::string kPigmentorProfileColorSpace = "kPigmentorProfileColorSpace";

// Device classes, device-information keys and custom-profile keys.
inline const std::string kPigmentorDisplayDeviceClass = "mntr";
inline const std::string kPigmentorFactoryProfiles = "kPigmentorFactoryProfiles";
inline const std::string kPigmentorCustomProfiles = "kPigmentorCustomProfiles";
inline const std::string kPigmentorDeviceProfileURL = "kPigmentorDeviceProfileURL";
inline const std::string kPigmentorDeviceDefaultProfileID = "kPigmentorDeviceDefaultProfileID";
inline const std::string kPigmentorDeviceUserScope = "kPigmentorDeviceUserScope";

// Distributed notifications, posted with no object.
inline const std::string kPigmentorDisplayDeviceProfilesNotification = "kPigmentorDisplayDeviceProfilesNotification";
inline const std::string kPigmentorProfileRepositoryChangeNotification =
    "kPigmentorProfileRepositoryChangeNotification";

// Called once per installed profile with its information dictionary (URL, class and colour
// space), synchronously on the calling thread; answers whether to go on. The dictionary may
// be absent when the system could not describe a profile.
using PigmentorIterateCallback = bool (*)(const PigmentorDictionary* profileInfo, void* context);
// The user's folder first, then the computer's, the network's and the system's; within a
// folder by file name. `seed` is unused and may be null.
void PigmentorIterateInstalledProfiles(PigmentorIterateCallback callback, std::uint32_t* seed, void* context,
                                       PigmentorError* error);

PigmentorProfileRef PigmentorProfileCreateWithURL(const JqURL& url, PigmentorError* error);
// The profile the display uses now; none for a display the machine does not know.
PigmentorProfileRef PigmentorProfileCreateWithDisplayID(std::uint32_t displayID);

std::optional<JqURL> PigmentorProfileGetURL(const PigmentorProfileRef& profile, PigmentorError* error);
std::optional<std::string> PigmentorProfileCopyDescriptionString(const PigmentorProfileRef& profile);
PigmentorMD5 PigmentorProfileGetMD5(const PigmentorProfileRef& profile);
// The raw bytes of the tag with this four-character signature ("mmod"), or none.
std::optional<std::vector<std::uint8_t>> PigmentorProfileCopyTag(const PigmentorProfileRef& profile,
                                                                 const std::string& signature);
bool PigmentorProfileIsPQBased(const PigmentorProfileRef& profile);
bool PigmentorProfileIsHLGBased(const PigmentorProfileRef& profile);

// The display's device identifier, or none for a display the machine does not know.
std::optional<ZqUUID> JvDisplayCreateUUIDFromDisplayID(std::uint32_t displayID);

// {kPigmentorFactoryProfiles: {...}, kPigmentorCustomProfiles: {...}}; each inner value is
// a dictionary with the URL under kPigmentorDeviceProfileURL, or a URL.
std::optional<PigmentorDictionary> PigmentorDeviceCopyDeviceInfo(const std::string& deviceClass,
                                                                 const ZqUUID& deviceID);
// Sets the device's default profile (kPigmentorDeviceDefaultProfileID: the profile's URL)
// for the current user, or for every user when kPigmentorDeviceUserScope is
// kJqPreferencesAnyUser, which needs the administrator right. The URL must name an
// installed profile file. Posts kPigmentorDisplayDeviceProfilesNotification on success.
bool PigmentorDeviceSetCustomProfiles(const std::string& deviceClass, const ZqUUID& deviceID,
                                      const PigmentorDictionary& profiles);

// Removes the profile's file. Only a regular file whose resolved path lies inside a profile
// folder the user may change is removed (PigmentorProfileCanUninstall); posts
// kPigmentorProfileRepositoryChangeNotification on success.
bool PigmentorProfileUninstall(const PigmentorProfileRef& profile, PigmentorError* error);
// Whether PigmentorProfileUninstall would be allowed to remove the profile's file now.
bool PigmentorProfileCanUninstall(const PigmentorProfileRef& profile);
