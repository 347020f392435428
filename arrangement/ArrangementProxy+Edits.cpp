#include "arrangement/ArrangementProxy.h"
#include "core/Display.h"
#include "core/DisplaysLogger.h"
#include "core/DisplaysManager.h"
#include "core/TabletDisplay.h"
#include "core/TessaryDeviceDisplay.h"

#include "platform/crossdeck/CrossdeckDevice.h"
#include "platform/morvane/XwDisplayMgr.h"

namespace displays {

namespace {

constexpr const char* kEditsLogFile = "ArrangementProxy";

bool isZero(JvSize size) { return size.width == 0 && size.height == 0; }

// Moves a display's origin with two observed writes, x then y; the size stays.
void moveOrigin(Display& display, double x, double y) {
    JvRect rect = display.screenRect();
    rect.origin.x = x;
    display.setScreenRect(rect);
    rect.origin.y = y;
    display.setScreenRect(rect);
}

// Each display's place before the drag is applied: the configuration tells the displays that
// moved from those that did not by it.
void saveScreenRects(const std::vector<DeviceProxyRef>& devices) {
    for (const auto& device : devices) {
        for (const auto& proxy : device->displayProxies) {
            const auto& display = proxy->display();
            display->setSavedScreenRect(display->screenRect());
        }
    }
}

// The display with the menu bar stays at the origin: when it was dragged, every other
// display of this computer that mirrors none and was not dragged itself takes the opposite
// offset instead, and so does every linked device left in place. Answers whether it was
// dragged.
bool keepMenuBarDisplayInPlace(DeviceProxy* local, const std::vector<DeviceProxyRef>& devices) {
    if (!local) return false;
    DisplayItemProxyRef held;
    for (const auto& proxy : local->displayProxies) {
        if (proxy->display()->hasMenuBar() && !isZero(proxy->dragOffset())) {
            held = proxy;
            break;
        }
    }
    if (!held) return false;
    const JvSize offset = held->dragOffset();
    const JvSize opposite{-offset.width, -offset.height};
    for (const auto& proxy : local->displayProxies) {
        if (proxy->display()->mirrorMasterDisplayID() == 0 && isZero(proxy->dragOffset())) {
            proxy->setDragOffset(opposite);
        }
    }
    // Linked devices keep their place beside the main display as well: left behind,
    // they would overlap the displays that moved the other way.
    for (const auto& device : devices) {
        if (!device->isRemote || device->displayProxies.empty() || !isZero(device->dragOffset)) continue;
        device->displayProxies.front()->setDragOffset(opposite);
    }
    held->setDragOffset(JvSize{});
    return true;
}

// A mirrored display of a linked device takes the displays of its device that mirror it
// along to its new origin.
void moveLinkedMirrors(const DisplayItemProxy& proxy, const Display& display, double x, double y) {
    if (!display.remoteDisplay() || !display.isMirrored()) return;
    auto* owner = proxy.deviceProxy();
    if (!owner) return;
    for (const auto& member : owner->displayProxies) {
        const auto* linked = dynamic_cast<const TessaryDeviceDisplay*>(member->display().get());
        if (linked && linked->mirrorID() == display.displayID()) moveOrigin(*member->display(), x, y);
    }
}

// Moves every display that mirrors none by its drag offset on the canvas, turned into display
// coordinates by `fit`. Answers whether any display moved.
bool moveDraggedDisplays(const std::vector<DeviceProxyRef>& devices, const CanvasFit& fit) {
    bool moved = false;
    for (const auto& device : devices) {
        for (const auto& proxy : device->displayProxies) {
            const auto& display = proxy->display();
            if (display->mirrorMasterDisplayID() != 0) continue;
            const JvSize drag = proxy->dragOffset();
            if (isZero(drag)) continue;
            const JvRect rect = proxy->proxyRect();
            const auto x = displayCoordinate(rect.origin.x, fit.baseOffset.x, drag.width, fit.scale);
            const auto y = displayCoordinate(rect.origin.y, fit.baseOffset.y, drag.height, fit.scale);
            if (!x || !y) {
                log(ulog::Level::error,
                    "Not moving display " + std::to_string(display->displayID()) + ": its position is not a number",
                    "applyDraggedPositions()", kEditsLogFile, __LINE__);
                continue;
            }
            moveOrigin(*display, *x, *y);
            moved = true;
            moveLinkedMirrors(*proxy, *display, *x, *y);
        }
    }
    return moved;
}

}  // namespace

void ArrangementProxy::applyDraggedPositions() {
    const auto devices = _deviceProxies.peek();
    saveScreenRects(devices);
    const bool mainHeld = keepMenuBarDisplayInPlace(localDeviceProxy(), devices);
    const bool moved = moveDraggedDisplays(devices, _fit);
    if (mainHeld || moved) _dMgr->applyDisplayConfiguration(true);
}

void ArrangementProxy::mirrorDraggedDisplay() {
    const auto target = _mirrorDisplayProxy.peek();
    const auto dragged = _lastDraggedDisplayProxy.peek();
    if (target && dragged) {
        _dMgr->mirror(target->display(), dragged->display(), false);
        _mirrorDisplayProxy.set(nullptr);
        _lastDraggedDisplayProxy.set(nullptr);
        return;
    }
    if (!dragged) return;
    const auto& manager = _dMgr->displayManager();
    if (manager && manager->isAnyDisplayMirrored()) {
        manager->stopMirroringForDisplay(dragged->display()->representedDisplay());
        _lastDraggedDisplayProxy.set(nullptr);
    }
}

void ArrangementProxy::setMainDisplay(const DisplayItemProxyRef& proxy) {
    _menubarDrop = true;
    _dMgr->setMainDisplay(proxy->display());
    log(ulog::Level::info, "Set the main display to: " + proxy->display()->localizedName(), "setMainDisplay(_:)",
        kEditsLogFile, __LINE__);
    _menubarDrop = false;
}

bool ArrangementProxy::isPlacementValid(const DisplayItemProxy& proxy) const {
    const auto* device = proxy.deviceProxy();
    if (!device) return true;
    const JvRect r = deviceOrigin(*device);
    const auto& devices = _deviceProxies.get();
    if (proxy.display()->isPellin()) {
        for (const auto& other : devices) {
            for (const auto& item : other->displayProxies) {
                if (item->id() != proxy.id() && liesAlongBottom(item->display()->screenRect(), r)) return false;
            }
        }
        return true;
    }
    for (const auto& other : devices) {
        if (!other->isRemote || !other->theDevice() || !isTabletType(other->theDevice()->typeIdentifier())) continue;
        for (const auto& item : other->displayProxies) {
            if (liesAlongBottom(r, item->display()->screenRect())) return false;
        }
    }
    return true;
}

}  // namespace displays
