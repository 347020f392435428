#pragma once

#include "core/DisplayModule.h"
#include "modes/DisplayModesModule.h"
#include "modes/ModeRules.h"
#include "roles/DisplayAdvancedSettingsController.h"

#include "platform/Notara.h"
#include "platform/windowserver/Jvs.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace displays {

// The resolution model of one display: whether its resolutions are offered as a grid of
// scaled sizes (chiclets) or as a list, the resolution strings shown, the display's group
// for the grid's layout, the selected string, a low-resolution choice waiting for the
// user's confirmation, the grid buttons safe boot disables, and the dynamic-geometry switch.
// A chosen string becomes a mode through its modes model (the display's DisplayModesModule,
// handed over by the resolution section). Registered for the window server's
// dynamic-geometry notifications while it lives. Owned by its display's module map; main
// actor only.
class ResolutionModule : public DisplayModule, public ResolutionStringsSource {
public:
    explicit ResolutionModule(const DisplayRef& display);
    ~ResolutionModule() override;
    void update() override;
    std::string_view typeName() const override { return "ResolutionModule"; }

    // Stored state.
    const std::optional<std::string>& hoveredResolution() const { return _hoveredResolution.get(); }
    void setHoveredResolution(std::optional<std::string> resolution) { _hoveredResolution.set(std::move(resolution)); }
    // A module of the same display replaces the reference without a notification.
    const std::shared_ptr<DisplayModesModule>& modesModel() const { return _modesModel.get(); }
    void setModesModel(std::shared_ptr<DisplayModesModule> model);
    // The modes model went back to the mode the display shows: so does the selection, unless
    // a choice waits for confirmation.
    void followModesModel();
    bool preferChicletView() const { return _preferChicletView.get(); }
    void setPreferChicletView(bool prefer);
    const std::optional<std::string>& pendingSelectedResolutionString() const {
        return _pendingSelectedResolutionString.get();
    }
    void setPendingSelectedResolutionString(std::optional<std::string> resolution);
    const std::vector<std::string>& resolutionStringsForCurrentView() const {
        return _resolutionStringsForCurrentView.get();
    }
    const std::string& selectedResolution() const { return _selectedResolution.get(); }
    void setSelectedResolution(std::string resolution) { _selectedResolution.set(std::move(resolution)); }
    bool userMustConfirmPendingResolution() const { return _userMustConfirmPendingResolution.get(); }
    void setUserMustConfirmPendingResolution(bool must) { _userMustConfirmPendingResolution.set(must); }
    ResolutionActiveGroup activeGroup() const { return _activeGroup.get(); }
    bool allowChicletView() const { return _allowChicletView.get(); }
    bool showAllModes() const { return _showAllModes.get(); }
    void setShowAllModes(bool showAll);

    // Derived from the modes model and the platform at each read.
    std::string currentResolutionString() const;
    std::string defaultResolutionString() const;
    std::int64_t defaultResolutionIndex() const;
    std::string labelForResolution(const std::string& resolution) const;
    bool showsScaledPerformanceWarning() const;
    bool isDynamicGeometryEnabled() const;
    void setDynamicGeometryEnabled(bool enabled);

    // Operations of the resolution views.
    void selectResolution(const std::string& resolution);
    // The list's selection: a write of none is refused with an error line.
    notara::Binding<std::optional<std::string>> boundSelectedResolution();
    void confirmPendingResolution();
    void toggleShowAsList();
    bool shouldDisableChicletForSafeMode(std::int64_t index) const;

    // Rebuilds the strings shown for the present grid-or-list choice.
    void updateResolutionStrings() override;
    void updateActiveGroup();
    void updateChicletAvailability();

private:
    struct Capability {
        bool fourK = false;
        bool any = false;
    };
    Capability capability() const;
    bool showAsList() const;
    static void dynamicGeometryChanged(JvsNotificationType type, void* data, std::size_t length, void* context);

    notara::Observed<std::optional<std::string>> _hoveredResolution{*this, "hoveredResolution"};
    notara::Observed<std::shared_ptr<DisplayModesModule>, SameModuleDisplay> _modesModel{*this, "modesModel"};
    notara::Observed<bool> _preferChicletView{*this, "preferChicletView", false};
    notara::Observed<std::optional<std::string>> _pendingSelectedResolutionString{*this,
                                                                                  "pendingSelectedResolutionString"};
    notara::Observed<std::vector<std::string>> _resolutionStringsForCurrentView{*this,
                                                                                "resolutionStringsForCurrentView"};
    notara::Observed<std::string> _selectedResolution{*this, "selectedResolution"};
    notara::Observed<bool> _userMustConfirmPendingResolution{*this, "userMustConfirmPendingResolution", false};
    notara::Observed<ResolutionActiveGroup> _activeGroup{*this, "activeGroup",
                                                         ResolutionActiveGroup::activeGroupCrisplane};
    notara::Observed<bool> _allowChicletView{*this, "_allowChicletView", false};
    notara::Observed<bool> _showAllModes{*this, "showAllModes", false};
};

}  // namespace displays
