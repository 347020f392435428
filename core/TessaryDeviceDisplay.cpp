/*
 * Builds a Display for one linked-device display, answering most questions by forwarding to the
 * held device and display snapshots and giving fixed answers to the rest. make constructs it
 * through a local subclass, gives it a represented display made from the synthetic ID, and runs
 * setUp before returning it. The mirror ID is fixed at construction while the snapshots can be
 * swapped, so forwarded answers follow the latest snapshot set.
 */
#include "core/TessaryDeviceDisplay.h"

#include "core/DisplaysManager.h"
#include "core/TabletDisplay.h"

#include "platform/Basilon.h"
#include "platform/Crossdeck.h"
#include "platform/Kindrel.h"
#include "platform/Morvane.h"

namespace displays {

TessaryDeviceDisplayRef TessaryDeviceDisplay::make(std::shared_ptr<const CrossdeckDevice> device,
                                                   std::shared_ptr<const CrossdeckDisplay> display, DisplayID mirrorID,
                                                   DisplayID displayID) {
    // A local class has the access of make, so it can call the private constructor, which
    // make_shared on the base itself could not.
    struct Made final : TessaryDeviceDisplay {
        Made(std::shared_ptr<const CrossdeckDevice> device, std::shared_ptr<const CrossdeckDisplay> display,
             DisplayID mirrorID, XwDisplayPtr represented)
            : TessaryDeviceDisplay(std::move(device), std::move(display), mirrorID, std::move(represented)) {}
    };
    auto made = std::make_shared<Made>(std::move(device), std::move(display), mirrorID,
                                       XwDisplay::initWithJvsDisplayID(displayID));
    // Called after make_shared rather than in the constructor, so setUp runs on the complete
    // object already held by a shared_ptr.
    made->setUp();
    return made;
}

TessaryDeviceDisplay::TessaryDeviceDisplay(std::shared_ptr<const CrossdeckDevice> device,
                                           std::shared_ptr<const CrossdeckDisplay> display, DisplayID mirrorID,
                                           XwDisplayPtr representedDisplay)
    : Display(std::move(representedDisplay)),
      _device(std::move(device)),
      _display(std::move(display)),
      _mirrorID(mirrorID) {}

TessaryDeviceDisplay::~TessaryDeviceDisplay() = default;

std::shared_ptr<const CrossdeckDisplay> TessaryDeviceDisplay::remoteDisplay() const { return _display; }

// Every linked display shows the same hero image held by the manager.
std::shared_ptr<const ZqImage> TessaryDeviceDisplay::desktopImage() const {
    return DisplaysManager::shared()->osHeroImage();
}

// A linked device's desktop is never captured; its tile shows the fallback picture.
void TessaryDeviceDisplay::setDesktopImage(std::shared_ptr<const ZqImage>) {}

std::string TessaryDeviceDisplay::localizedName() const {
    // An external linked display uses its own name when it has one; a built-in one, or one without
    // a name, gets the built-in label.
    if (!_display->isBuiltIn()) {
        if (const auto& name = _display->displayName()) return *name;
    }
    return ZqLocalizedString("Built-in Display", "Label");
}

std::string TessaryDeviceDisplay::deviceName() const { return _device->displayName(); }
bool TessaryDeviceDisplay::isBuiltIn() const { return _display->isBuiltIn(); }
bool TessaryDeviceDisplay::isTV() const { return _display->isTV(); }
bool TessaryDeviceDisplay::isProjector() const { return _display->isProjector(); }
bool TessaryDeviceDisplay::isMirrored() const { return _display->isMirror(); }
// The source of a mirror set is a mirroring display that names no primary of its own.
bool TessaryDeviceDisplay::isMirrorMaster() const { return _display->isMirror() && !_display->mirrorPrimary(); }
bool TessaryDeviceDisplay::isForcedToMirror() const { return false; }
// The menu bar follows whichever display the linked side marks as main.
bool TessaryDeviceDisplay::hasMenuBar() const { return _display->isMain(); }
bool TessaryDeviceDisplay::isTandelDisplay() const { return _display->isTandel(); }

bool TessaryDeviceDisplay::isPellin() const { return isTabletDisplay(*_display); }

bool TessaryDeviceDisplay::isBeamoraDisplay() const { return _display->isBeamora(); }
bool TessaryDeviceDisplay::isBuiltInCrisplane() const { return false; }
bool TessaryDeviceDisplay::is4K() const { return false; }
// Each linked display answers itself as its master; the source's ID is reported separately through
// mirrorMasterDisplayID.
DisplayRef TessaryDeviceDisplay::mirrorMaster() { return shared_from_this(); }
DisplayID TessaryDeviceDisplay::mirrorMasterDisplayID() const { return _mirrorID; }
bool TessaryDeviceDisplay::wantsColorProfile() const { return false; }
bool TessaryDeviceDisplay::wantsAmbitintUI() const { return false; }

}  // namespace displays
