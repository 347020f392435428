/*
 * Holds the simulated machine's colour-management state: the home folder, the administrator right,
 * and an entry per display with its external, factory, custom and default profiles. That state is
 * read from the scenario and then changed by calls. Profiles are opened from the machine's files
 * through a cache keyed by path and checked by file stamp, so a file is parsed again only after
 * its stamp changes. A listing walks the profile folders under per-folder file and byte limits and
 * hashes header-less display profiles in lanes. Between beginListing and endListing, opening a
 * listed path returns the listed object.
 */
#include "platform/pigmentor/PigmentorPart.h"

#include "platform/log/LogObject.h"
#include "platform/pigmentor/IccProfile.h"
#include "platform/pigmentor/PigmentorCalls.h"
#include "platform/pigmentor/ProfileFiles.h"
#include "platform/pigmentor/ProfileIdentifier.h"
#include "platform/runtime/NotificationCenter.h"
#include "platform/sim/DisplayWorld.h"
#include "platform/sim/Machine.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <set>

namespace sim {

namespace {

// Where the factory profiles the system makes for displays are said to live.
constexpr std::string_view kMadeProfileFolder = "/Library/Pigmentor/Profiles/Displays";

// Reads a scenario list in order, and a key listed twice fails at that key. The optional shape
// field chooses dictionary or plain URL; when it is absent, the profile keeps its default shape.
std::vector<RegisteredProfile> readRegistered(const JsonNode& list) {
    std::vector<RegisteredProfile> profiles;
    std::set<std::string> keys;
    list.forEachElement([&](const JsonNode& node) {
        auto entry = node.object();
        RegisteredProfile profile;
        auto keyNode = entry.required("key");
        profile.key = keyNode.asString();
        if (!keys.insert(profile.key).second) keyNode.fail("the key \"" + profile.key + "\" is listed twice");
        profile.url = entry.required("url").asString();
        if (auto shape = entry.field("shape"); shape.isPresent())
            profile.asDictionary = shape.asChoice({"dictionary", "url"}) == "dictionary";
        entry.finish();
        profiles.push_back(std::move(profile));
    });
    return profiles;
}

// The factory profile of a display: its name as the description (a display without one is
// "Display"), its vendor, product and serial number in the make-and-model tag, the standard
// primaries and white point with gamma 2.2. Its path names the device so that two displays
// of one name get two profiles.
PigmentorProfileRef makeFactoryProfile(const DisplaySpec& display, const ZqUUID& deviceID) {
    pigmentor::ProfileSpec spec;
    spec.description = display.name && !display.name->empty() ? *display.name : std::string("Display");
    spec.makeAndModel = pigmentor::makeAndModelTag({display.vendorID, display.productID, display.serialNumber, 0});
    const auto bytes = pigmentor::makeProfileBytes(spec);
    const auto facts = pigmentor::readProfileFacts(bytes);
    // The bytes are built and parsed only to get the digest the profile carries. If either step
    // fails the display has no factory profile, and device() tries again on its next call.
    if (bytes.empty() || !facts) return nullptr;
    PigmentorProfile::Contents contents;
    contents.description = spec.description;
    contents.deviceClass = spec.deviceClass;
    contents.colorSpace = spec.colorSpace;
    contents.makeAndModelTag = spec.makeAndModel;
    contents.digest.bytes = facts->digest;
    std::string name = spec.description;
    // A slash in the name would add a folder level, so "Studio/Pro" becomes "Studio-Pro <device
    // UUID>.icc".
    std::replace(name.begin(), name.end(), '/', '-');
    return std::make_shared<const PigmentorProfile>(
        JqURL::fileURL(std::string(kMadeProfileFolder) + "/" + name + " " + deviceID.uuidString() + ".icc"),
        std::move(contents));
}

}  // namespace

// An absent section leaves every setting at its default. Each display entry must name a display of
// the display world, and no display may be listed twice.
std::unique_ptr<PigmentorPart> PigmentorPart::fromScenario(const JsonNode& section, Machine& machine) {
    Settings settings;
    if (section.isPresent()) {
        auto reader = section.object();
        if (auto home = reader.field("home"); home.isPresent()) {
            // "//", "/./" or "/Users/.." name "/" as well: the folder is judged as the kernel
            // would name it, and must stay apart from the shared profile folders.
            const auto normalized = pigmentor::normalizedFolderPath(home.asString());
            if (!normalized) home.fail("the home folder is an absolute path below \"/\"");
            if (auto problem = pigmentor::homeFolderProblem(*normalized)) home.fail(*problem);
            settings.home = *normalized;
        }
        // The administrator right keeps its default when the key is absent.
        settings.administrator = reader.get("administrator", settings.administrator);
        if (auto displays = reader.field("displays"); displays.isPresent()) {
            displays.forEachElement([&](const JsonNode& node) {
                auto entry = node.object();
                auto idNode = entry.required("id");
                const auto id = idNode.asInt32();
                if (!machine.world().find(id)) idNode.fail("no display with ID " + std::to_string(id));
                if (settings.devices.contains(id)) idNode.fail("display " + std::to_string(id) + " is listed twice");
                ColorDevice device;
                device.profile = entry.optionalString("profile");
                if (auto list = entry.field("factoryProfiles"); list.isPresent())
                    device.factoryProfiles = readRegistered(list);
                if (auto list = entry.field("customProfiles"); list.isPresent())
                    device.customProfiles = readRegistered(list);
                entry.finish();
                settings.devices[id] = std::move(device);
            });
        }
        reader.finish();
    }
    return std::make_unique<PigmentorPart>(machine, std::move(settings));
}

// Calls about one display take its signed display ID as their subject;
// PigmentorDeviceSetCustomProfiles takes 0 for the current user's write and 1 for the
// write for every user.
std::vector<FaultPoint> PigmentorPart::faultPoints() {
    using enum FaultKind;
    return {
        {"PigmentorIterateInstalledProfiles", "Pigmentor", {none}},
        {"PigmentorProfileCreateWithURL", "Pigmentor", {none}},
        {"PigmentorProfileCreateWithDisplayID", "Pigmentor", {none}},
        {"PigmentorProfileGetURL", "Pigmentor", {none}},
        {"PigmentorProfileCopyDescriptionString", "Pigmentor", {none}},
        {"PigmentorProfileCopyTag", "Pigmentor", {none}},
        {"JvDisplayCreateUUIDFromDisplayID", "Pigmentor", {none}},
        {"PigmentorDeviceCopyDeviceInfo", "Pigmentor", {none}},
        {"PigmentorDeviceSetCustomProfiles", "Pigmentor", {falseAnswer, noEffect}},
        {"PigmentorProfileUninstall", "Pigmentor", {falseAnswer}},
    };
}

PigmentorPart::PigmentorPart(Machine& machine, Settings settings) : _machine(machine), _settings(std::move(settings)) {}

pigmentor::AdministratorRight PigmentorPart::administratorRight() const {
    return _settings.administrator ? pigmentor::AdministratorRight::granted : pigmentor::AdministratorRight::absent;
}

// Gives null for a negative ID or a display the world lacks. A known display gets its map entry on
// first use. When that entry has no made profile, no factory profiles and no external profile, a
// factory profile is made and registered under key "1" in dictionary shape. A failed make leaves
// all three empty, so the next call tries again.
ColorDevice* PigmentorPart::device(std::int32_t displayID) {
    const auto* display = displayID < 0 ? nullptr : _machine.world().find(displayID);
    if (!display) return nullptr;
    auto& device = _settings.devices[displayID];
    if (!device.madeProfile && device.factoryProfiles.empty() && !device.profile) {
        device.madeProfile = makeFactoryProfile(
            *display, deviceID(displayID, display->vendorID, display->productID, display->serialNumber));
        if (device.madeProfile) device.factoryProfiles.push_back({"1", *device.madeProfile->url().path(), true});
    }
    return &device;
}

// Goes through device() for every display, so a listing also makes factory profiles for displays
// never asked about.
std::vector<PigmentorProfileRef> PigmentorPart::madeProfiles() {
    std::vector<PigmentorProfileRef> profiles;
    for (const auto& display : _machine.world().displays()) {
        const auto* entry = device(display.id);
        if (entry && entry->madeProfile) profiles.push_back(entry->madeProfile);
    }
    return profiles;
}

// Made profiles are matched first, by URL, because no file backs them. Only entries already in the
// map are searched, so a made profile is found only once device() has made it.
PigmentorProfileRef PigmentorPart::profile(const JqURL& url) {
    for (const auto& [id, device] : _settings.devices) {
        if (device.madeProfile && device.madeProfile->url() == url) return device.madeProfile;
    }
    return openProfile(url);
}

// Packs vendor, product, serial and display ID as four big-endian 32-bit words. For example,
// vendor 0x00001234 fills the first four bytes with 00 00 12 34. Equal inputs always give equal
// identifiers, which displayWithDeviceID relies on.
ZqUUID PigmentorPart::deviceID(std::int32_t displayID, std::uint32_t vendor, std::uint32_t product,
                               std::uint32_t serial) {
    ZqUUID::Bytes bytes{};
    const std::uint32_t words[4] = {vendor, product, serial, static_cast<std::uint32_t>(displayID)};
    for (std::size_t w = 0; w < 4; ++w)
        for (std::size_t b = 0; b < 4; ++b) bytes[w * 4 + b] = std::uint8_t(words[w] >> (24 - 8 * b));
    return ZqUUID(bytes);
}

// Recomputes each display's identifier and answers the first match; a negative display ID never
// matches.
std::optional<std::int32_t> PigmentorPart::displayWithDeviceID(const ZqUUID& id) {
    for (const auto& spec : _machine.world().displays()) {
        if (spec.id >= 0 && deviceID(spec.id, spec.vendorID, spec.productID, spec.serialNumber) == id) return spec.id;
    }
    return std::nullopt;
}

// folderProfiles lists in this order, so the user's folder comes first, then the local, network
// and system folders.
std::vector<std::string> PigmentorPart::profileFolders() const {
    return {pigmentor::userProfileFolder(_settings.home), std::string(pigmentor::kLocalProfileFolder),
            std::string(pigmentor::kNetworkProfileFolder), std::string(pigmentor::kSystemProfileFolder)};
}

namespace {

// Only PQ and HLG transfers set the flags; any other transfer leaves both false.
PigmentorProfile::Contents contentsOf(const pigmentor::ProfileFacts& facts) {
    PigmentorProfile::Contents contents;
    contents.description = facts.description;
    contents.deviceClass = facts.deviceClass;
    contents.colorSpace = facts.colorSpace;
    contents.makeAndModelTag = facts.makeAndModelTag;
    contents.isPQBased = facts.transfer == pigmentor::Transfer::pq;
    contents.isHLGBased = facts.transfer == pigmentor::Transfer::hlg;
    contents.digest.bytes = facts.digest;
    return contents;
}

// The digest of a listed profile that the displays do not list, worked out when first asked
// for from the file as the listing read it: no digest (all zero) when the file has changed
// since.
class FileDigest final : public PigmentorLaterDigest {
public:
    FileDigest(std::string path, const FileStamp& stamp) : _path(std::move(path)), _stamp(stamp) {}

    PigmentorMD5 digest() const override {
        // call_once limits the work to one attempt, even when threads ask at the same time. A
        // failed or changed read leaves the all-zero digest from then on.
        std::call_once(_once, [this] {
            const auto unchanged = [this] {
                const auto now = fileStampAtPath(_path);
                return now && *now == _stamp;
            };
            // The stamp is checked both before and after reading, so a file changed during the
            // read is not hashed as the listed one.
            if (!unchanged()) return;
            const auto bytes = pigmentor::readProfileFile(_path);
            if (bytes && unchanged()) _digest.bytes = pigmentor::computedProfileID(bytes->bytes());
        });
        return _digest;
    }

private:
    std::string _path;
    FileStamp _stamp;
    mutable std::once_flag _once;
    mutable PigmentorMD5 _digest;
};

}  // namespace

// bytesRead counts what was read: the whole size, or for a read in parts the sum of the ranges, so
// ranges [0,128) and [200,300) give 228. EFBIG gets its own message and other errors use the
// system text. A description longer than kMaxDescriptionCharacters keeps its full length for
// logCut. The bytes move to unhashed only for a whole-file read whose digest came back all zero.
PigmentorPart::ReadProfile PigmentorPart::parseFile(const FileStamp& stamp,
                                                    plist::Expected<machine::FileBytes, int> bytes,
                                                    pigmentor::Digest digest, machine::FileBytes* unhashed,
                                                    const std::optional<pigmentor::ByteRanges>& parts) {
    ReadProfile read{stamp, std::nullopt, {}, nullptr};
    if (bytes) {
        read.bytesRead = bytes->size;
        if (parts) {
            read.bytesRead = 0;
            for (const auto& [from, to] : *parts) read.bytesRead += to - from;
        }
    }
    if (!bytes) {
        read.problem = bytes.error() == EFBIG ? "a file too large for a profile" : std::strerror(bytes.error());
        return read;
    }
    const auto facts = parts ? pigmentor::readProfileFactsFromParts(bytes->bytes(), *parts)
                             : pigmentor::readProfileFacts(bytes->bytes(), pigmentor::kMaxParseAllocation, digest);
    if (!facts) {
        read.problem = facts.error();
        return read;
    }
    read.contents = contentsOf(*facts);
    if (facts->descriptionCharacters > pigmentor::kMaxDescriptionCharacters)
        read.descriptionCharacters = facts->descriptionCharacters;
    if (unhashed && !parts && facts->digest == pigmentor::ProfileID{}) *unhashed = std::move(*bytes);
    return read;
}

// Reuses the cached read while its stamp matches. Otherwise it parses afresh with the digest
// computed and replaces the entry, and the pointer returned refers into the cache.
const PigmentorPart::ReadProfile* PigmentorPart::readProfile(const std::string& path, const FileStamp& stamp) {
    if (auto known = _readProfiles.find(path); known != _readProfiles.end() && known->second.stamp == stamp)
        return &known->second;
    return &(_readProfiles[path] =
                 parseFile(stamp, pigmentor::readProfileFile(path), pigmentor::Digest::computed, nullptr));
}

// Each distinct pair of path and reason is logged once for the part's life; the newline keeps the
// path and the reason apart in the key.
void PigmentorPart::logSkipped(const std::string& path, const std::string& reason) {
    if (!_loggedSkips.insert(path + '\n' + reason).second) return;
    static const ulog::LogObject log("com.tavrel.platform", "pigmentor");
    log.error("Skipped the colour profile %{public}s: %{public}s", path, reason);
}

// Logs only reads whose description was cut, once per path and full length.
void PigmentorPart::logCut(const std::string& path, const ReadProfile& read) {
    if (read.descriptionCharacters == 0 ||
        !_loggedSkips.insert(path + "\ncut " + std::to_string(read.descriptionCharacters)).second)
        return;
    static const ulog::LogObject log("com.tavrel.platform", "pigmentor");
    log.error(
        "Cut the description of the colour profile %{public}s: %{public}zu characters, the first %{public}zu kept",
        path, read.descriptionCharacters, pigmentor::kMaxDescriptionCharacters);
}

namespace {

PigmentorProfileRef profileOf(const JqURL& url, const PigmentorProfile::Contents& contents) {
    return std::make_shared<const PigmentorProfile>(url, contents);
}

}  // namespace

// A URL without a path opens nothing. While listing, a listed path returns the listed object
// without touching the file. A vanished file drops its cache entry, and an unreadable profile is
// logged and gives null. Otherwise each open makes a new profile object from the cached contents.
PigmentorProfileRef PigmentorPart::openProfile(const JqURL& url) {
    if (!url.path()) return nullptr;
    const auto& path = *url.path();
    if (_listing) {
        if (auto listed = _listed.find(path); listed != _listed.end()) return listed->second;
    }
    const auto stamp = fileStampAtPath(path);
    if (!stamp) {
        _readProfiles.erase(path);
        return nullptr;
    }
    const auto* read = readProfile(path, *stamp);
    if (!read->contents) {
        logSkipped(path, read->problem);
        return nullptr;
    }
    logCut(path, *read);
    return profileOf(url, *read->contents);
}

// Clearing here, as in endListing, keeps objects of an earlier listing from being returned by a
// later open.
void PigmentorPart::beginListing() {
    _listed.clear();
    _listing = true;
}

void PigmentorPart::endListing() {
    _listed.clear();
    _listing = false;
}

std::vector<PigmentorProfileRef> PigmentorPart::folderProfiles(const std::vector<std::string>& folders) {
    // The files within each folder's bounds in name order, what is new among them read as it
    // comes, then the profiles folder by folder in name order.
    struct Entry {
        std::string path;
        std::string skipped;  // why the file is left out unread, when it is
    };
    // Keeps every file looked at, in folder and name order, with its skip reason. Profiles are
    // built from these only after every read has finished.
    std::vector<Entry> entries;

    // Each file is read and parsed once. A display profile of RGB data whose header carries no
    // identifier keeps its bytes until its digest comes back, up to sixteen hashed side by
    // side and at most kMaxHashedBytes held at once (always one); the lanes run on from one
    // folder into the next, so the small files of the next fill the lanes the large ones of
    // the last still hold. Any other profile (a printer's, a colour space's) gets its digest
    // when it is first asked for (pigmentor::listingSumsDigest): the displays never ask, and
    // such files are often the largest.
    std::vector<std::pair<std::string, ReadProfile>> reads;
    // New reads stay apart from the cache until the end, so the iterator known, taken into
    // _readProfiles, stays valid. A read's index in reads is its tag in the lanes and in hashing.
    pigmentor::ProfileIDLanes lanes;
    std::map<std::size_t, machine::FileBytes> hashing;
    std::size_t heldBytes = 0;
    // Runs the lanes once. For each finished hash it stores the identifier in that read's contents
    // and releases the file's bytes from the held total.
    const auto hashSome = [&] {
        for (const auto& done : lanes.run()) {
            reads[done.tag].second.contents->digest.bytes = done.id;
            heldBytes -= hashing[done.tag].size;
            hashing.erase(done.tag);
        }
    };
    const auto readFile = [&](const std::string& path, const FileStamp& stamp, auto readListed) {
        // Waits for a free lane and, while other files are held, for room under kMaxHashedBytes.
        // With nothing held, a file larger than the limit still goes in alone.
        while (!lanes.hasFreeLane() || (!hashing.empty() && heldBytes + std::size_t(stamp.size) > kMaxHashedBytes))
            hashSome();
        machine::FileBytes unhashed;
        plist::Expected<pigmentor::ListedFile, int> listed = readListed();
        const auto parts = listed ? std::move(listed->parts) : std::nullopt;
        auto bytes = listed ? plist::Expected<machine::FileBytes, int>(std::move(listed->bytes))
                            : plist::Expected<machine::FileBytes, int>(plist::unexpected(listed.error()));
        auto& read = reads
                         .emplace_back(path, parseFile(stamp, std::move(bytes), pigmentor::Digest::fromHeaderOnly,
                                                       &unhashed, parts))
                         .second;
        // Nothing more to do when parsing failed or the header already carried an identifier.
        if (!read.contents || read.contents->digest.bytes != pigmentor::ProfileID{}) return;
        if (!pigmentor::listingSumsDigest(read.contents->deviceClass, read.contents->colorSpace)) {
            read.contents->laterDigest = std::make_shared<const FileDigest>(path, stamp);
            return;
        }
        // A file read in parts hands over no bytes, so it is left without a digest.
        if (!unhashed.data) return;
        heldBytes += unhashed.size;
        // The bytes stay in hashing under the read's index until hashSome finishes that tag.
        const auto& held = hashing[reads.size() - 1] = std::move(unhashed);
        lanes.add(reads.size() - 1, held.bytes());
    };

    for (const auto& folder : folders) {
        // Per-folder counters: the files taken, whether read or reused, and the bytes spent
        // against kMaxProfileFolderBytes.
        std::size_t files = 0;
        std::uint64_t bytes = 0;
        const pigmentor::FolderFiles listing(folder);
        const auto& names = listing.names();
        for (std::size_t i = 0; i < names.size(); ++i) {
            const auto& name = names[i];
            std::string path = listing.path(name);
            const auto known = _readProfiles.find(path);
            // A file never read is opened at once, and what was opened gives its stamp; any other
            // entry, and any past the folder's file count, is looked at first.
            auto opened =
                known == _readProfiles.end() && files < kMaxProfilesPerFolder ? listing.open(i) : std::nullopt;
            const auto stamp = opened ? std::optional(fileStampOf(opened->info)) : listing.stamp(name);
            // A file with no stamp is left out silently, without an entry.
            if (!stamp) continue;
            if (files == kMaxProfilesPerFolder) {
                entries.push_back({std::move(path), "the folder holds more than " +
                                                        std::to_string(kMaxProfilesPerFolder) + " profile files"});
                continue;
            }
            // The budget counts the bytes read: a file is read only while its size fits what is
            // left, and then spends what was read of it (nothing for one too large to be a
            // profile, the parts read of one read in parts).
            if (std::uint64_t(stamp->size) > kMaxProfileFolderBytes - bytes) {
                // The shift by 20 divides by 1,048,576 to show the limit in megabytes.
                entries.push_back({std::move(path), "the folder's profile files pass " +
                                                        std::to_string(kMaxProfileFolderBytes >> 20) + " MB together"});
                continue;
            }
            // Only a file that passes both limits counts toward kMaxProfilesPerFolder.
            ++files;
            const std::size_t readBefore = reads.size();
            // A file opened above is read from the open handle, possibly in parts. A file cached
            // under another stamp, or one whose open failed, is read by name. A cached file with
            // the same stamp is not read at all.
            if (opened) {
                readFile(path, *stamp, [&] { return pigmentor::readListedProfile(*opened); });
            } else if (known == _readProfiles.end() || known->second.stamp != *stamp) {
                readFile(path, *stamp, [&]() -> plist::Expected<pigmentor::ListedFile, int> {
                    auto bytes = listing.read(name);
                    if (!bytes) return plist::unexpected(bytes.error());
                    return pigmentor::ListedFile{std::move(*bytes), std::nullopt};
                });
            }
            // A new read spends its own bytesRead, and a reused file spends its cached count.
            bytes += reads.size() > readBefore ? reads.back().second.bytesRead : known->second.bytesRead;
            entries.push_back({std::move(path), {}});
        }
    }
    while (lanes.busy()) hashSome();
    // Every lane has finished by now, so each read is complete when it replaces its cache entry. A
    // replaced entry starts without a listed object.
    for (auto& [path, read] : reads) _readProfiles[path] = std::move(read);

    std::vector<PigmentorProfileRef> profiles;
    for (const auto& entry : entries) {
        if (!entry.skipped.empty()) {
            logSkipped(entry.path, entry.skipped);
            continue;
        }
        // at() finds every unskipped entry, since each was either read in this listing or already
        // cached.
        auto& read = _readProfiles.at(entry.path);
        if (!read.contents) {
            logSkipped(entry.path, read.problem);
            continue;
        }
        logCut(entry.path, read);
        // The listed object is made once per cached read and reused by later listings until the
        // file is read again.
        if (!read.listed) read.listed = profileOf(JqURL::fileURL(entry.path), *read.contents);
        if (_listing) _listed[entry.path] = read.listed;
        profiles.push_back(read.listed);
    }
    return profiles;
}

// Only a text with a leading '/' becomes a file URL. Any other text becomes a URL without a path,
// which openProfile cannot open.
JqURL PigmentorPart::registeredURL(const std::string& text) {
    return text.starts_with('/') ? JqURL::fileURL(text) : JqURL::withoutPath(text);
}

// The file is written under the machine's lock. The notification is posted after the lock is
// released, and only when the write returned 0.
bool PigmentorPart::installProfile(std::string_view path, const std::vector<std::uint8_t>& bytes) {
    int status = 0;
    {
        auto guard = _machine.lock();
        status = pigmentor::writeFile(path, bytes);
    }
    if (status != 0) return false;
    postRepositoryChange();
    return true;
}

// Removes under the lock and posts after releasing it, only on status 0, as installProfile does.
bool PigmentorPart::removeProfile(std::string_view path) {
    int status = 0;
    {
        auto guard = _machine.lock();
        status = pigmentor::removeFileOrLink(path);
    }
    if (status != 0) return false;
    postRepositoryChange();
    return true;
}

// Clearing both user defaults makes the external profile the first candidate a display lookup
// tries; with no path, lookup falls back to the factory profiles. An unknown display changes
// nothing and posts nothing.
void PigmentorPart::setDisplayProfile(std::int32_t displayID, std::optional<std::string> path) {
    {
        auto guard = _machine.lock();
        auto* entry = device(displayID);
        if (!entry) return;
        entry->profile = std::move(path);
        entry->userDefault.reset();
        entry->allUsersDefault.reset();
    }
    postDeviceProfilesChange();
}

void PigmentorPart::setAdministratorRight(bool granted) {
    auto guard = _machine.lock();
    _settings.administrator = granted;
}

// Both notifications go to the distributed center with no object.
void PigmentorPart::postRepositoryChange() {
    ZqNotificationCenter::distributedCenter().post(kPigmentorProfileRepositoryChangeNotification);
}

void PigmentorPart::postDeviceProfilesChange() {
    ZqNotificationCenter::distributedCenter().post(kPigmentorDisplayDeviceProfilesNotification);
}

}  // namespace sim
