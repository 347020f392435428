#pragma once

#include "core/DisplayModule.h"
#include "modes/ModeRules.h"

#include "platform/Morvane.h"
#include "platform/Notara.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace displays {

// Equality of observed mode lists: the same modes by number, in the same order.
struct SameModes {
    bool operator()(const std::vector<XwDisplayModeRef>& a, const std::vector<XwDisplayModeRef>& b) const;
};

// The display-mode model of one display: the mode it treats as current, the default mode,
// the mode to go back to, and the refresh rates of the current resolution. Every mode switch
// of the pane is a write of currentModeNumber: a safe mode is switched to at once, any other
// waits behind the unsafe-mode alert (presentRefreshAlert), and an update only follows what
// the display shows. Owned by its display's module map; main actor only.
class DisplayModesModule : public DisplayModule {
public:
    explicit DisplayModesModule(const DisplayRef& display);
    void update() override;
    std::string_view typeName() const override { return "DisplayModesModule"; }

    // The mode the model treats as current; while the alert is up, the requested mode.
    std::int32_t currentModeNumber() const { return _currentModeNumber.get(); }
    void setCurrentModeNumber(std::int32_t modeNumber);

    bool disableInteraction() const { return _disableInteraction.get(); }
    void setDisableInteraction(bool disable) { _disableInteraction.set(disable); }
    bool presentRefreshAlert() const { return _presentRefreshAlert.get(); }
    // The alert's presentation flag. The alert closing without an answer (its view went, the
    // pane was left) cancels the change it asked about, so no request stays in the way.
    void setPresentRefreshAlert(bool present);
    // The mode the unsafe-mode alert asks about while it waits for an answer.
    const std::optional<std::int32_t>& unsafeModeRequest() const { return _unsafeModeRequest; }

    // The current resolution's modes by kind, highest rate first.
    const std::vector<XwDisplayModeRef>& velomodeModes() const { return _velomodeModes.get(); }
    const std::vector<XwDisplayModeRef>& standardModes() const { return _standardModes.get(); }
    const std::vector<XwDisplayModeRef>& vrrModes() const { return _vrrModes.get(); }

    // Read at creation and never refreshed.
    std::int32_t defaultModeNumber() const { return _defaultModeNumber.get(); }
    std::int32_t previousModeNumber() const { return _previousModeNumber.get(); }

    // The mode of a resolution whose refresh rate comes closest to the current one.
    XwDisplayModeRef bestDisplayMode(const std::string& resolution);
    // The display's mode of a number; none, with an error line, when it has none.
    XwDisplayModeRef modeObjectForModeNumber(std::int32_t modeNumber) const;

    // The unsafe-mode alert's "OK" and "Cancel".
    void proceedWithUnsafeModeSwitch();
    void cancelInflightModeChange();

    void selectDefaultMode();
    bool canSelectDefaultMode() const;
    void updateRefreshRateLists();

private:
    // Starts a switch to `mode`, sent unless the display will end up showing it anyway; with
    // `confirming`, a switch that finds the mode already shown drops the confirmation just
    // requested for it. While the display has not taken the mode up after kSettingTakeUpTime,
    // the switch did not happen: what waited for its confirmation is given up, and the model
    // (and the resolution shown) follow the mode the display has.
    void switchToMode(const XwDisplayModeRef& mode, bool confirming = false);
    // A safe choice supersedes the display-mode change that waited for confirmation: that
    // change is given up, other settings keep theirs. Answers whether there was one.
    bool supersedePendingChange();
    // The resolution section shows the mode this model holds.
    void refreshResolutionSelection();
    void followUnchangedDisplay(std::uint64_t generation, std::int32_t requested);
    // Writes a mode number back (Cancel, Revert). A safe mode is written as any choice is; one
    // that is not safe is stored without raising the alert again and, with `switchBack`,
    // switched to unless the display shows it.
    void takeBack(std::int32_t modeNumber, bool switchBack);
    std::int32_t shownModeNumber() const;
    // The display is no longer in the manager's list (or gone altogether).
    bool hasLeft() const;
    std::string label() const;

    notara::Observed<std::int32_t> _currentModeNumber{*this, "currentModeNumber", 0};
    notara::Observed<bool> _disableInteraction{*this, "disableInteraction", false};
    notara::Observed<bool> _presentRefreshAlert{*this, "presentRefreshAlert", false};
    notara::Observed<std::vector<XwDisplayModeRef>, SameModes> _velomodeModes{*this, "velomodeModes"};
    notara::Observed<std::vector<XwDisplayModeRef>, SameModes> _standardModes{*this, "standardModes"};
    notara::Observed<std::vector<XwDisplayModeRef>, SameModes> _vrrModes{*this, "vrrModes"};
    notara::Observed<std::int32_t> _defaultModeNumber{*this, "_defaultModeNumber", 0};
    notara::Observed<std::int32_t> _previousModeNumber{*this, "_previousModeNumber", 0};
    bool _updateSync = false;
    // True while Cancel or Revert writes a mode back: that is no new choice.
    bool _takingBack = false;
    std::optional<std::int32_t> _unsafeModeRequest;
    std::uint64_t _switchGeneration = 0;
    // Modes sent that the display has not shown yet.
    SwitchesUnderWay _switchesUnderWay;
};

}  // namespace displays
