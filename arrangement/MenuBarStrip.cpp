#include "arrangement/MenuBarStrip.h"

#include "core/Display.h"
#include "core/DisplaysLogger.h"

namespace displays {

namespace {

constexpr const char* kFunction = "dragChanged(_:isPressed:)";

DeviceProxy* firstLocalDevice(const ArrangementProxy& model) {
    for (const auto& device : model.deviceProxies()) {
        if (!device->isRemote) return device.get();
    }
    return nullptr;
}

}  // namespace

DisplayItemProxyRef findMainTile(const ArrangementProxy& model) {
    if (auto* local = firstLocalDevice(model)) {
        for (const auto& proxy : local->displayProxies) {
            const auto& display = proxy->display();
            if (display->hasMenuBar() && (!display->remoteDisplay() || !display->isPellin())) return proxy;
        }
    }
    log(ulog::Level::error, "No main display found", "init(_:)");
    return nullptr;
}

DisplayItemProxyRef MenuBarDrag::targetProxy() const {
    if (!_mouseOverProxy || _mouseOverProxy->menuBarStyle() == MenuBarStyle::hadMenu) return _mainScreenProxy;
    return _mouseOverProxy;
}

void MenuBarDrag::dragChanged(JvPoint location, JvSize translation, bool isPressed) {
    _offset = translation;
    if (!_mainScreenProxy) return;
    if (isPressed != _isDragging) {
        _isDragging = isPressed;
        if (isPressed) {
            for (const auto& device : _arrangementProxy->deviceProxies()) {
                for (const auto& proxy : device->displayProxies) {
                    proxy->display()->setSavedScreenRect(proxy->display()->screenRect());
                }
            }
            _mouseOverProxy = _mainScreenProxy;
            targetProxy()->setMenuBarStyle(MenuBarStyle::hoverState);
            log(ulog::Level::info, "Picked up menubar from display: " + targetProxy()->display()->localizedName(),
                kFunction);
            return;
        }
        const auto target = targetProxy();
        target->setMenuBarStyle(MenuBarStyle::hasMenu);
        if (_mouseOverProxy) {
            log(ulog::Level::info, "Dropped menubar on display: " + target->display()->localizedName(), kFunction);
            if (_mouseOverProxy != _mainScreenProxy) _arrangementProxy->setMainDisplay(target);
        }
        _offset = JvSize{};
        return;
    }
    if (!_isDragging) return;
    DisplayItemProxyRef hovered;
    if (auto* local = firstLocalDevice(*_arrangementProxy)) {
        for (const auto& proxy : local->displayProxies) {
            if (containsPoint(proxy->proxyRect(), location)) {
                hovered = proxy;
                break;
            }
        }
    }
    if (!hovered) {
        if (_mouseOverProxy) _mouseOverProxy->setMenuBarStyle(MenuBarStyle::hadMenu);
    } else if (hovered == _mouseOverProxy) {
        if (hovered->menuBarStyle() == MenuBarStyle::hadMenu) hovered->setMenuBarStyle(MenuBarStyle::hoverState);
    } else if (!hovered->display()->remoteDisplay()) {
        if (_mouseOverProxy) _mouseOverProxy->setMenuBarStyle(MenuBarStyle::noMenu);
        _mouseOverProxy = hovered;
        hovered->setMenuBarStyle(MenuBarStyle::hoverState);
    }
}

}  // namespace displays
