/*
 * Builds what a display's tile shows and offers: its text lines and accessibility label, chosen
 * from the display's kind and from whether any linked device or tablet is connected, and the
 * menu's disconnect and stop-mirroring actions. disconnectTarget is the one rule behind both
 * hidesDisconnect and disconnect, so the item is shown exactly when disconnect has a display to
 * act on. Disconnects complete on callbacks whose errors are only logged, except that a tablet's
 * error is also handed to TileMenuFailureSlot on the main queue.
 */
#include "arrangement/DisplayTile.h"

#include "arrangement/ArrangementProxy.h"
#include "arrangement/TileMenuFailureSlot.h"
#include "core/DeviceLookups.h"
#include "core/Display.h"
#include "core/DisplaysLogger.h"
#include "core/DisplaysManager.h"
#include "core/TessaryDeviceDisplay.h"

#include "platform/basilon/ZqError.h"
#include "platform/basilon/ZqLocalizedString.h"
#include "platform/crossdeck/CrossdeckDevice.h"
#include "platform/crossdeck/CrossdeckManager.h"
#include "platform/morvane/XwDisplayMgr.h"
#include "platform/runtime/MainQueue.h"
#include "platform/tandel/TandelDevice.h"
#include "platform/tandel/TandelDisplayManager.h"

namespace displays {

namespace {

// These two kinds are also the ones a local display's mirror set can be disconnected through.
bool isStreamedOrTablet(const Display& display) { return display.isTandelDisplay() || display.isBeamoraDisplay(); }

}  // namespace

std::string mirrorCountLine(std::int64_t count) {
    // The key carries the number itself: 3 gives "3 Mirrors", 1 gives "1 Mirror", and 0 takes the
    // plural.
    const std::string key = std::to_string(count) + (count == 1 ? " Mirror" : " Mirrors");
    return basilon::localized(key, "Parameter is formatted integer.");
}

std::vector<std::string> labelLines(const DisplayItemProxy& proxy) {
    const auto& display = *proxy.display();
    // A mirror source always gets two lines, whatever is connected; the built-in display goes by
    // its device name, and the count shown is the tile's zOrder.
    if (display.isMirrorMaster()) {
        return {display.isBuiltInCrisplane() ? display.deviceName() : display.localizedName(),
                mirrorCountLine(proxy.zOrder())};
    }
    // With neither a linked device nor a tablet connected there is one line; otherwise the device
    // name leads, and the display's own name follows only where it tells displays apart: among
    // several local displays, or among several displays of one linked device.
    const bool noLinkedDevice = connectedRealDevices(*CrossdeckManager::shared()).empty();
    const auto tablets = TandelDisplayManager::sharedManager();
    const bool noTablet = !tablets || tablets->connectedDevices().empty();
    if (noLinkedDevice && noTablet) return {display.localizedName()};
    std::vector<std::string> lines{display.deviceName()};
    const auto* linked = dynamic_cast<const TessaryDeviceDisplay*>(&display);
    if (!display.isTandelDisplay() && !display.remoteDisplay() && ArrangementProxy::shared()->localDisplayCount() > 1) {
        lines.push_back(display.localizedName());
    } else if (display.remoteDisplay() && linked && linked->device() && linked->device()->displays().size() > 1) {
        lines.push_back(display.localizedName());
    }
    return lines;
}

std::string tileAccessibilityLabel(const DisplayItemProxy& proxy) {
    const auto& display = *proxy.display();
    if (display.remoteDisplay() || display.isTandelDisplay()) {
        std::string label;
        // Joins the lines with ", ", so {"Pad", "Display 2"} becomes "Pad, Display 2".
        for (const auto& line : labelLines(proxy)) label += (label.empty() ? "" : ", ") + line;
        return label;
    }
    std::string label = display.localizedName();
    if (display.isMirrorMaster()) label += ", " + mirrorCountLine(proxy.zOrder());
    return label;
}

bool usesIconPrefix(const Display& display) { return display.isBeamoraDisplay() || display.isTandelDisplay(); }

bool hidesDisconnect(const DisplayRef& display) { return disconnectTarget(display) == nullptr; }

DisplayRef disconnectTarget(const DisplayRef& display) {
    if (isStreamedOrTablet(*display) || display->remoteDisplay()) return display;
    // Members are checked in mirror-set order and null members are skipped; returning nullptr is
    // what hides the menu item.
    for (const auto& member : DisplaysManager::shared()->mirrorSet(display)) {
        if (member && isStreamedOrTablet(*member)) return member;
    }
    return nullptr;
}

void disconnect(const DisplayRef& display) {
    const auto target = disconnectTarget(display);
    if (!target) return;
    // The description is captured as a string, so the callback holds no reference to the tablet.
    if (const auto tablet = target->tandelDevice()) {
        const std::string description = tablet->description();
        TandelDisplayManager::sharedManager()->disconnectFromDevice(*tablet, [description](ZqErrorRef error) {
            if (!error) return;
            logConstant(ulog::Level::error,
                        "TandelDisplayManager failed to disconnect from " + description + " with " +
                            error->localizedDescription(),
                        "displayMenu");
            // The menu has closed with the choice, and the tablet stays in use: say so where
            // a tablet that could not be connected is shown.
            runtime::mainQueueAsync([error] { TileMenuFailureSlot::make(error); });
        });
        return;
    }
    // Streaming is stopped directly, with no callback and no error path.
    if (target->isBeamoraDisplay()) {
        target->stopBeamora();
        return;
    }
    // A remote target that is not a TessaryDeviceDisplay, or that has no device, is left
    // connected.
    if (const auto* linked = dynamic_cast<const TessaryDeviceDisplay*>(target.get());
        target->remoteDisplay() && linked && linked->device()) {
        const std::string description = linked->device()->description();
        CrossdeckManager::shared()->disconnect(*linked->device(), [description](ZqErrorRef error) {
            if (!error) return;
            logConstant(ulog::Level::error,
                        "CrossdeckManager failed to disconnect from device: " + description +
                            " Error: " + error->localizedDescription(),
                        "displayMenu");
        });
    }
}

void stopMirroring(const DisplayRef& display) {
    // Nothing happens without a display manager; the display passed on is the represented one, not
    // the tile's object.
    if (const auto& manager = DisplaysManager::shared()->displayManager()) {
        manager->stopMirroringForDisplay(display->representedDisplay());
    }
}

}  // namespace displays
