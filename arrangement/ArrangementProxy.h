#pragma once

#include "arrangement/ArrangementGeometry.h"
#include "arrangement/ItemProxies.h"
#include "core/Forward.h"

#include "platform/Confluxa.h"
#include "platform/Notara.h"
#include "platform/Runtime.h"
#include "platform/runtime/Notification.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace displays {

// The model behind the arrangement canvas: one tile model per display of the manager,
// grouped by device, every display fitted into the 490 x 145 canvas area (narrower when the
// canvas is). It follows the
// manager's display map and the linked-device manager and lays itself out 100 ms after
// each request; while a drag runs its updates are paused and replayed at once afterwards.
// Its edits turn a finished drag into display origins, mirror sets and a new main display
// for the manager. One shared instance (shared()); a runtime reset drops it. Main actor.
class ArrangementProxy : public notara::Observable, public std::enable_shared_from_this<ArrangementProxy> {
public:
    static std::shared_ptr<ArrangementProxy> shared();
    ~ArrangementProxy();

    // State (observed reads).
    const std::vector<DeviceProxyRef>& deviceProxies() const { return _deviceProxies.get(); }
    const std::vector<DisplayItemProxyRef>& proxyList() const { return _proxyList.get(); }
    void setProxyList(std::vector<DisplayItemProxyRef> list) { _proxyList.set(std::move(list)); }
    const DisplayItemProxyRef& mirrorDisplayProxy() const { return _mirrorDisplayProxy.get(); }
    void setMirrorDisplayProxy(DisplayItemProxyRef proxy) { _mirrorDisplayProxy.set(std::move(proxy)); }
    const DisplayItemProxyRef& lastDraggedDisplayProxy() const { return _lastDraggedDisplayProxy.get(); }
    void setLastDraggedDisplayProxy(DisplayItemProxyRef proxy) { _lastDraggedDisplayProxy.set(std::move(proxy)); }
    std::int64_t localDisplayCount() const { return _localDisplayCount.get(); }
    JvPoint baseOffset() const { return _fit.baseOffset; }
    double currentScale() const { return _fit.scale; }
    bool menubarDrop() const { return _menubarDrop; }
    bool updatesQueued() const { return _updatesQueued.get(); }
    bool updatesPaused() const;
    void setUpdatesPaused(bool paused);
    // How many layouts have been applied (for tests and benches).
    std::uint64_t layoutCount() const { return _layoutCount; }

    // The width the canvas shows its tiles in: a canvas narrower than kCanvasWidth fits the
    // displays into the width it has. A new width lays the tiles out at once (after the
    // drag, while one runs).
    double canvasWidth() const { return _canvasWidth; }
    void setCanvasWidth(double shownWidth);

    // Asks for a rebuild and a layout 100 ms later (only logs while paused).
    void update();
    std::vector<DisplayItemProxyRef> rebuildProxyList();
    DisplayItemProxyRef displayProxy(const DisplayRef& display) const;
    void layoutProxies(std::vector<DisplayItemProxyRef> proxies);
    JvRect scaledRect(const JvRect& rect) const;

    // Edits.
    void applyDraggedPositions();
    void mirrorDraggedDisplay();
    void setMainDisplay(const DisplayItemProxyRef& proxy);
    bool isPlacementValid(const DisplayItemProxy& proxy) const;

    // Device proxies.
    std::vector<DeviceProxyRef> buildDeviceProxies(const std::vector<DisplayItemProxyRef>& proxies);
    void updateZOrder(DeviceProxy& device);
    void updateRoundedCorners(DeviceProxy& device);
    JvRect deviceOrigin(const DeviceProxy& device) const;
    JvPoint remoteDeviceOffset(const DeviceProxy& device, const std::vector<DeviceProxyRef>* others = nullptr) const;
    void displayWillReconfigureWithNotification(const ZqNotification& notification);

    // The first device proxy of this computer, or null.
    DeviceProxy* localDeviceProxy() const;

private:
    ArrangementProxy();
    void start();
    void startObservationLoop();
    void layoutNow();

    notara::Observed<std::vector<DeviceProxyRef>> _deviceProxies{*this, "deviceProxies"};
    notara::Observed<std::vector<DisplayItemProxyRef>> _proxyList{*this, "proxyList"};
    notara::Observed<DisplayItemProxyRef, notara::ByIdentity> _mirrorDisplayProxy{*this, "mirrorDisplayProxy"};
    notara::Observed<DisplayItemProxyRef, notara::ByIdentity> _lastDraggedDisplayProxy{*this,
                                                                                       "lastDraggedDisplayProxy"};
    notara::Observed<std::int64_t> _localDisplayCount{*this, "localDisplayCount", 0};
    CanvasFit _fit;
    double _canvasWidth = kCanvasWidth;
    std::optional<confluxa::Cancellable> _crossdeckCancellable;
    std::shared_ptr<DisplaysManager> _dMgr;
    bool _menubarDrop = false;
    std::optional<runtime::Task<>> _rebuildTask;
    std::optional<runtime::Task<>> _displayManagerObservationTask;
    notara::Observed<bool> _updatesQueued{*this, "_updatesQueued", false};
    notara::Observed<bool> _updatesPaused{*this, "_updatesPaused", false};
    std::uint64_t _layoutCount = 0;
};

}  // namespace displays
