/*
 * Models the arrangement canvas's tiles and devices. A DisplayItemProxy keeps its state in
 * Observed fields; for a tile of a remote device, its drag offset, selection and drag rectangle go
 * to the shared DeviceProxy, so all tiles of that device move together. While dragged, a
 * RemoteDeviceProxy asks the model for a live offset instead of the one from the last layout. The
 * free functions turn a tile's mirror count and z-order into its shade and stacking shift, and
 * resetForLayout clears per-layout state before a layout fills it in again.
 */
#include "arrangement/ItemProxies.h"

#include "arrangement/ArrangementProxy.h"
#include "core/Display.h"
#include "core/DisplaysLogger.h"
#include "core/DisplaysManager.h"

#include <algorithm>

namespace displays {

namespace {

// Each layer behind the top one shifts by 8 points, for at most two layers.
constexpr std::int64_t kLayerOffset = 8;
constexpr std::int64_t kMaxCompositeLayers = 2;
constexpr double kOpacityDark = 0.7;
constexpr double kOpacityLight = 0.4;
constexpr double kOpacityNone = 0.0;

}  // namespace

RemoteDeviceProxy::RemoteDeviceProxy(std::shared_ptr<const CrossdeckDevice> device,
                                     std::weak_ptr<ArrangementProxy> model)
    : _theDevice(std::move(device)), _model(std::move(model)) {
    // This flag is what makes deviceIsRemote true for every tile bound to this device.
    isRemote = true;
}

JvPoint RemoteDeviceProxy::deviceOffset() const {
    // The layout's offset is used when nothing is dragged, or when the model has been released.
    if (!dragging) return _deviceOffsetOfLayout;
    const auto model = _model.lock();
    return model ? model->remoteDeviceOffset(*this) : _deviceOffsetOfLayout;
}

double mirrorShadeOpacity(std::int64_t mirrorsInSet, std::int64_t zOrder) {
    // No mirrors gives 0; a tile behind the top one (zOrder not 0) gives 0.4; the top tile with
    // one mirror gives 0.4, and with two or more mirrors 0.7.
    if (mirrorsInSet < 1) return kOpacityNone;
    if (zOrder != 0) return kOpacityLight;
    if (mirrorsInSet == 1) return kOpacityLight;
    return kOpacityDark;
}

double stackingShift(std::int64_t zOrder) {
    // zOrder 1 gives 8, 2 gives 16, and 5 still gives 16 because the layers are capped at two.
    if (zOrder == 0) return 0;
    return static_cast<double>(std::min(zOrder, kMaxCompositeLayers) * kLayerOffset);
}

DisplayItemProxy::DisplayItemProxy(DisplayRef display)
    : _display(*this, "display", std::move(display)),
      _screenBorders(ScreenBorders::make(_display.peek()->displayID())) {
    // noMenu is already the field's default, so only hasMenu needs storing, and it is stored
    // without a notification.
    if (styleOfDisplay() == MenuBarStyle::hasMenu) _menuBarStyle.storeWithoutNotifying(MenuBarStyle::hasMenu);
}

DisplayID DisplayItemProxy::id() const { return _display.peek()->displayID(); }

void DisplayItemProxy::setDisplay(DisplayRef display) {
    // Only another object for the same display: the tile's identity is its display ID.
    if (!display || display->displayID() != id()) return;
    _display.set(std::move(display));
}

MenuBarStyle DisplayItemProxy::styleOfDisplay() const {
    // A linked device's Pellin display never shows the menu bar, even when it reports having one.
    const bool linkedTablet = display()->remoteDisplay() && display()->isPellin();
    return display()->hasMenuBar() && !linkedTablet ? MenuBarStyle::hasMenu : MenuBarStyle::noMenu;
}

bool DisplayItemProxy::deviceIsRemote() const {
    const auto device = _deviceProxy.get().lock();
    // A released device counts as local, so callers fall back to the tile's own fields.
    if (!device) {
        logConstant(ulog::Level::error, "_deviceProxy was released. Returning false", "deviceIsRemote");
        return false;
    }
    return device->isRemote;
}

DeviceProxy* DisplayItemProxy::deviceProxy() const {
    access("deviceProxy");
    return _deviceProxy.get().lock().get();
}

void DisplayItemProxy::setDeviceProxy(const DeviceProxyRef& device) {
    withMutation("deviceProxy", [&] {
        // _deviceProxy is NeverEqual, so any set would notify; comparing with the stored raw
        // pointer notifies only when the device object changes and otherwise replaces the weak
        // reference silently.
        if (_deviceProxyIdentity != device.get()) {
            _deviceProxy.set(device);
        } else {
            _deviceProxy.storeWithoutNotifying(device);
        }
        _deviceProxyIdentity = device.get();
    });
}

JvSize DisplayItemProxy::dragOffset() const {
    access("dragOffset");
    // For a remote tile the device's shared offset is returned instead of the tile's own.
    if (deviceIsRemote()) return _deviceProxy.get().lock()->dragOffset;
    return _dragOffset.get();
}

void DisplayItemProxy::setDragOffset(JvSize offset) {
    withMutation("dragOffset", [&] {
        // The tile's own field is written too, so observers of dragOffset are notified either way.
        if (deviceIsRemote()) _deviceProxy.peek().lock()->dragOffset = offset;
        _dragOffset.set(offset);
    });
}

MenuBarStyle DisplayItemProxy::menuBarStyle() const {
    access("menuBarStyle");
    return _menuBarStyle.get();
}

void DisplayItemProxy::setMenuBarStyle(MenuBarStyle style) {
    withMutation("menuBarStyle", [&] { _menuBarStyle.set(style); });
}

void DisplayItemProxy::setSelected(bool selected) {
    _selected.set(selected);
    // Selecting a remote tile marks its whole device as dragging, which switches
    // RemoteDeviceProxy::deviceOffset to the model's live offset.
    if (deviceIsRemote()) _deviceProxy.peek().lock()->dragging = selected;
}

void DisplayItemProxy::moveProxyOrigin(double dx, double dy) {
    // Two separate mutations, so observers are notified once for x and once for y.
    _proxyRect.mutate([&](JvRect& rect) { rect.origin.x += dx; });
    _proxyRect.mutate([&](JvRect& rect) { rect.origin.y += dy; });
}

std::shared_ptr<const ZqImage> DisplayItemProxy::tileImage() const {
    // A mirror shows its source's desktop picture; a source ID of 0 means not mirrored, and a
    // source missing from the map falls back to the display's own picture.
    if (const DisplayID source = display()->mirrorMasterDisplayID(); source != 0) {
        const auto& map = DisplaysManager::shared()->allDisplaysMap();
        if (const auto found = map.find(source); found != map.end()) return found->second->desktopImage();
    }
    return display()->desktopImage();
}

double DisplayItemProxy::mirrorShadeOpacity() const { return displays::mirrorShadeOpacity(mirrorsInSet(), zOrder()); }

JvPoint DisplayItemProxy::tileOffset() const {
    const JvSize drag = dragOffset();
    const double shift = stackingShift(zOrder());
    // A drag of (10, 5) at zOrder 1 gives (18, 13); a remote display then adds its device's
    // offset.
    JvPoint offset{drag.width + shift, drag.height + shift};
    if (display()->remoteDisplay()) {
        if (const auto* device = deviceProxy()) {
            const JvPoint deviceOffset = device->deviceOffset();
            offset.x += deviceOffset.x;
            offset.y += deviceOffset.y;
        }
    }
    return offset;
}

JvRect DisplayItemProxy::hitTestRect() const {
    const JvRect rect = proxyRect();
    const auto* device = deviceProxy();
    // A tile with no device is hit-tested at its plain rectangle; with any device, that device's
    // offset is added.
    if (!device) return rect;
    const JvPoint offset = device->deviceOffset();
    return offsetRect(rect, offset.x, offset.y);
}

JvRect DisplayItemProxy::dragRect() const {
    // A remote tile drags its device's whole rectangle, which is written without notifying.
    if (deviceIsRemote()) return _deviceProxy.get().lock()->deviceProxyRect;
    return proxyRect();
}

void DisplayItemProxy::moveDragRect(JvPoint origin) {
    if (deviceIsRemote()) {
        _deviceProxy.peek().lock()->deviceProxyRect.origin = origin;
        return;
    }
    // x and y are set one after the other, each with a notifying set, as in moveProxyOrigin.
    JvRect rect = _proxyRect.peek();
    rect.origin.x = origin.x;
    _proxyRect.set(rect);
    rect.origin.y = origin.y;
    _proxyRect.set(rect);
}

void DisplayItemProxy::resetForLayout() {
    // A proxy met for the first time has no device yet: that is not a released device.
    withMutation("dragOffset", [&] {
        // For a remote tile the shared device offset is cleared as well.
        if (const auto device = _deviceProxy.peek().lock(); device && device->isRemote) device->dragOffset = JvSize{};
        _dragOffset.set(JvSize{});
    });
    // Checked first so that values already at 0 send no notification; the menu-bar style is then
    // recomputed from the display.
    if (_mirrorsInSet.peek() != 0) _mirrorsInSet.set(0);
    if (_zOrder.peek() != 0) _zOrder.set(0);
    setMenuBarStyle(styleOfDisplay());
}

}  // namespace displays
