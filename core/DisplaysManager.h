#pragma once

#include "core/Display.h"
#include "core/DisplayFacts.h"
#include "core/Forward.h"
#include "core/ModuleType.h"
#include "core/PendingChanges.h"

#include "platform/Confluxa.h"
#include "platform/Notara.h"
#include "platform/Runtime.h"
#include "platform/basilon/ZqDateComponentsFormatter.h"
#include "platform/crossdeck/CrossdeckIdentifiers.h"
#include "platform/runtime/Notification.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace displays {

inline const ZqNotificationName kDisplaysWillReconfigureNotification = "DisplaysManager_DisplaysWillReconfigure";
inline const ZqNotificationName kDisplaysDidReconfigureNotification = "DisplaysManager_DisplaysDidReconfigure";
inline constexpr const char* kDisplaysDidReconfigureSuccessKey = "success";

// Restores a change that needed confirmation, given the display as the map holds it then.
using RestoreOperation = std::function<void(const DisplayRef&)>;
// Whether a display shows a change that waits for confirmation (it may take a while to).
using ChangeShown = std::function<bool(const Display&)>;
// One element of the update stream: "the displays may have changed".
struct DisplaysUpdate {};

// The one observable model of the display list: the map of displays by ID, the main and the
// selected display, the fallback desktop picture, the confirm-or-revert countdown and the
// origin transaction. One shared instance for the process (shared()); a runtime reset drops
// it, so each test gets a fresh one. It owns its displays, its notification tasks, the
// update stream with its debounced reader and the linked-device subscription. Main actor.
class DisplaysManager : public notara::Observable, public std::enable_shared_from_this<DisplaysManager> {
public:
    static std::shared_ptr<DisplaysManager> shared();
    ~DisplaysManager();

    // State (observed reads).
    // The displays by ID. Its readers are told once per finished rebuild that changed any
    // display's facts (DisplayFacts.h) or the set of IDs, never for the first phase alone.
    const DisplayMap& allDisplaysMap() const { return _allDisplaysMap.get(); }
    // The IDs of allDisplaysMap, ascending; its readers are told only when the set changes.
    const std::vector<DisplayID>& displayIDs() const { return _displayIDs.get(); }
    std::shared_ptr<const ZqImage> osHeroImage() const { return _osHeroImage.get(); }
    bool hasRemoteDevices() const { return _hasRemoteDevices.get(); }
    DisplayRef mainDisplay() const { return _mainDisplay.get(); }
    DisplayRef selectedDisplay() const;
    // Deactivates the modules of the display that was selected and activates those of the
    // new one; none never clears a selection once made.
    void setSelectedDisplay(DisplayRef display);
    bool isChangingConfiguration() const { return _isChangingConfiguration.get(); }
    bool displayStateChangedByRearrangement() const { return _displayStateChangedByRearrangement.get(); }
    const XwDisplayMgrPtr& displayManager() const { return _displayManager; }
    // Whether the machine still has the display of this ID. An unplugged display stays in
    // the map until the rebuild half a second after the notice; nothing acts on it in
    // between, so whatever acts on a display asks here first. A display of this computer is
    // asked of the display-panel model; a linked device's display (a synthetic ID, below 0)
    // is its device's to list, and the map follows the devices at once: it counts as there.
    static bool machineHasDisplay(DisplayID displayID);
    const std::map<CrossdeckDisplayID, DisplayID>& tessaryIDToDisplayID() const { return _tessaryIDToDisplayID.get(); }
    DisplayID nextDisplayID() const { return _nextDisplayID.get(); }

    // Rebuild of the display list: phase 1 now, phase 2 in a low-priority main task.
    void rebuildDisplaysList();
    void updateModules(ModuleType type);
    // The displays that module rules weigh a display against (a built-in display elsewhere,
    // the first ordinary display): the finished list while a rebuild brings the modules in
    // line, else the map. The reference stays good until the list is next replaced.
    const DisplayMap& displaysForModuleRules() const;

    // Confirm-or-revert countdown.
    bool showConfirmationAlert() const { return _showConfirmationAlert.get(); }
    void setShowConfirmationAlert(bool show);
    const std::string& countdownRemainingString() const { return _countdownRemainingString.get(); }
    double countdownSeconds() const { return _countdownSeconds.get(); }
    const std::optional<runtime::Task<>>& countdownTask() const { return _countdownTask.get(); }
    // The display of the newest change waiting for confirmation.
    const std::optional<DisplayID>& restoreDisplayID() const { return _restoreDisplayID.get(); }
    bool hasRestoreOperation() const { return !_pendingChanges.get().empty(); }
    bool hasRestoreOperation(DisplayID displayID) const { return _pendingChanges.get().contains(displayID); }
    bool hasRestoreOperation(DisplayID displayID, ModuleType setting) const {
        return _pendingChanges.get().contains(PendingKey{displayID, setting});
    }
    // The changes waiting for confirmation and where each stands.
    const PendingChanges& pendingChanges() const { return _pendingChanges.get(); }
    // Records a way back for a change of one setting of `display` (a display mode unless
    // said) about to be made. Each setting keeps one way back: while a change of the setting
    // waits, a newer one keeps the way back the setting had, to the value the person last
    // accepted. With `shown`, the confirmation is asked for only once a rebuild finds the
    // display showing the change, and the dialog's answer leaves a change its display does
    // not show yet waiting for its own question.
    void requestConfirmation(const DisplayRef& display, RestoreOperation restoreOperation, ChangeShown shown = {},
                             ModuleType setting = ModuleType::displayModes);
    // Gives up what waits for confirmation of one setting of a display, its way back dropped
    // unrun: a newer choice of that setting needs none, or the change needs none after all
    // (PendingEvent::supersede: not while the dialog asks about it), or the display did not
    // take the change up (PendingEvent::lapse). Other settings keep theirs.
    void dropConfirmation(DisplayID displayID, ModuleType setting, PendingEvent reason = PendingEvent::supersede);
    void confirmIfNeeded();
    void startCountdown();
    void countdownTick();
    void revertOperation();
    void completeOperation();

    // Origin transaction and the main display.
    void applyDisplayConfiguration(bool displaysRearranged);
    void setMainDisplay(const DisplayRef& display);

    // Mirroring.
    std::vector<DisplayRef> mirrorSet(const DisplayRef& display) const;
    void setMirrorSource(const DisplayRef& display, bool useBestMode);
    void mirror(const DisplayRef& display, const DisplayRef& target, bool useBestMode);

private:
    struct RebuildPhase2;
    struct Transaction;
    // Shows the module rules `displays` for as long as it lives.
    class ModuleRulesDisplays {
    public:
        ModuleRulesDisplays(DisplaysManager& manager, const DisplayMap& displays);
        ~ModuleRulesDisplays();
        ModuleRulesDisplays(const ModuleRulesDisplays&) = delete;
        ModuleRulesDisplays& operator=(const ModuleRulesDisplays&) = delete;

    private:
        DisplaysManager& _manager;
        const DisplayMap* _previous;
    };

    using UpdateStream = runtime::AsyncStream<DisplaysUpdate>;
    DisplaysManager();
    explicit DisplaysManager(std::pair<UpdateStream, UpdateStream::Continuation> updateStream);
    void start();
    void startDesktopThumbnailTask();
    void startNotificationTasks();
    void startDebouncedReader();
    void subscribeToCrossdeck();
    void writeMainDisplay(const DisplayRef& candidate);
    void finishRebuild(RebuildPhase2& phase);
    // Installs a finished rebuild's map, telling readers when its facts changed, and binds
    // the main and the selected display to the map's objects.
    void publishDisplays(const DisplayMap& displays);
    void addLinkedDisplays(RebuildPhase2& phase);
    void takeSyntheticID(const CrossdeckDisplayID& linked, DisplayID displayID);
    void cancelCountdownTask();
    runtime::Async<void> applyConfigurationChanges(bool displaysRearranged);
    void postTransactionResult(std::int32_t code);

    // Written only by publishDisplays(), which decides whether the write is news; a first
    // phase stores its map without telling anybody.
    notara::Observed<DisplayMap, notara::NeverEqual> _allDisplaysMap{*this, "allDisplaysMap"};
    notara::Observed<std::vector<DisplayID>> _displayIDs{*this, "displayIDs"};
    // The facts of the map as its readers were last told it.
    DisplayMapFacts _publishedFacts;
    notara::Observed<std::shared_ptr<const ZqImage>, SameImage> _osHeroImage;
    notara::Observed<bool> _hasRemoteDevices{*this, "hasRemoteDevices", false};
    // By object: another object for the same display ID is news to readers.
    notara::Observed<DisplayRef, notara::ByIdentity> _mainDisplay{*this, "mainDisplay"};
    notara::Observed<DisplayRef, notara::ByIdentity> _selectedDisplay{*this, "_selectedDisplay"};
    notara::Observed<bool> _showConfirmationAlert{*this, "showConfirmationAlert", false};
    notara::Observed<std::string> _countdownRemainingString{*this, "countdownRemainingString"};
    const ZqDateComponentsFormatter _countdownFormatter;
    notara::Observed<std::optional<runtime::Task<>>> _countdownTask{*this, "countdownTask"};
    notara::Observed<double> _countdownSeconds{*this, "countdownSeconds", 0.0};
    notara::Observed<bool> _isChangingConfiguration{*this, "isChangingConfiguration", false};
    // Ways back, one per setting with a change in _pendingChanges.
    struct WayBack {
        RestoreOperation operation;
        ChangeShown shown;
    };
    void forgetSettledWayBacks();
    // A display of the map that the display-panel model no longer lists: it is leaving, and
    // the next rebuild takes it out of the map. Linked devices' displays are never leaving here.
    bool isLeaving(DisplayID displayID) const;
    notara::Observed<std::optional<DisplayID>> _restoreDisplayID{*this, "restoreDisplayID"};
    notara::Observed<PendingChanges, notara::NeverEqual> _pendingChanges{*this, "restoreOperation"};
    std::map<PendingKey, WayBack> _wayBacks;
    const XwDisplayMgrPtr _displayManager;
    notara::Observed<std::map<CrossdeckDisplayID, DisplayID>> _tessaryIDToDisplayID{*this, "tessaryIDToDisplayID"};
    notara::Observed<DisplayID> _nextDisplayID;
    std::optional<std::vector<runtime::Task<>>> _observationTasks;
    std::optional<confluxa::Cancellable> _crossdeckCancellable;
    const UpdateStream _displaysUpdateStream;
    const UpdateStream::Continuation _displaysUpdateContinuation;
    std::optional<runtime::Task<>> _displaysUpdateObservationTask;
    notara::Observed<bool> _displayStateChangedByRearrangement{*this, "_displayStateChangedByRearrangement", false};
    // Origin transactions still running; the changing flag drops only when the last ends.
    std::size_t _runningTransactions = 0;
    // The finished list of the rebuild whose modules are being brought in line; null otherwise.
    const DisplayMap* _moduleRulesDisplays = nullptr;
};

}  // namespace displays
