/*
 * Keeps one display's list of colour profiles and which of them the display uses. A refresh reads
 * the factory and custom profiles registered for the display, then walks every installed profile,
 * keeping RGB display profiles that are neither PQ nor HLG based and whose names pass the
 * exclusion prefixes. Rows whose make and model fit the display go before a separator and the rest
 * after it, and the profile the display actually uses becomes the current row, added among the
 * others if it is unlisted. Choosing a row writes it to the display in a task and, if the display
 * refuses it, puts the display's own profile back. Distributed notifications drive revalidation
 * and full refreshes.
 */
#include "profiles/ColorProfileModule.h"

#include "profiles/MakeAndModelMatch.h"

#include "core/Display.h"
#include "core/DisplaysLogger.h"
#include "core/DisplaysManager.h"

#include "platform/runtime/NotificationCenter.h"
#include "platform/windowserver/Jvs.h"

#include <algorithm>
#include <string>

namespace displays {

namespace {

// Named predicate for the searches below.
bool isSeparator(const ColorProfileListEntry& entry) { return entry.isSeparator(); }

// Null when the key is absent or its value is not text.
const std::string* textUnder(const PigmentorDictionary& info, const std::string& key) {
    const auto* value = info.find(key);
    return value ? std::get_if<std::string>(value) : nullptr;
}

// The iteration's callback: display profiles in RGB go to the module; every profile, good or
// bad, lets the iteration go on.
bool visitInstalledProfile(const PigmentorDictionary* profileInfo, void* context) {
    // A null dictionary is skipped; it does not end the iteration.
    if (!profileInfo) return true;
    const auto* profileClass = textUnder(*profileInfo, kPigmentorProfileClass);
    const auto* colorSpace = textUnder(*profileInfo, kPigmentorProfileColorSpace);
    // The class and colour-space values are compared as exact four-character codes, trailing space
    // included.
    if (!profileClass || *profileClass != "mntr" || !colorSpace || *colorSpace != "RGB ") return true;
    // The context is the module pointer passed by refreshProfiles; processProfile adds the row to
    // that module's list.
    static_cast<ColorProfileModule*>(context)->processProfile(*profileInfo);
    return true;
}

// A registered profile's record: the value is a dictionary holding the URL, or the URL.
std::optional<ColorProfile> registeredRecord(const PigmentorValue& value) {
    // A plain URL value is used as is; a dictionary value replaces it with the URL under its
    // profile-URL key, and a null dictionary leaves no URL, since such a value holds no URL
    // either.
    const JqURL* url = std::get_if<JqURL>(&value);
    if (const auto* inner = std::get_if<PigmentorDictionaryRef>(&value); inner && *inner) {
        const auto* held = (*inner)->find(kPigmentorDeviceProfileURL);
        url = held ? std::get_if<JqURL>(held) : nullptr;
    }
    if (!url) return std::nullopt;
    // A URL that opens no profile gives none, through make's null check.
    return ColorProfile::make(PigmentorProfileCreateWithURL(*url, nullptr));
}

std::vector<ColorProfile> registeredRecords(const PigmentorDictionary& info, const std::string& key) {
    std::vector<ColorProfile> records;
    const auto* value = info.find(key);
    const auto* dictionary = value ? std::get_if<PigmentorDictionaryRef>(value) : nullptr;
    // A missing key, a value of another type or a null dictionary gives an empty list.
    if (!dictionary || !*dictionary) return records;
    // Keys are ignored, and values that give no record are dropped without a log line.
    for (const auto& [ignoredKey, entry] : (*dictionary)->entries) {
        if (auto record = registeredRecord(entry)) records.push_back(std::move(*record));
    }
    return records;
}

}  // namespace

std::shared_ptr<ColorProfileModule> ColorProfileModule::make(const DisplayRef& display) {
    // Built in two steps because the notification tasks need a shared pointer to the module, which
    // the constructor cannot produce.
    std::shared_ptr<ColorProfileModule> module(new ColorProfileModule(display));
    module->startNotificationTasks();
    return module;
}

ColorProfileModule::ColorProfileModule(const DisplayRef& display) : DisplayModule(display) {
    // The display's make and model is read once here; every later match compares against it.
    _mmod = displayMakeAndModel(JvsCopyDisplayInfoDictionary(static_cast<JvsDirectDisplayID>(displayID())));
    // The list is filled before any notification task starts.
    refreshProfiles();
}

ColorProfileModule::~ColorProfileModule() {
    // The tasks hold only weak pointers, so they do not keep the module alive; they are stopped
    // here by cancellation.
    for (const auto& task : _notificationTasks) task.cancel();
    _notificationTasks.clear();
}

void ColorProfileModule::startNotificationTasks() {
    // Each loop locks the weak pointer for every notice and does nothing once the module is gone.
    std::weak_ptr<ColorProfileModule> weak = std::static_pointer_cast<ColorProfileModule>(shared_from_this());
    auto& center = ZqNotificationCenter::distributedCenter();
    auto deviceProfiles = center.notifications(kPigmentorDisplayDeviceProfilesNotification);
    // A change to the display's device profiles only rechecks which profile is current.
    _notificationTasks.push_back(runtime::Task<>::onMain([deviceProfiles, weak]() -> runtime::Async<void> {
        while (co_await deviceProfiles.next()) {
            log(ulog::Level::info, "Received a kPigmentorDisplayDeviceProfilesNotification", "init(_:)");
            if (auto module = weak.lock()) module->validateCurrentDisplayProfile();
        }
    }));
    auto repository = center.notifications(kPigmentorProfileRepositoryChangeNotification);
    // A repository change rebuilds every list.
    _notificationTasks.push_back(runtime::Task<>::onMain([repository, weak]() -> runtime::Async<void> {
        while (co_await repository.next()) {
            log(ulog::Level::info, "Received a kPigmentorProfileRepositoryChangeNotification", "init(_:)");
            if (auto module = weak.lock()) module->refreshProfiles();
        }
    }));
}

const std::optional<ColorProfileListEntry>& ColorProfileModule::currentProfile() const {
    // Records the read under the same name that the mutations below use.
    access("currentProfile");
    return _currentProfile.get();
}

void ColorProfileModule::setCurrentProfile(std::optional<ColorProfileListEntry> entry) {
    // An equal entry does nothing, so choosing the row already shown writes nothing.
    if (_currentProfile.peek() == entry) return;
    // A display that has just left (its page stays until the list is read again half a
    // second after the notice) takes no profile: the choice is passed over.
    if (!DisplaysManager::machineHasDisplay(displayID())) return;
    // The current and selected rows change together in one mutation.
    withMutation("currentProfile", [&] {
        _currentProfile.set(entry);
        _selectedProfile.set(entry);
    });
    // No entry, or the separator, writes nothing to the display.
    if (!entry || !entry->colorProfile) return;
    // The task keeps the module until the display has been written.
    auto self = std::static_pointer_cast<ColorProfileModule>(shared_from_this());
    // The task holds a strong pointer and its own copy of the record, so it completes even if the
    // row or the module's other owners go first.
    runtime::Task<>::onMain([self, record = *entry->colorProfile]() -> runtime::Async<void> {
        if (co_await record.makeProfileForDisplay(static_cast<std::uint32_t>(self->displayID()))) co_return;
        // The display kept its profile: the picker shows that one again, and says why.
        log(ulog::Level::error,
            "The display " + std::to_string(self->displayID()) + " refused the profile " +
                record.profileURL.description() + "; showing the profile it uses",
            "setCurrentProfile(_:)");
        // The display's own profile becomes current and selected again, then the refused record is
        // kept.
        self->showPresentProfile();
        self->_refusedProfile.set(record);
    });
}

void ColorProfileModule::showPresentProfile() {
    auto present = presentProfileEntry();
    // The display's profile is read afresh each time; an already equal current row is left alone.
    if (_currentProfile.peek() == present) return;
    withMutation("currentProfile", [&] {
        _currentProfile.set(present);
        _selectedProfile.set(std::move(present));
    });
}

bool ColorProfileModule::isSelectedProfileDeletable() const {
    const auto& selected = selectedProfile();
    if (!selected || !selected->colorProfile) return false;
    // Whether the colour system allows the file to be uninstalled decides it.
    return PigmentorProfileCanUninstall(selected->colorProfile->profile);
}

void ColorProfileModule::refreshProfiles() {
    // Every list is emptied before the walk refills them; the selected row is kept from before.
    _profiles.set({});
    _currentDisplayProfiles.set({});
    _otherProfiles.set({});
    getRegisteredProfiles();
    // Runs synchronously: processProfile handles each installed profile before this returns, with
    // the module as the context.
    PigmentorIterateInstalledProfiles(&visitInstalledProfile, nullptr, this, nullptr);

    _currentProfile.set(std::nullopt);
    const auto present = presentProfileEntry();
    const auto& rows = _profiles.peek();
    // Taking the listed row reuses that row's held record. When the display's profile cannot be
    // read the entry has no profile, so it compares equal to the separator row.
    if (const auto found = std::find(rows.begin(), rows.end(), present); found != rows.end()) {
        _currentProfile.set(*found);
    } else {
        // An unlisted present profile goes after the separator, which is added first when there is
        // none, so it joins the other profiles.
        if (std::none_of(rows.begin(), rows.end(), isSeparator))
            _profiles.mutate([](auto& list) { list.push_back(ColorProfileListEntry::separator()); });
        _profiles.mutate([&present](auto& list) { list.push_back(present); });
        _currentProfile.set(present);
    }

    // Splits the rows at the first separator: with rows A, B, separator, C, the display's profiles
    // are A and B, the others C, and A becomes selected when nothing was selected before.
    bool pastSeparator = false;
    for (const auto& row : _profiles.peek()) {
        if (row.isSeparator()) {
            pastSeparator = true;
        } else if (!pastSeparator) {
            _currentDisplayProfiles.mutate([&row](auto& list) { list.push_back(row); });
            if (!_selectedProfile.peek()) _selectedProfile.set(row);
        } else {
            _otherProfiles.mutate([&row](auto& list) { list.push_back(row); });
        }
    }
}

void ColorProfileModule::getRegisteredProfiles() {
    // Both lists are cleared first, so any failure below leaves them empty.
    _factoryProfiles.set({});
    _customProfiles.set({});
    // The decimal ID is used only in the log lines.
    const auto id = std::to_string(displayID());
    const auto device = JvDisplayCreateUUIDFromDisplayID(static_cast<std::uint32_t>(displayID()));
    if (!device) {
        log(ulog::Level::error, "getRegisteredProfiles: JvDisplayCreateUUIDFromDisplayID failed (" + id,
            "getRegisteredProfiles()");
        return;
    }
    const auto info = PigmentorDeviceCopyDeviceInfo(kPigmentorDisplayDeviceClass, *device);
    if (!info) {
        log(ulog::Level::error, "getRegisteredProfiles: PigmentorDeviceCopyDeviceInfo failed (" + id,
            "getRegisteredProfiles()");
        return;
    }
    _factoryProfiles.set(registeredRecords(*info, kPigmentorFactoryProfiles));
    _customProfiles.set(registeredRecords(*info, kPigmentorCustomProfiles));
    log(ulog::Level::info,
        "Located " + std::to_string(_factoryProfiles.peek().size()) + " factory and " +
            std::to_string(_customProfiles.peek().size()) + " custom Pigmentor profiles.",
        "getRegisteredProfiles()");
}

namespace {

// The profile a listed profile's URL opens; none, logged, when there is no URL or it opens nothing.
PigmentorProfileRef openListedProfile(const PigmentorDictionary& profileInfo) {
    const auto* value = profileInfo.find(kPigmentorProfileURL);
    const auto* url = value ? std::get_if<JqURL>(value) : nullptr;
    if (!url) {
        log(ulog::Level::error, "The profile does not contain a URL " + profileInfo.description(),
            "isMatchingProfile(_:)");
        return nullptr;
    }
    auto profile = PigmentorProfileCreateWithURL(*url, nullptr);
    if (!profile)
        log(ulog::Level::error, "PigmentorProfileCreateWithURL failed for " + url->description(),
            "isMatchingProfile(_:)");
    return profile;
}

}  // namespace

std::optional<bool> ColorProfileModule::isMatchingProfile(const PigmentorDictionary& profileInfo) {
    return isMatchingProfile(openListedProfile(profileInfo));
}

std::optional<bool> ColorProfileModule::isMatchingProfile(const PigmentorProfileRef& profile) {
    if (!profile) return std::nullopt;
    // Compares the profile's make-and-model tag with the display's, read at construction.
    switch (makeAndModelFit(PigmentorProfileCopyTag(profile, "mmod"), _mmod)) {
        case ProfileFit::fits: return true;
        case ProfileFit::other: return false;
        case ProfileFit::unreadable:
            // An unreadable tag is logged and gives no answer, which makes processProfile drop the
            // profile.
            log(ulog::Level::error, "mmodData size != 40", "isMatchingProfile(_:)");
            return std::nullopt;
    }
    // Reached only for a value outside the three cases.
    return std::nullopt;
}

void ColorProfileModule::processProfile(const PigmentorDictionary& profileInfo) {
    // Opened once: the same profile answers the make-and-model question and makes the row.
    const auto profile = openListedProfile(profileInfo);
    const auto matched = isMatchingProfile(profile);
    // Profiles that cannot be opened or whose tag is unreadable are dropped here.
    if (!matched) return;
    auto record = ColorProfile::make(profile);
    if (!record) {
        log(ulog::Level::error, "Failed to create a ColorProfile from the profileInfo dictionary.",
            "processProfile(_:)");
        return;
    }
    // PQ and HLG based profiles are left out without a log line.
    if (PigmentorProfileIsPQBased(record->profile) || PigmentorProfileIsHLGBased(record->profile)) return;
    // Names beginning with any excluded prefix are left out and logged.
    for (auto prefix : kExcludeByName) {
        if (record->name.starts_with(prefix)) {
            log(ulog::Level::info, "excludeByName " + record->name, "processProfile(_:)");
            return;
        }
    }
    ColorProfileListEntry row{std::move(*record)};
    _profiles.mutate([&row, matched](std::vector<ColorProfileListEntry>& list) {
        // The separator is added with the first kept profile, so once any profile is kept the list
        // has one.
        if (std::none_of(list.begin(), list.end(), isSeparator)) list.push_back(ColorProfileListEntry::separator());
        if (*matched) {
            // A matching profile goes just before the separator, after earlier matches: rows A,
            // separator, C plus a matching B give A, B, separator, C; a non-matching D is appended
            // after C.
            list.insert(std::find_if(list.begin(), list.end(), isSeparator), std::move(row));
        } else {
            list.push_back(std::move(row));
        }
    });
}

void ColorProfileModule::validateCurrentDisplayProfile() {
    auto present = presentProfileEntry();
    // Nothing happens while the current row already is the display's profile.
    if (_currentProfile.peek() == present) return;
    log(ulog::Level::info, "Current profile does not match the one set on the display... changing",
        "validateCurrentDisplayProfile()");
    // Goes through setCurrentProfile, so the display's own profile is written back to it as well,
    // and the present-display check applies.
    setCurrentProfile(std::move(present));
}

ColorProfileListEntry ColorProfileModule::presentProfileEntry() const {
    // An unreadable profile gives an entry without a record, which reads as a separator.
    return ColorProfileListEntry{
        ColorProfile::make(PigmentorProfileCreateWithDisplayID(static_cast<std::uint32_t>(displayID())))};
}

}  // namespace displays
