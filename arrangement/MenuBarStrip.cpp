/*
 * Drives dragging the menu-bar strip between this computer's tiles. findMainTile picks the tile
 * that starts with the strip. MenuBarDrag::dragChanged runs on each drag event: it picks the strip
 * up on press, tracks the hovered local tile through menu-bar styles while moving, and on release
 * gives hasMenu to the target and asks the model to make it the main display.
 * keepMarksAcrossLayout puts the hover styles back after a layout may have reset them, and
 * targetProxy falls back to the main tile when the strip was last left outside every tile.
 */
#include "arrangement/MenuBarStrip.h"

#include "core/Display.h"
#include "core/DisplaysLogger.h"
#include "core/DisplaysManager.h"

#include <algorithm>

namespace displays {

namespace {

// The function name shared by all drag log lines.
constexpr const char* kFunction = "dragChanged(_:isPressed:)";

// Only the first non-remote device counts, so the strip never reaches a linked device's tiles.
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
            // The same rule as styleOfDisplay: a linked Pellin display does not count as having
            // the menu bar.
            if (display->hasMenuBar() && (!display->remoteDisplay() || !display->isPellin())) return proxy;
        }
        // The display with the menu bar has just left and its successor is not listed yet:
        // the list is read again in a moment, and the strip comes back with it.
        for (const auto& proxy : local->displayProxies) {
            // Returns quietly, without the error log.
            if (!DisplaysManager::machineHasDisplay(proxy->id())) return nullptr;
        }
        // The menu bar has gone to a display the canvas has not laid out yet (one that has
        // just come, made the source of a mirror set): the strip comes with its tile.
        for (const auto& [id, display] : DisplaysManager::shared()->allDisplaysMap()) {
            const auto shown = [id = id](const DisplayItemProxyRef& proxy) { return proxy->id() == id; };
            // Also quiet; only when neither case applies does control reach the error log.
            if (display->hasMenuBar() && std::ranges::none_of(local->displayProxies, shown)) return nullptr;
        }
    }
    // Also reached when the model has no local device.
    log(ulog::Level::error, "No main display found", "init(_:)");
    return nullptr;
}

void MenuBarDrag::markMouseOver(MenuBarStyle style) {
    // The style is remembered so that keepMarksAcrossLayout can restore it after resetForLayout
    // recomputes it from the display; _mouseOverProxy must already be set.
    _mouseOverStyle = style;
    _mouseOverProxy->setMenuBarStyle(style);
}

void MenuBarDrag::keepMarksAcrossLayout() {
    if (!_mouseOverProxy) return;
    const auto* local = firstLocalDevice(*_arrangementProxy);
    const bool laidOut =
        local && std::ranges::find(local->displayProxies, _mouseOverProxy) != local->displayProxies.end();
    // A hovered tile that the new layout no longer lists counts as left.
    if (!laidOut) _mouseOverStyle = MenuBarStyle::hadMenu;
    if (_mouseOverProxy->menuBarStyle() != _mouseOverStyle) _mouseOverProxy->setMenuBarStyle(_mouseOverStyle);
    // While the strip is away from the main tile, that tile shows no menu bar.
    if (_mainScreenProxy && _mainScreenProxy != _mouseOverProxy &&
        _mainScreenProxy->menuBarStyle() == MenuBarStyle::hasMenu) {
        _mainScreenProxy->setMenuBarStyle(MenuBarStyle::noMenu);
    }
}

DisplayItemProxyRef MenuBarDrag::targetProxy() const {
    // With no hovered tile, or a left one, the strip goes back to the main tile.
    if (!_mouseOverProxy || _mouseOverProxy->menuBarStyle() == MenuBarStyle::hadMenu) return _mainScreenProxy;
    return _mouseOverProxy;
}

void MenuBarDrag::dragChanged(JvPoint location, JvSize translation, bool isPressed) {
    _offset = translation;
    // The translation is still recorded, but without a main tile nothing else happens.
    if (!_mainScreenProxy) return;
    if (isPressed != _isDragging) {
        _isDragging = isPressed;
        if (isPressed) {
            for (const auto& device : _arrangementProxy->deviceProxies()) {
                for (const auto& proxy : device->displayProxies) {
                    // At pickup, every display's current screen rectangle is saved, on all
                    // devices.
                    proxy->display()->setSavedScreenRect(proxy->display()->screenRect());
                }
            }
            // The drag starts by hovering the main tile itself.
            _mouseOverProxy = _mainScreenProxy;
            markMouseOver(MenuBarStyle::hoverState);
            log(ulog::Level::info, "Picked up menubar from display: " + targetProxy()->display()->localizedName(),
                kFunction);
            return;
        }
        // Release: styles are reconciled with the latest layout before the target is chosen.
        keepMarksAcrossLayout();
        const auto target = targetProxy();
        target->setMenuBarStyle(MenuBarStyle::hasMenu);
        if (_mouseOverProxy) {
            log(ulog::Level::info, "Dropped menubar on display: " + target->display()->localizedName(), kFunction);
            // setMainDisplay is skipped only when the strip last hovered the main tile.
            if (_mouseOverProxy != _mainScreenProxy) _arrangementProxy->setMainDisplay(target);
        }
        _offset = JvSize{};
        return;
    }
    if (!_isDragging) return;
    keepMarksAcrossLayout();
    // The first local tile whose rectangle contains the point wins.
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
        // Outside every tile the last hovered tile is marked left but stays _mouseOverProxy, so
        // re-entering it restores the hover.
        if (_mouseOverProxy) markMouseOver(MenuBarStyle::hadMenu);
    } else if (hovered == _mouseOverProxy) {
        if (hovered->menuBarStyle() == MenuBarStyle::hadMenu) markMouseOver(MenuBarStyle::hoverState);
    } else if (!hovered->display()->remoteDisplay()) {
        // The tile the strip left shows no menu bar.
        if (_mouseOverProxy) _mouseOverProxy->setMenuBarStyle(MenuBarStyle::noMenu);
        _mouseOverProxy = hovered;
        markMouseOver(MenuBarStyle::hoverState);
    }
}

}  // namespace displays
