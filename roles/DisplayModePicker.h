#pragma once

#include "core/DisplayModule.h"
#include "core/DisplaysLocalizedError.h"
#include "roles/DisplayMode.h"

#include "platform/Notara.h"
#include "platform/basilon/ZqError.h"

#include <memory>
#include <string_view>
#include <vector>

class CrossdeckDevice;

namespace displays {

// The role model of one display: its current role, derived afresh from the display after
// every rebuild, and for a member of a mirror set the set's members and its source (what
// "Optimize for" chooses). Writing displayMode applies a role; remote connects and
// disconnects that fail land in displayModeError, or in the add-display menu's alert once
// the display has left the display map or when the picker serves a tile's menu. Owned by
// its display's module map (the settings page's picker) or by a tile menu; main actor only.
class DisplayModePicker : public DisplayModule {
public:
    DisplayModePicker(const DisplayRef& display, bool needsHeader, bool settingsView);
    std::string_view typeName() const override { return "DisplayModePicker"; }

    // Derives the members of the mirror set, its source and the role from the display.
    void update() override;

    // The picker serves the settings page (sentence-case texts and the "Use as" label).
    bool settingsView() const { return _settingsView; }
    // Outside the settings page: the menu shows the display's label; it also decides whether
    // the menu offers "Stop Mirroring".
    bool needsHeader() const { return _needsHeader; }
    // The "Optimize for" picker may be shown: false for a tablet display, fixed at creation.
    bool showOptimize() const { return _showOptimize; }

    // The display IDs of the members of the display's mirror set, in the manager's order.
    const std::vector<DisplayID>& optimizeForDisplayMap() const { return _optimizeForDisplayMap.get(); }
    // The member that is the set's source (the display's own ID when not mirrored). Writing
    // asks the manager to make that display the source and stores nothing: the reading
    // changes with the next update().
    DisplayID optimizeForDisplay() const;
    void setOptimizeForDisplay(DisplayID displayID);

    // The current role: the derived one, or the value last written until the next update().
    const DisplayMode& displayMode() const;
    // Logs the change and applies the role to the display.
    void setDisplayMode(const DisplayMode& mode);

    // The last failure of a remote connect or disconnect made by a role change.
    std::shared_ptr<const DisplaysLocalizedError> displayModeError() const { return _displayModeError.get(); }
    void setDisplayModeError(std::shared_ptr<const DisplaysLocalizedError> error) {
        _displayModeError.set(std::move(error));
    }

private:
    void applyDisplayMode(const DisplayMode& mode);
    void saveScreenRects();
    void mirrorToLinkedDevice(const DisplayMode& mode, const DisplayRef& target);
    void linkKeyboardAndPointer(const DisplayMode& mode);
    void startBeamora(const DisplayMode& mode);
    void reportError(ZqErrorRef error);
    std::shared_ptr<DisplayModePicker> self();

    const bool _settingsView;
    const bool _needsHeader;
    const bool _showOptimize;
    notara::Observed<std::vector<DisplayID>> _optimizeForDisplayMap{*this, "optimizeForDisplayMap"};
    notara::Observed<DisplayID> _optimizeForDisplay;
    notara::Observed<DisplayMode> _displayMode{*this, "_displayMode"};
    notara::Observed<std::shared_ptr<const DisplaysLocalizedError>, notara::NeverEqual> _displayModeError{
        *this, "displayModeError"};
};

// Sends the display-mode modules of every display an update() 500 ms from now, on main; a
// cancelled wait logs and refreshes nothing.
void refreshDisplayModesLater();

}  // namespace displays
