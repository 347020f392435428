#pragma once

#include "shell/DeepLinkAnchorKey.h"

#include "platform/Notara.h"
#include "platform/Preferra.h"
#include "platform/Runtime.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

class ZqWindow;

namespace displays {

class DisplayNavigationState;

// The discovery rule of the add-display menu: detailed exactly when the pane's window is
// known, the application is active, the pane is selected and the window's occlusion state
// has the visible flag (2); presence otherwise. Pure.
bool wantsDetailedDiscovery(bool hasWindow, bool isActive, bool isSelected, std::uint64_t occlusionState);

// The pane object: the pane's side of the settings application's contract, and the
// pane-wide view state the pages bind to. One shared instance; observed fields live on the
// main actor. willSelect, didUnselect, handleOpenParameter and revealElement may be called
// from any thread: they log and decode there and change state in main-actor tasks.
class PanorelExtension : public notara::Observable,
                         public PreferraProtocol,
                         public std::enable_shared_from_this<PanorelExtension> {
public:
    // The process's pane object, made on first use (a runtime reset drops it).
    static std::shared_ptr<PanorelExtension> shared();
    // A pane object of its own, initialised and started like the shared one; for tests that
    // need to see one go away. Main actor.
    static std::shared_ptr<PanorelExtension> make();
    // Teardown: cancels the activation tasks in order and empties their list, then cancels
    // the occlusion task.
    ~PanorelExtension() override;

    // The window the root view is shown in, held weakly. setWindow stores it; a window
    // (even the same one again) gets a new occlusion task in place of the old one, while
    // nil is only stored and leaves the old task following the old window.
    std::shared_ptr<ZqWindow> zqWindow() const;
    void setWindow(std::shared_ptr<ZqWindow> window);

    // The host object, stored as the host hands it over (any thread) and never called.
    std::shared_ptr<PreferraHostProtocol> settingsHost() const override;
    void setSettingsHost(std::shared_ptr<PreferraHostProtocol> host) override;

    bool isActive() const { return _isActive.get(); }
    void setIsActive(bool value) { _isActive.set(value); }
    bool isSelected() const { return _isSelected.get(); }
    void setIsSelected(bool value) { _isSelected.set(value); }

    const std::shared_ptr<DisplayNavigationState>& displayNavigationState() const { return _displayNavigationState; }

    bool showAdvancedSettingsSheet() const { return _showAdvancedSettingsSheet.get(); }
    void setShowAdvancedSettingsSheet(bool value) { _showAdvancedSettingsSheet.set(value); }
    bool showArrangementSheet() const { return _showArrangementSheet.get(); }
    void setShowArrangementSheet(bool value) { _showArrangementSheet.set(value); }
    bool showDusklumeSheet() const { return _showDusklumeSheet.get(); }
    void setShowDusklumeSheet(bool value) { _showDusklumeSheet.set(value); }
    DeepLinkAnchorKey scrollTarget() const { return _scrollTarget.get(); }
    void setScrollTarget(DeepLinkAnchorKey value) { _scrollTarget.set(value); }

    // Two-way bindings for the toolkit (they keep the pane object alive).
    notara::Binding<bool> showAdvancedSettingsSheetBinding();
    notara::Binding<bool> showArrangementSheetBinding();
    notara::Binding<bool> showDusklumeSheetBinding();
    notara::Binding<DeepLinkAnchorKey> scrollTargetBinding();

    // The activation tasks (become-active first) and the current window's occlusion task.
    const std::vector<runtime::Task<>>& notificationTasks() const { return _notificationTasks.get(); }
    void setNotificationTasks(std::vector<runtime::Task<>> tasks) { _notificationTasks.set(std::move(tasks)); }
    const std::optional<runtime::Task<>>& windowOcclusionStateTask() const { return _windowOcclusionStateTask.get(); }
    void setWindowOcclusionStateTask(std::optional<runtime::Task<>> task) {
        _windowOcclusionStateTask.set(std::move(task));
    }

    // Switches the add-display menu's discovery by wantsDetailedDiscovery; every evaluation
    // sends its mode, the same one again included. Main actor.
    void updateDiscoveryMode();

    // Selection, any thread: logs at once; a main-actor task then writes isSelected and
    // re-evaluates discovery.
    void willSelect() override;
    void didUnselect() override;

    // Deep links, any thread. An open parameter's bytes are the key; a key names a section
    // to scroll to or a sheet to open half a second later.
    void handleOpenParameter(const TqDescCodable& tqDesc);
    void revealElement(const std::string& key);
    // revealElement, giving the main-actor task it started (none for an unknown key). The
    // pane keeps no such task and never cancels one.
    std::optional<runtime::Task<>> requestReveal(const std::string& key);

    // The host's selectors.
    bool respondsToSelector(std::string_view selector) const override;
    void handleOpenParameterWithTqDesc(const TqDescCodable& tqDesc) override { handleOpenParameter(tqDesc); }
    void revealElementForKey(const std::string& key) override { revealElement(key); }

private:
    PanorelExtension();
    void startActivationTasks();
    runtime::Task<> followActivation(const std::string& notificationName, bool active);
    runtime::Task<> followOcclusion(std::shared_ptr<ZqWindow> window);

    // Windows are the same when they are the same object; a window that has gone reads as none.
    struct SameWindow {
        bool operator()(const std::weak_ptr<ZqWindow>& a, const std::weak_ptr<ZqWindow>& b) const;
    };

    notara::Observed<std::weak_ptr<ZqWindow>, SameWindow> _zqWindow{*this, "zqWindow"};
    mutable std::mutex _settingsHostMutex;
    std::shared_ptr<PreferraHostProtocol> _settingsHost;
    notara::Observed<bool> _isActive{*this, "isActive", false};
    notara::Observed<bool> _isSelected{*this, "isSelected", false};
    std::shared_ptr<DisplayNavigationState> _displayNavigationState;
    notara::Observed<bool> _showAdvancedSettingsSheet{*this, "showAdvancedSettingsSheet", false};
    notara::Observed<bool> _showArrangementSheet{*this, "showArrangementSheet", false};
    notara::Observed<bool> _showDusklumeSheet{*this, "showDusklumeSheet", false};
    notara::Observed<DeepLinkAnchorKey> _scrollTarget{*this, "scrollTarget", DeepLinkAnchorKey::displaysSection};
    notara::Observed<std::vector<runtime::Task<>>> _notificationTasks{*this, "notificationTasks"};
    notara::Observed<std::optional<runtime::Task<>>> _windowOcclusionStateTask{*this, "windowOcclusionStateTask"};
};

}  // namespace displays
