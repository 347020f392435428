#pragma once

#include "shell/DeepLinkAnchorKey.h"

#include "platform/Notara.h"
#include "platform/Runtime.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class ZqWindow;
class TqDescCodable;
class PreferraHostProtocol;

namespace displays {

class DisplayNavigationState;

// The pane object: the pane's side of the settings application's contract, and the
// pane-wide view state the pages bind to. One shared instance; observed fields live on the
// main actor. willSelect, didUnselect, handleOpenParameter and revealElement may be called
// from any thread.
class PanorelExtension : public notara::Observable, public std::enable_shared_from_this<PanorelExtension> {
public:
    static std::shared_ptr<PanorelExtension> shared();
    ~PanorelExtension();

    std::shared_ptr<ZqWindow> zqWindow() const;
    void setWindow(std::shared_ptr<ZqWindow> window);

    std::shared_ptr<PreferraHostProtocol> settingsHost() const;
    void setSettingsHost(std::shared_ptr<PreferraHostProtocol> host);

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

    const std::vector<runtime::Task<>>& notificationTasks() const { return _notificationTasks.get(); }
    const std::optional<runtime::Task<>>& windowOcclusionStateTask() const { return _windowOcclusionStateTask.get(); }
    void setWindowOcclusionStateTask(std::optional<runtime::Task<>> task) { _windowOcclusionStateTask.set(std::move(task)); }

    void updateDiscoveryMode();
    void willSelect();
    void didUnselect();
    void handleOpenParameter(const TqDescCodable& tqDesc);
    void revealElement(const std::string& key);

private:
    PanorelExtension();
    struct SameWindow {
        bool operator()(const std::weak_ptr<ZqWindow>& a, const std::weak_ptr<ZqWindow>& b) const;
    };

    notara::Observed<std::weak_ptr<ZqWindow>, SameWindow> _zqWindow{*this, "zqWindow"};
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
