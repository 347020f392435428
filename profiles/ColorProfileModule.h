#pragma once

#include "profiles/ColorProfile.h"

#include "core/DisplayModule.h"

#include "platform/Notara.h"
#include "platform/Pigmentor.h"
#include "platform/runtime/Task.h"

#include <array>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

namespace displays {

// The colour-profile model of one display without presets: the installed display profiles,
// those made for this display (by the make and model in the profile) ahead of a separator
// row and the others after it; the row the display uses now and the row the customise
// sheet selects; the display's registered factory and custom profiles. Choosing a row makes
// it the display's custom default profile. It re-checks the current row when a device's
// profiles change and rebuilds its lists when the installed profiles change. Made by
// make(), owned by its display's module map; main actor only.
class ColorProfileModule : public DisplayModule {
public:
    static std::shared_ptr<ColorProfileModule> make(const DisplayRef& display);
    ~ColorProfileModule() override;
    std::string_view typeName() const override { return "ColorProfileModule"; }

    // Lists, rebuilt by refreshProfiles().
    const std::vector<ColorProfileListEntry>& currentDisplayProfiles() const { return _currentDisplayProfiles.get(); }
    const std::vector<ColorProfileListEntry>& otherProfiles() const { return _otherProfiles.get(); }
    const std::vector<ColorProfileListEntry>& profiles() const { return _profiles.get(); }
    const std::vector<ColorProfile>& factoryProfiles() const { return _factoryProfiles.get(); }
    const std::vector<ColorProfile>& customProfiles() const { return _customProfiles.get(); }
    const PigmentorMakeAndModel& mmod() const { return _mmod; }

    // The row the display uses. Setting a different row also selects it and, for a profile
    // row, makes that profile the display's custom default profile in a task.
    const std::optional<ColorProfileListEntry>& currentProfile() const;
    void setCurrentProfile(std::optional<ColorProfileListEntry> entry);

    // The customise sheet's selection and presentation.
    const std::optional<ColorProfileListEntry>& selectedProfile() const { return _selectedProfile.get(); }
    void setSelectedProfile(std::optional<ColorProfileListEntry> entry) { _selectedProfile.set(std::move(entry)); }
    // The profile the display refused when it was chosen, for the picker's alert; none once
    // the alert is dismissed.
    const std::optional<ColorProfile>& refusedProfile() const { return _refusedProfile.get(); }
    void setRefusedProfile(std::optional<ColorProfile> profile) { _refusedProfile.set(std::move(profile)); }
    bool showCustomizeSheet() const { return _showCustomizeSheet.get(); }
    void setShowCustomizeSheet(bool shown) { _showCustomizeSheet.set(shown); }
    // Whether the selected profile's file may be deleted: a regular file whose resolved path
    // lies in a profile folder the user may change.
    bool isSelectedProfileDeletable() const;

    // Rebuilding.
    void refreshProfiles();
    void getRegisteredProfiles();
    // Yes: made for this display; no: another's; none: not to be listed.
    std::optional<bool> isMatchingProfile(const PigmentorDictionary& profileInfo);
    std::optional<bool> isMatchingProfile(const PigmentorProfileRef& profile);
    void processProfile(const PigmentorDictionary& profileInfo);
    void validateCurrentDisplayProfile();

    // Profiles whose names begin with one of these are never listed.
    static constexpr std::array<std::string_view, 3> kExcludeByName{"Vantor Kelvex", "VantorKelvex", "Lumarch Display"};

private:
    explicit ColorProfileModule(const DisplayRef& display);
    void startNotificationTasks();
    ColorProfileListEntry presentProfileEntry() const;
    // After a refused write: shows the profile the display really uses, without writing it.
    void showPresentProfile();

    notara::Observed<std::vector<ColorProfileListEntry>> _currentDisplayProfiles{*this, "currentDisplayProfiles"};
    notara::Observed<std::vector<ColorProfileListEntry>> _otherProfiles{*this, "otherProfiles"};
    notara::Observed<std::vector<ColorProfileListEntry>> _profiles{*this, "profiles"};
    notara::Observed<std::optional<ColorProfileListEntry>> _selectedProfile{*this, "selectedProfile"};
    notara::Observed<bool> _showCustomizeSheet{*this, "showCustomizeSheet", false};
    notara::Observed<std::optional<ColorProfile>> _refusedProfile{*this, "refusedProfile"};
    std::vector<runtime::Task<>> _notificationTasks;
    PigmentorMakeAndModel _mmod;
    notara::Observed<std::vector<ColorProfile>> _factoryProfiles{*this, "factoryProfiles"};
    notara::Observed<std::vector<ColorProfile>> _customProfiles{*this, "customProfiles"};
    notara::Observed<std::optional<ColorProfileListEntry>> _currentProfile{*this, "_currentProfile"};
};

}  // namespace displays
