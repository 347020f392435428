#pragma once

#include "platform/files/FileStamp.h"
#include "platform/pigmentor/IccProfile.h"
#include "platform/pigmentor/PigmentorTypes.h"
#include "platform/pigmentor/ProfileFiles.h"
#include "platform/pigmentor/ProfileFolders.h"
#include "platform/sim/FrameworkPart.h"
#include "platform/uuid/ZqUUID.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace sim {

class Machine;

// Bounds on one profile folder: the pane reads every installed profile at start.
inline constexpr std::size_t kMaxProfilesPerFolder = 1000;
inline constexpr std::uint64_t kMaxProfileFolderBytes = 64 * 1024 * 1024;
// The bytes of files waiting for their digest held at once while a folder is read.
inline constexpr std::size_t kMaxHashedBytes = 8 * 1024 * 1024;

// A profile registered for a display device, under its key; its URL is a machine path (a
// file URL) or any other text (a URL without a path). `asDictionary`: handed over as a
// dictionary with the URL under kPigmentorDeviceProfileURL, else as the URL itself.
struct RegisteredProfile {
    std::string key;
    std::string url;
    bool asDictionary = true;
};

// One display device of the colour-management system.
struct ColorDevice {
    // The factory profile the system made for the display (see PigmentorPart::device), kept
    // in memory at a path of its own; none while the scenario gives the display a profile.
    PigmentorProfileRef madeProfile;
    std::vector<RegisteredProfile> factoryProfiles;
    std::vector<RegisteredProfile> customProfiles;
    std::optional<std::string> profile;    // the profile in use when nobody chose one
    std::optional<JqURL> userDefault;      // the custom default profile of the current user
    std::optional<JqURL> allUsersDefault;  // ... and of every user
};

// The machine's colour-management system: the user's home folder (whose profile folder is
// the user's), whether the user holds the administrator right, and a device per display.
// Profile files live in the machine's file tree. Owned by the Machine; state accessors are
// used under its lock; controls lock themselves and post afterwards, on the distributed
// notification centre.
//
// Scenario section "colorProfiles" (every key optional):
//   { "home": "/Users/ada", "administrator": false,
//     "displays": [ { "id": 2, "profile": "/Library/Pigmentor/Profiles/Studio.icc",
//                     "factoryProfiles": [ { "key": "1", "url": "/Library/...", "shape": "dictionary" } ],
//                     "customProfiles": [ { "key": "2", "url": "/Users/ada/...", "shape": "url" } ] } ] }
// A display for which the scenario names neither a profile nor a factory profile gets a
// factory profile made with LittleCMS from its own facts (its name, vendor, product and
// serial number), as the system makes one from what a display reports; it is listed among
// the installed profiles but lives in memory, never in the file tree. Without an entry a
// display uses its first factory profile.
class PigmentorPart : public FrameworkPart {
public:
    static constexpr std::string_view kSection = "colorProfiles";
    static std::unique_ptr<PigmentorPart> fromScenario(const JsonNode& section, Machine& machine);
    static std::vector<FaultPoint> faultPoints();

    struct Settings {
        std::string home = "/Users/user";
        bool administrator = false;
        std::map<std::int32_t, ColorDevice> devices;
    };
    PigmentorPart(Machine& machine, Settings settings);

    // State (under the machine's lock).
    const std::string& homeFolder() const { return _settings.home; }
    pigmentor::AdministratorRight administratorRight() const;
    // The device of a display the world lists, made on first use with its factory profile
    // when it needs one; null for any other.
    ColorDevice* device(std::int32_t displayID);
    // The profiles the system made for the displays the world lists now, in their order.
    std::vector<PigmentorProfileRef> madeProfiles();
    // The profile at `url`: one the system made, or the file's.
    PigmentorProfileRef profile(const JqURL& url);
    // The display whose device identifier this is, or none.
    std::optional<std::int32_t> displayWithDeviceID(const ZqUUID& deviceID);
    static ZqUUID deviceID(std::int32_t displayID, std::uint32_t vendor, std::uint32_t product, std::uint32_t serial);
    // The profile folders in iteration order.
    std::vector<std::string> profileFolders() const;

    // Opening a profile file (under the machine's lock): none when the file is missing or is
    // no profile LittleCMS reads. A file is read and parsed once while its stamp (size,
    // times, inode) stays; one refused is logged once with the reason.
    PigmentorProfileRef openProfile(const JqURL& url);
    // The installed profiles of the folders, folder by folder and each by file name (under the
    // machine's lock): at most kMaxProfilesPerFolder files and kMaxProfileFolderBytes bytes
    // read in each (a file is read only while its size fits what is left); each file past the
    // bounds is skipped unread, logged once.
    std::vector<PigmentorProfileRef> folderProfiles(const std::vector<std::string>& folders);
    // While a listing's callbacks run, a profile the listing has just read is reopened by
    // URL without checking its file again: every display's model reopens each listed file.
    // beginListing() forgets the previous listing; endListing() closes the window.
    void beginListing();
    void endListing();
    // The URL of a registered profile's text: a file URL for a machine path.
    static JqURL registeredURL(const std::string& text);

    // Control face. Each locks the machine itself and posts after releasing it.
    // Writes a profile file (making its folders) and posts the repository notification.
    bool installProfile(std::string_view path, const std::vector<std::uint8_t>& bytes);
    // Removes a file from outside the pane (no rule applies) and posts the repository notification.
    bool removeProfile(std::string_view path);
    // The display's profile changed from outside: posts the device-profiles notification.
    void setDisplayProfile(std::int32_t displayID, std::optional<std::string> path);
    void setAdministratorRight(bool granted);

    static void postRepositoryChange();
    static void postDeviceProfilesChange();

private:
    struct ReadProfile {
        FileStamp stamp;
        std::optional<PigmentorProfile::Contents> contents;  // none: `problem` says why
        std::string problem;
        // The profile a listing hands over for the file, made once and shared by every
        // listing while the file stays as read (the displays list the same folders).
        PigmentorProfileRef listed;
        // The bytes read of the file: what its folder's budget counts (a file that is too
        // large, or of which only some parts were read, spends less than its size).
        std::uint64_t bytesRead = 0;
        std::size_t descriptionCharacters = 0;  // in the file, when more than were kept
    };
    // Parses one file's bytes; with `unhashed`, leaves a digest the header does not carry
    // zero and hands the bytes over there to be hashed. With `parts`, only those ranges of the
    // bytes were read (pigmentor::readListedProfile): the digest is the header's or zero, and
    // the bytes are not handed over.
    static ReadProfile parseFile(const FileStamp& stamp, plist::Expected<machine::FileBytes, int> bytes,
                                 pigmentor::Digest digest, machine::FileBytes* unhashed,
                                 const std::optional<pigmentor::ByteRanges>& parts = std::nullopt);
    // The file at `path` as read while its stamp stays.
    const ReadProfile* readProfile(const std::string& path, const FileStamp& stamp);
    void logSkipped(const std::string& path, const std::string& reason);
    // Logs once for the file that its description was cut, when it was.
    void logCut(const std::string& path, const ReadProfile& read);

    Machine& _machine;
    Settings _settings;
    std::unordered_map<std::string, ReadProfile> _readProfiles;    // by machine path
    std::set<std::string> _loggedSkips;                            // path and reason
    std::unordered_map<std::string, PigmentorProfileRef> _listed;  // by machine path, while a listing's callbacks run
    bool _listing = false;
};

}  // namespace sim
