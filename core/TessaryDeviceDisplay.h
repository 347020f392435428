#pragma once

#include "core/Display.h"

#include <memory>

namespace displays {

// The display model of one display of a linked device (a nearby computer or tablet sharing
// the keyboard and pointer). It answers the display questions from the linked-device
// framework's objects and is listed under a synthetic negative display ID. Made and kept
// by the manager's rebuild, which replaces its device and display snapshots each time it
// reuses it. Main actor only.
class TessaryDeviceDisplay : public Display {
public:
    static TessaryDeviceDisplayRef make(std::shared_ptr<const CrossdeckDevice> device,
                                        std::shared_ptr<const CrossdeckDisplay> display, DisplayID mirrorID,
                                        DisplayID displayID);
    ~TessaryDeviceDisplay() override;

    // State.
    const std::shared_ptr<const CrossdeckDevice>& device() const { return _device; }
    void setDevice(std::shared_ptr<const CrossdeckDevice> device) { _device = std::move(device); }
    const std::shared_ptr<const CrossdeckDisplay>& display() const { return _display; }
    void setDisplay(std::shared_ptr<const CrossdeckDisplay> display) { _display = std::move(display); }
    DisplayID mirrorID() const { return _mirrorID; }
    // The linked display's rect as the last rebuild took it over; zero until then.
    JvRect lastXdScreenRect() const { return _lastXdScreenRect; }
    void setLastXdScreenRect(JvRect rect) { _lastXdScreenRect = rect; }

    // Answers from the linked device.
    std::shared_ptr<const CrossdeckDisplay> remoteDisplay() const override;
    std::shared_ptr<const ZqImage> desktopImage() const override;
    void setDesktopImage(std::shared_ptr<const ZqImage> image) override;
    std::string localizedName() const override;
    std::string deviceName() const override;
    bool isBuiltIn() const override;
    bool isTV() const override;
    bool isProjector() const override;
    bool isMirrored() const override;
    bool isMirrorMaster() const override;
    bool isForcedToMirror() const override;
    bool hasMenuBar() const override;
    bool isTandelDisplay() const override;
    // A tablet's screen by the one tablet rule (core/TabletDisplay.h).
    bool isPellin() const override;
    bool isBeamoraDisplay() const override;
    bool isBuiltInCrisplane() const override;
    bool is4K() const override;
    DisplayRef mirrorMaster() override;
    DisplayID mirrorMasterDisplayID() const override;
    bool wantsColorProfile() const override;
    bool wantsAmbitintUI() const override;

protected:
    std::string_view typeName() const override { return "TessaryDeviceDisplay"; }

private:
    TessaryDeviceDisplay(std::shared_ptr<const CrossdeckDevice> device, std::shared_ptr<const CrossdeckDisplay> display,
                         DisplayID mirrorID, XwDisplayPtr representedDisplay);

    std::shared_ptr<const CrossdeckDevice> _device;
    std::shared_ptr<const CrossdeckDisplay> _display;
    const DisplayID _mirrorID;
    JvRect _lastXdScreenRect{};
};

}  // namespace displays
