#pragma once

#include "arrangement/ArrangementGeometry.h"
#include "arrangement/ScreenBorders.h"
#include "core/Forward.h"

#include "platform/Notara.h"
#include "platform/lattica/Geometry.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace displays {

class ArrangementProxy;
class DisplayItemProxy;
using DisplayItemProxyRef = std::shared_ptr<DisplayItemProxy>;

// The menu-bar state of a tile: the display has the menu bar, has none, is hovered by the
// dragged strip, or was left by it.
enum class MenuBarStyle : std::uint8_t { hasMenu, noMenu, hoverState, hadMenu };

// One device on the canvas: this computer or a linked device, with its tiles, the bounding
// rectangles of its displays (display points) and of its tiles (canvas points), its drag
// offset and the offset its tiles are drawn and hit-tested at. Made afresh by every layout;
// not observable. Main actor.
class DeviceProxy {
public:
    virtual ~DeviceProxy() = default;

    virtual JvPoint deviceOffset() const { return _deviceOffset; }
    virtual void setDeviceOffset(JvPoint offset) { _deviceOffset = offset; }
    virtual const CrossdeckDevice* theDevice() const { return nullptr; }

    JvRect deviceRect;
    JvRect deviceProxyRect;
    std::vector<DisplayItemProxyRef> displayProxies;
    bool dragging = false;
    JvSize dragOffset;
    bool isRemote = false;

private:
    JvPoint _deviceOffset;
};
using DeviceProxyRef = std::shared_ptr<DeviceProxy>;

// A linked device: while one of its tiles is dragged its offset is the gap computed afresh
// from where it would sit now; otherwise the offset of the last layout.
class RemoteDeviceProxy final : public DeviceProxy {
public:
    RemoteDeviceProxy(std::shared_ptr<const CrossdeckDevice> device, std::weak_ptr<ArrangementProxy> model);

    JvPoint deviceOffset() const override;
    void setDeviceOffset(JvPoint offset) override { _deviceOffsetOfLayout = offset; }
    const CrossdeckDevice* theDevice() const override { return _theDevice.get(); }
    const std::shared_ptr<const CrossdeckDevice>& device() const { return _theDevice; }

private:
    const std::shared_ptr<const CrossdeckDevice> _theDevice;
    std::weak_ptr<ArrangementProxy> _model;
    JvPoint _deviceOffsetOfLayout;
};

// Shade of a mirror's tile and the stacking shift of a tile in a mirror set. Pure.
double mirrorShadeOpacity(std::int64_t mirrorsInSet, std::int64_t zOrder);
double stackingShift(std::int64_t zOrder);

// The model of one display's tile: its canvas rectangle, device, place in a mirror stack,
// rounded corners, menu-bar state, drag state, and the red borders of its display. Reused
// by the arrangement model for as long as a device of its last layout holds it. Observable;
// main actor.
class DisplayItemProxy : public notara::Observable {
public:
    explicit DisplayItemProxy(DisplayRef display);

    // The display the tile stands for: the manager's current object for the tile's display
    // ID (the model rebinds a reused tile when the map holds another object for it).
    const DisplayRef& display() const { return _display.get(); }
    void setDisplay(DisplayRef display);
    DisplayID id() const;
    friend bool operator==(const DisplayItemProxy& a, const DisplayItemProxy& b) { return a.id() == b.id(); }

    bool deviceIsRemote() const;
    DeviceProxy* deviceProxy() const;
    void setDeviceProxy(const DeviceProxyRef& device);
    JvSize dragOffset() const;
    void setDragOffset(JvSize offset);
    MenuBarStyle menuBarStyle() const;
    void setMenuBarStyle(MenuBarStyle style);
    bool selected() const { return _selected.get(); }
    void setSelected(bool selected);
    std::int64_t mirrorsInSet() const { return _mirrorsInSet.get(); }
    void setMirrorsInSet(std::int64_t count) { _mirrorsInSet.set(count); }
    bool placementCorrect() const { return _placementCorrect.get(); }
    void setPlacementCorrect(bool correct) { _placementCorrect.set(correct); }
    JvRect proxyRect() const { return _proxyRect.get(); }
    void setProxyRect(JvRect rect) { _proxyRect.set(rect); }
    // The two origin writes of a layout: each notifies, changed or not.
    void moveProxyOrigin(double dx, double dy);
    const CornerSet& roundedCorners() const { return _roundedCorners.get(); }
    void setRoundedCorners(CornerSet corners) { _roundedCorners.set(std::move(corners)); }
    std::int64_t zOrder() const { return _zOrder.get(); }
    void setZOrder(std::int64_t order) { _zOrder.set(order); }
    const std::shared_ptr<ScreenBorders>& screenBorders() const { return _screenBorders; }

    std::shared_ptr<const ZqImage> tileImage() const;
    double mirrorShadeOpacity() const;
    JvPoint tileOffset() const;
    JvRect hitTestRect() const;
    JvRect dragRect() const;
    void moveDragRect(JvPoint origin);
    void resetForLayout();

private:
    MenuBarStyle styleOfDisplay() const;

    notara::Observed<DisplayRef, notara::ByIdentity> _display;
    notara::Observed<JvSize> _dragOffset{*this, "_dragOffset"};
    notara::Observed<std::weak_ptr<DeviceProxy>, notara::NeverEqual> _deviceProxy{*this, "_deviceProxy"};
    DeviceProxy* _deviceProxyIdentity = nullptr;
    notara::Observed<MenuBarStyle> _menuBarStyle{*this, "_menuBarStyle", MenuBarStyle::noMenu};
    notara::Observed<std::int64_t> _mirrorsInSet{*this, "mirrorsInSet", 0};
    notara::Observed<bool> _placementCorrect{*this, "placementCorrect", true};
    notara::Observed<JvRect> _proxyRect{*this, "proxyRect"};
    notara::Observed<CornerSet> _roundedCorners{*this, "roundedCorners"};
    std::shared_ptr<ScreenBorders> _screenBorders;
    notara::Observed<bool> _selected{*this, "selected", false};
    notara::Observed<std::int64_t> _zOrder{*this, "zOrder", 0};
};

}  // namespace displays
